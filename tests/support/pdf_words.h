#pragma once
// A PDF read back as a reader finds it: the words of one page with their
// boxes, from poppler's pdftotext (poppler-utils, installed by
// scripts/install-deps). A missing pdftotext fails the calling test.
#include <QString>
#include <vector>

namespace vk::test {

struct PdfWord {
    QString text;
    double left = 0, right = 0, top = 0, bottom = 0;  // inches from the page's top left corner
};

struct PdfPage {
    double width = 0, height = 0;  // inches
    std::vector<PdfWord> words;    // in reading order
    QString describe() const;      // "WORD@left,top ..." for failure messages
};

PdfPage readPdfPage(const QString& pdf, int page = 1);

}  // namespace vk::test

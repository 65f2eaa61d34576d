/*
 * Runs pdftotext on one page and picks the page size and the word boxes out of its markup with
 * regular expressions, turning points into inches. A missing program or a failed run is recorded
 * as a test failure that does not stop the test, and the caller then gets a page without words.
 */
#include "tests/support/pdf_words.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace vk::test {

QString PdfPage::describe() const {
    QString out;
    for (const PdfWord& w : words) out += QStringLiteral("%1@%2,%3 ").arg(w.text).arg(w.left, 0, 'f', 2).arg(w.top, 0, 'f', 2);
    return out;
}

PdfPage readPdfPage(const QString& pdf, int page) {
    PdfPage result;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (program.isEmpty()) {
        ADD_FAILURE() << "pdftotext (poppler-utils) is missing: scripts/install-deps installs it";
        return result;
    }
    QProcess p;
    // The same number as first and last page limits the output to that page; the final "-" sends
    // it to standard output.
    p.start(program, {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                      QString::number(page), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext could not read " << pdf.toStdString();
        return result;
    }
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression size(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)")re"));
    const auto m = size.match(html);
    // PDF points are 72 to the inch: a width of 612 gives 8.5. Without a match the captures are
    // empty and both sizes become 0.
    result.width = m.captured(1).toDouble() / 72.0;
    result.height = m.captured(2).toDouble() / 72.0;
    // Coordinates may be negative, for a word that begins beyond the page's left or top edge.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="(-?[\d.]+)" yMin="(-?[\d.]+)" xMax="(-?[\d.]+)" yMax="(-?[\d.]+)">([^<]*)</word>)re"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto w = it.next();
        QString text = w.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        // The captures come as xMin, yMin, xMax, yMax, but PdfWord wants left, right, top, bottom,
        // hence the order 1, 3, 2, 4.
        result.words.push_back({text, w.captured(1).toDouble() / 72.0, w.captured(3).toDouble() / 72.0,
                                w.captured(2).toDouble() / 72.0, w.captured(4).toDouble() / 72.0});
    }
    return result;
}

}  // namespace vk::test

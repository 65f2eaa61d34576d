/*
 * Answers requests for files, folders, colours, printers and fonts with Qt's modal dialogs. Each
 * method translates its request into Qt's terms, waits until the dialog closes and translates the
 * result back; nullopt means the user cancelled. The active window is the parent, so the dialog
 * stays in front of it.
 */
#include "platform/ui/qt_backend.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace vk::ui {

namespace {

// QDir::filePath joins the two: "/data" and "a.txt" give "/data/a.txt". An absolute file name
// comes back unchanged, whatever the folder.
QString startPath(const FileRequest& r) {
    if (r.fileName.isEmpty()) return r.folder;
    return r.folder.isEmpty() ? r.fileName : QDir(r.folder).filePath(r.fileName);
}

// Qt's static file dialogs report a cancel as a null string.
std::optional<QString> chosen(const QString& path) {
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

}  // namespace

std::optional<QString> QtCommonDialogs::openFile(const FileRequest& r) {
    return chosen(QFileDialog::getOpenFileName(QApplication::activeWindow(), r.title, startPath(r), r.filter));
}

std::optional<QString> QtCommonDialogs::saveFile(const FileRequest& r) {
    return chosen(QFileDialog::getSaveFileName(QApplication::activeWindow(), r.title, startPath(r), r.filter));
}

std::optional<QString> QtCommonDialogs::chooseFolder(const QString& title, const QString& folder) {
    return chosen(QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, folder));
}

std::optional<int> QtCommonDialogs::chooseColor(int initialBgr, CustomColors& custom) {
    // Qt's custom colours are static, shared by the whole application, so the caller's 16 go in
    // before the dialog is built.
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, toQColor(custom[i]));
    QColorDialog dialog(toQColor(initialBgr), QApplication::activeWindow());
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Copied back even after a cancel, so that custom colours the user defined meanwhile aren't
    // lost.
    for (int i = 0; i < 16; ++i) custom[i] = fromQColor(QColorDialog::customColor(i));
    return ok ? std::optional<int>(fromQColor(dialog.selectedColor())) : std::nullopt;
}

std::optional<PrinterChoice> QtCommonDialogs::choosePrinter(const PrinterChoice& initial) {
    QPrinter printer;
    if (!initial.printerName.isEmpty()) printer.setPrinterName(initial.printerName);
    printer.setCopyCount(initial.copies);
    printer.setPageOrientation(initial.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Page 0 is Qt's sign for no range, so the printer is left on all pages.
    if (initial.fromPage > 0) printer.setFromTo(initial.fromPage, initial.toPage);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (!initial.title.isEmpty()) dialog.setWindowTitle(initial.title);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    PrinterChoice c;
    // An accepted dialog has written its choices into the printer, so they are read from there;
    // both pages are 0 when no range was chosen.
    c.printerName = printer.printerName();
    c.copies = printer.copyCount();
    c.fromPage = printer.fromPage();
    c.toPage = printer.toPage();
    c.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    c.outputFile = printer.outputFileName();
    return c;
}

std::optional<Font> QtCommonDialogs::chooseFont(const Font& initial) {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, toQFont(initial), QApplication::activeWindow());
    if (!ok) return std::nullopt;
    return Font{f.family(), f.pointSizeF(), f.bold(), f.italic(), f.underline()};
}

}  // namespace vk::ui

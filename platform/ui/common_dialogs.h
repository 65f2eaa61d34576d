#pragma once
// The common dialogs: open, save, folder, colour, printer and font. The
// screens ask through commonDialogs(); the application installs the Qt ones
// (installQtBackend), tests the scripted operator. Each choice is empty
// (std::nullopt) when the operator cancels.
#include "platform/ui/screen.h"

#include <QString>
#include <array>
#include <optional>

namespace vk::ui {

struct FileRequest {
    QString title;
    QString folder = {};    // where the dialog opens
    QString fileName = {};  // proposed name
    QString filter = {};    // "Testo (*.txt);;Tutti (*)"
};

// 16 custom colours, kept between calls as the classic dialog kept them.
using CustomColors = std::array<int, 16>;

struct PrinterChoice {
    QString printerName;  // empty: the default printer
    int copies = 1;
    int fromPage = 0;     // 0: all pages
    int toPage = 0;
    bool landscape = false;
    QString outputFile;   // a PDF file instead of a printer
    QString title = {};   // the dialog's caption; empty: the desktop's own
};

class CommonDialogs {
public:
    virtual ~CommonDialogs() = default;
    virtual std::optional<QString> openFile(const FileRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileRequest& request) = 0;
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& folder) = 0;
    virtual std::optional<int> chooseColor(int initialBgr, CustomColors& custom) = 0;
    virtual std::optional<PrinterChoice> choosePrinter(const PrinterChoice& initial) = 0;
    virtual std::optional<Font> chooseFont(const Font& initial) = 0;
};

// The dialogs in force. Without any installed every dialog is cancelled
// (and reported on standard error), so nothing waits for a hand that is not there.
void setCommonDialogs(CommonDialogs* dialogs);
CommonDialogs& commonDialogs();
CommonDialogs* installedCommonDialogs();  // nullptr when none is installed

}  // namespace vk::ui

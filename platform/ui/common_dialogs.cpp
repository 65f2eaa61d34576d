/*
 * Chooses which set of dialogs answers the screens: the installed one, or a built-in set that logs
 * a warning and returns no choice.
 */
#include "platform/ui/common_dialogs.h"

#include <QtGlobal>

namespace vk::ui {

namespace {

class CancellingDialogs : public CommonDialogs {
    static void note(const char* what) { qWarning("%s dialog with nobody to answer it: cancelled", what); }

public:
    // The comma operator runs note() first and then yields std::nullopt as the result.
    std::optional<QString> openFile(const FileRequest&) override { return note("open"), std::nullopt; }
    std::optional<QString> saveFile(const FileRequest&) override { return note("save"), std::nullopt; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override {
        return note("folder"), std::nullopt;
    }
    std::optional<int> chooseColor(int, CustomColors&) override { return note("colour"), std::nullopt; }
    std::optional<PrinterChoice> choosePrinter(const PrinterChoice&) override {
        return note("printer"), std::nullopt;
    }
    std::optional<Font> chooseFont(const Font&) override { return note("font"), std::nullopt; }
};

CancellingDialogs g_cancelling;
CommonDialogs* g_dialogs = nullptr;

}  // namespace

// Only the pointer is kept, so the object must outlive its use here; nullptr brings the cancelling
// set back.
void setCommonDialogs(CommonDialogs* dialogs) { g_dialogs = dialogs; }
CommonDialogs& commonDialogs() { return g_dialogs ? *g_dialogs : g_cancelling; }
CommonDialogs* installedCommonDialogs() { return g_dialogs; }

}  // namespace vk::ui

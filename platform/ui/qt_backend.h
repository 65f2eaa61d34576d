#pragma once
#include <vector>
// The Qt side: draws the shown forms with Qt Widgets and turns the user's
// keys, clicks and window actions into the form's inputs, so that the
// event order stays the layer's. Also the Qt message box and the Qt common
// dialogs. The application calls installQtBackend() once at start.
#include "platform/core/message_box.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/form.h"

#include <QMessageBox>
#include <memory>

class QWidget;

namespace vk::ui {

// Installs the Qt back-end, message boxes and common dialogs, and Qt's
// Italian translations when the system has them.
void installQtBackend();
// Takes all of it away again (the scripted operator's own ways back: no
// window system, work apart and after-paint actions run at once), for
// tests that go on without Qt.
void uninstallQtBackend();
// Qt's Italian translations, once; false when the system has none.
bool installQtTranslations();

class QtBackend : public Backend {
public:
    void attach(Form& form) override;
    void detach(Form& form) override;
    void runModal(Form& form) override;  // a nested event loop until the form goes
    MenuItem* popupMenu(Form& form, MenuItem& menu, int x, int y, int align) override;  // QMenu::exec

private:
    // The shown forms, most recently shown last: when one goes, the window
    // below it takes the keyboard back even where no window manager hands
    // the focus on.
    std::vector<Form*> shown_;
};

// The window of a shown form (nullptr when it has none), and the widget of
// a control: for tests that send real events.
QWidget* windowOf(const Form& form);
// The part of the window that holds the controls: the window less its menu bar.
QWidget* clientOf(const Form& form);
QWidget* widgetOf(const Control& control);

// Qt key event values in the classic codes.
int keyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
int shiftFromQt(Qt::KeyboardModifiers modifiers);

class QtMessageBoxes : public MessageBoxService {
public:
    int show(const MessageBoxRequest& request) override;
    // The box as it will be shown; each button's answer is in its "answer" property.
    static std::unique_ptr<QMessageBox> build(const MessageBoxRequest& request);
};

class QtCommonDialogs : public CommonDialogs {
public:
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& folder) override;
    std::optional<int> chooseColor(int initialBgr, CustomColors& custom) override;
    std::optional<PrinterChoice> choosePrinter(const PrinterChoice& initial) override;
    std::optional<Font> chooseFont(const Font& initial) override;
};

}  // namespace vk::ui

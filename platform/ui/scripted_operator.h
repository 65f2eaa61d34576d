#pragma once
// The operator of the tests: drives forms headless through the same inputs
// the Qt windows use (keys, clicks, focus), runs a script when a form is
// shown modally, answers message boxes and common dialogs in the order
// they come, and records what was shown. Whatever goes against the script
// (a box or dialog nobody expected, a modal form without a script, one still
// open after its script, a scripted step that never came, a control that is
// not there) is a problem; tests/support/checked_operator.h turns the
// problems into test failures.
#include "platform/core/message_box.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/form.h"

#include <QStringList>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>

namespace vk::ui {

class ScriptedOperator;

// The operator's hands on one form. Steps on controls that are not there,
// or on a form that is no longer loaded, are reported and skipped.
class FormDriver {
public:
    explicit FormDriver(Form& form, ScriptedOperator* op = nullptr) : form_(form), op_(op) {}
    Form& form() const { return form_; }

    FormDriver& type(const QString& text);            // into the focused control
    FormDriver& press(int keyCode, int shift = 0);
    FormDriver& click(const QString& nameOrCaption, int index = -1);
    FormDriver& click(Control& control);
    FormDriver& clickLine(const QString& list, int line);        // list, combo or grid row
    FormDriver& doubleClickLine(const QString& list, int line);
    FormDriver& focus(const QString& name, int index = -1);      // as a click into the field
    FormDriver& tab(bool backwards = false);
    FormDriver& menu(const QString& name, int index = -1);
    FormDriver& closeWindow();                                   // the title bar's close box

    Control* focused() const { return form_.activeControl(); }
    QString focusedName() const;  // "" when none
    template <class T>
    T& get(const QString& name, int index = -1) {
        if (T* c = form_.find<T>(name, index)) return *c;
        throw std::runtime_error(qPrintable(QStringLiteral("no control %1 on %2").arg(name, form_.name())));
    }

private:
    bool live(const QString& step);
    Control* find(const QString& nameOrCaption, int index, const QString& step);
    void problem(const QString& text);
    Form& form_;
    ScriptedOperator* op_;
};

class ScriptedOperator : public Backend, public CommonDialogs, public MessageBoxService {
public:
    using Script = std::function<void(FormDriver&)>;

    // Installs itself as back-end, message-box service and common dialogs
    // while it lives; the previous ones come back afterwards.
    ScriptedOperator();
    ~ScriptedOperator() override;
    ScriptedOperator(const ScriptedOperator&) = delete;
    ScriptedOperator& operator=(const ScriptedOperator&) = delete;

    // The next modal show of the named form runs this script; shows of the
    // same form take the scripts in turn.
    ScriptedOperator& onShow(const QString& formName, Script script);
    // Every modal show of the named form that finds no script of its own
    // runs this one: a pop-up that a fixture's screen opens on many paths.
    ScriptedOperator& onEveryShow(const QString& formName, Script script);
    // The next message box must contain this text (and carry this title
    // when one is given); it is answered so.
    ScriptedOperator& expectBox(const QString& textContains, int answer = vbOK, const QString& title = QString());
    // The next common dialog must be of this kind; nullopt cancels it.
    ScriptedOperator& answerOpen(std::optional<QString> path);
    ScriptedOperator& answerSave(std::optional<QString> path);
    ScriptedOperator& answerFolder(std::optional<QString> path);
    ScriptedOperator& answerColor(std::optional<int> bgr);
    ScriptedOperator& answerPrinter(std::optional<PrinterChoice> choice);
    ScriptedOperator& answerFont(std::optional<Font> font);
    // The next pop-up menu must be the one named (any, when empty); the
    // operator goes down its entries by these captions, one per level
    // (without access marks; a control name is taken too) and chooses the
    // last. An empty list dismisses the menu.
    ScriptedOperator& choosePopup(const QStringList& captions, const QString& menu = QString());

    // A pop-up menu as it was shown: the menu's name, the point and alignment.
    struct PopupShown {
        QString menu;
        int x = 0, y = 0, align = 0;
    };
    const std::vector<PopupShown>& popups() const { return popups_; }

    // What was shown, in order: "box [title] text", "form Name",
    // "dialog open: title" and so on.
    const QStringList& log() const { return log_; }
    const std::vector<MessageBoxRequest>& boxes() const { return boxes_.shown(); }
    // The problems so far, with the scripted steps still waiting; taking
    // them forgets them.
    QStringList problems() const;
    QStringList takeProblems();
    void problem(const QString& text) { problems_ << text; }

    // Backend
    void attach(Form& form) override;
    void detach(Form& form) override {}
    void runModal(Form& form) override;
    MenuItem* popupMenu(Form& form, MenuItem& menu, int x, int y, int align) override;
    // MessageBoxService
    int show(const MessageBoxRequest& request) override;
    // CommonDialogs
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& folder) override;
    std::optional<int> chooseColor(int initialBgr, CustomColors& custom) override;
    std::optional<PrinterChoice> choosePrinter(const PrinterChoice& initial) override;
    std::optional<Font> chooseFont(const Font& initial) override;

private:
    struct DialogAnswer {
        QString kind;
        std::optional<QString> path = {};
        std::optional<int> color = {};
        std::optional<PrinterChoice> printer = {};
        std::optional<Font> font = {};
    };
    std::optional<DialogAnswer> nextDialog(const QString& kind, const QString& title);

    ScriptedMessageBoxes boxes_;
    std::map<QString, std::deque<Script>> scripts_;
    std::map<QString, Script> standing_;
    std::deque<DialogAnswer> dialogs_;
    struct PopupAnswer {
        QStringList captions;
        QString menu;
    };
    std::deque<PopupAnswer> popupAnswers_;
    std::vector<PopupShown> popups_;
    QStringList log_, problems_;
    Backend* previousBackend_;
    CommonDialogs* previousDialogs_;
    MessageBoxService* previousBoxes_;
};

}  // namespace vk::ui

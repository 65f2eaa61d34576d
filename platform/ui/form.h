#pragma once
// Forms for screen writers.
//
// A screen is a class derived from Form. Its controls are members made with
// add<T>(name[, index]) (an index makes a control array), placed in twips;
// their events are std::function members (onChange, onClick, onValidate…);
// the form's own events are virtual functions. The layer raises every event
// in the order the screens rely on, whether Qt or a test drives the form:
//   key:    [menu shortcut] form onKeyDown (key preview) → control onKeyDown →
//           form onKeyPress (preview) → control onKeyPress → the control's own
//           effect (typing raises onChange) → key-up. Setting the code to 0
//           consumes the key: nothing after that step happens.
//   focus:  onValidate of the control losing it (cancel keeps the focus
//           there) → its onLostFocus → onGotFocus of the new one.
//   click:  onMouseDown → the focus move above (refused: no click) →
//           onMouseUp → the control's own effect → onClick.
//   show:   onLoad (once) → onResize → first control's onGotFocus → onActivate.
// Keystrokes a screen would send to itself become post(action): the action
// runs once the current event has been handled.
//
//   class Fsalta : public vk::ui::Form {
//   public:
//       Fsalta() : Form("Fsalta") {
//           setCaption("POSIZIONAMENTO"); resize(1755, 525); setKeyPreview(true);
//           box.move(1170, 45, 465, 360); box.setMaxLength(2);
//           box.onValidate = [this](bool& cancel) { cancel = box.text().isEmpty(); };
//       }
//       int chosen = 0;                                   // what the caller reads
//       vk::ui::TextBox& box = add<vk::ui::TextBox>("Text1");
//   protected:
//       void onKeyDown(int& key, int) override {
//           if (key == vk::ui::vbKeyEscape) { key = 0; unload(); }
//           if (key == vk::ui::vbKeyReturn) { key = 0; chosen = box.text().toInt(); unload(); }
//       }
//   };
//   // caller:  Fsalta f; f.showModal(); if (f.chosen) …   (showModal returns after unload)
//   // test:    CheckedOperator op;            (tests/support/checked_operator.h)
//   //          op.onShow("Fsalta", [](FormDriver& d) { d.type("12").press(vbKeyReturn); });
//   //          Fsalta f; f.showModal(); EXPECT_EQ(f.chosen, 12);
//
// Message boxes go through vk::MsgBox, file/colour/printer/font choices
// through commonDialogs(); the operator answers both in the order they come.
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"

#include <QString>
#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace vk::ui {

// What a back-end hangs on a shown form.
class FormView {
public:
    virtual ~FormView() = default;
    virtual void sync() = 0;                       // caption, place, colours
    virtual void controlAdded(Control& control) = 0;
    virtual void focusChanged() = 0;               // also after a refused move
};

// Where a pop-up menu stands against its point: its left edge, its centre or
// its right edge on the point's x.
enum PopupMenuAlign : int { vbPopupMenuLeftAlign = 0, vbPopupMenuCenterAlign = 4, vbPopupMenuRightAlign = 8 };

// Draws the shown forms and runs the modal ones: headless by default, Qt in
// the application (installQtBackend), the scripted operator in tests.
class Backend {
public:
    virtual ~Backend() = default;
    virtual void attach(Form& form) = 0;    // the form is being shown
    virtual void detach(Form& form) = 0;    // hidden or unloaded
    virtual void runModal(Form& form) = 0;  // returns once the form is hidden or unloaded
    // Shows the entries below `menu` as a pop-up at (x, y), twips inside the
    // form, aligned by `align`; returns once the user chose an entry (that
    // entry, not yet clicked) or dismissed the menu (nullptr).
    virtual MenuItem* popupMenu(Form& form, MenuItem& menu, int x, int y, int align) { return nullptr; }
};
void setBackend(Backend* backend);  // nullptr: the headless default
Backend& backend();
Backend* installedBackend();        // nullptr when the default is in force

enum BorderStyle : int {
    vbBSNone = 0, vbFixedSingle = 1, vbSizable = 2, vbFixedDialog = 3, vbFixedToolWindow = 4,
    vbSizableToolWindow = 5,
};
enum WindowState : int { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };

class Form {
public:
    explicit Form(QString name);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const QString& name() const { return name_; }
    const QString& caption() const { return caption_; }
    void setCaption(const QString& c);

    // Outer position and size in twips; the scale size is the inside, without
    // borders, title and menu bar.
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void move(int left, int top, int width = -1, int height = -1);
    void resize(int width, int height) { move(left_, top_, width, height); }
    // A form's layout is drawn inside its window: the size it is designed
    // for is the client area, and the outer size adds the title bar,
    // borders and menu bar of its border style and menus (set those first).
    void setClientSize(int width, int height);
    int scaleWidth() const;
    int scaleHeight() const;
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int b);
    int windowState() const { return windowState_; }
    void setWindowState(int s);  // raises onResize
    bool keyPreview() const { return keyPreview_; }
    void setKeyPreview(bool k) { keyPreview_ = k; }
    int backColor() const { return backColor_; }
    void setBackColor(int bgr);
    bool controlBox() const { return controlBox_; }
    void setControlBox(bool c);

    bool isLoaded() const { return loaded_; }
    bool isVisible() const { return visible_; }
    bool isModal() const { return modal_; }

    // Life. load() raises onLoad once; it is false when the form unloaded
    // itself while loading. show() and showModal() load first when needed.
    bool load();
    void show();
    void showModal();  // returns once the form is hidden or unloaded
    void hide();
    bool unload();     // false when onUnload cancelled

    // Controls, in the order they are added (which is also the tab order
    // until setTabOrder says otherwise).
    template <class T>
    T& add(const QString& name, int index = -1, Control* container = nullptr) {
        auto c = std::make_unique<T>(*this, name, index);
        T& ref = *c;
        adopt(std::move(c), container);
        return ref;
    }
    MenuItem& addMenu(const QString& name, const QString& caption, MenuItem* parent = nullptr, int index = -1);
    Control* control(const QString& name, int index = -1) const;
    template <class T>
    T* find(const QString& name, int index = -1) const { return dynamic_cast<T*>(control(name, index)); }
    // The members of a control array, by index.
    template <class T>
    std::vector<T*> array(const QString& name) const {
        std::vector<T*> out;
        for (Control* c : controls())
            if (T* t = dynamic_cast<T*>(c); t && c->index() >= 0 && c->name().compare(name, Qt::CaseInsensitive) == 0)
                out.push_back(t);
        std::sort(out.begin(), out.end(), [](T* a, T* b) { return a->index() < b->index(); });
        return out;
    }
    // The first control whose caption, without access marks, is this text.
    Control* controlByCaption(const QString& caption) const;
    std::vector<Control*> controls() const;
    std::vector<MenuItem*> menuBar() const;
    void setTabOrder(std::initializer_list<Control*> order);
    void setTabOrder(const std::vector<Control*>& order);
    std::vector<Control*> tabOrder() const;

    Control* activeControl() const { return active_; }
    bool setFocus(Control& control);

    // Runs once the current event has been handled (at once outside events).
    void post(std::function<void()> action);

    // ---- Input: the back-ends and the scripted operator come in here -------
    // One keystroke with the character it types (0: none). True when the
    // layer dealt with it, false when the focused control leaves the key to
    // its own widget.
    bool keystroke(int keyCode, int shift, int keyAscii);
    void keyRelease(int keyCode, int shift);
    bool pressKey(int keyCode, int shift = 0);  // keystroke and release, headless
    void typeChar(QChar ch);
    // The mouse on a control: down raises mouse-down and moves the focus
    // (false when validate refused it); up raises mouse-up, the control's
    // own effect and click, only after an accepted down.
    bool mouseDown(Control& control, int button = vbLeftButton, int shift = 0, int x = 0, int y = 0);
    void mouseUp(Control& control, int button = vbLeftButton, int shift = 0, int x = 0, int y = 0);
    bool click(Control& control);  // down and up
    void doubleClick(Control& control);
    // A top-level menu made invisible stays out of the menu bar but can still
    // be popped up; its entries are clicked as from the bar.
    bool clickMenu(MenuItem& item);
    // Pops up the entries below `menu` at (x, y), twips inside the form, and
    // returns once the user chose one, whose click has then run (that entry),
    // or dismissed the menu (nullptr).
    MenuItem* popupMenu(MenuItem& menu, int align, int x, int y);
    // F10: the entries of the menu bar as a pop-up under it, to be chosen
    // by the keyboard (where an access key of the bar is a button's too);
    // the entry chosen, whose click has then run, or nullptr.
    MenuItem* popupMenuBar();
    bool tab(bool backwards = false);
    // From the window: the user resized it, moved it, asked to close it, or
    // brought it to the front.
    void windowResized(int width, int height);
    void windowMoved(int left, int top);
    void closeRequested();
    void activate();

protected:
    virtual void onLoad() {}
    virtual void onUnload(bool& cancel) {}
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual void onResize() {}
    virtual void onKeyDown(int& keyCode, int shift) {}
    virtual void onKeyUp(int& keyCode, int shift) {}
    virtual void onKeyPress(int& keyAscii) {}

public:
    // For the back-ends.
    FormView* view() const { return view_.get(); }
    void setView(std::unique_ptr<FormView> view);
    void controlChanged(Control& control);  // a property changed: refresh its view

private:
    friend class Control;
    class EventScope;
    void adopt(std::unique_ptr<Control> control, Control* container);
    bool moveFocus(Control* target);
    void focusFirst();
    bool accessKey(QChar letter);
    CommandButton* buttonWhere(bool (CommandButton::*flag)() const) const;
    MenuItem* menuForShortcut(int keyCode, int shift) const;
    void drainPosted();
    // Runs an input's handling inside its event scope; the outermost input
    // of the form hands an error that escapes to the report, and gives
    // `escaped` back (setEscapedErrorReport).
    template <class R, class F>
    R input(R escaped, F&& handling);
    template <class F>
    void input(F&& handling);
    bool keystrokeHandled(int keyCode, int shift, int keyAscii);
    MenuItem* popupMenuBarChosen(const std::vector<MenuItem*>& top);

    QString name_, caption_;
    int left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
    int borderStyle_ = vbSizable, windowState_ = vbNormal;
    int backColor_ = vbButtonFace;
    bool keyPreview_ = false, controlBox_ = true;
    bool loaded_ = false, visible_ = false, modal_ = false, loading_ = false;
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<Control*> tabOrder_;
    Control* active_ = nullptr;
    Control* pendingFocus_ = nullptr;
    bool movingFocus_ = false;
    Control* armed_ = nullptr;  // accepted mouse-down awaiting its mouse-up
    int depth_ = 0;
    std::deque<std::function<void()>> posted_;
    std::unique_ptr<FormView> view_;
    std::unique_ptr<MenuItem> menuBarRoot_;  // holds the bar's entries while F10 pops them up
};

// The form the user works in: the last one shown or brought to the front.
Form* activeForm();

// An error that a screen's handler lets out of an input (a key, a click, a
// menu entry, a window's request, an action posted after one) ends that
// input, not the program: the report set here tells the operator, and the
// form goes on with the next input. The outermost input of each form
// catches it, so that a handler's own calls of the form (a button clicked
// from a key) still see the error and stop there. Without a report the
// error goes on to the caller, as before.
void setEscapedErrorReport(std::function<void(std::exception_ptr)> report);

}  // namespace vk::ui

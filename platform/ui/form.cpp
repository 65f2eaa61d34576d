#include "platform/ui/form.h"

#include <QtGlobal>
#include <algorithm>

namespace vk::ui {

namespace {

// Without a back-end nothing is drawn; a modal form with nobody to drive it
// is closed at once so that a forgotten script cannot hang a program.
class HeadlessBackend : public Backend {
public:
    void attach(Form&) override {}
    void detach(Form&) override {}
    void runModal(Form& form) override {
        qWarning("modal form %s shown with nobody to drive it: closed", qPrintable(form.name()));
        form.unload();
        if (form.isVisible()) form.hide();
    }
    MenuItem* popupMenu(Form& form, MenuItem& menu, int, int, int) override {
        qWarning("pop-up menu %s of %s shown with nobody to choose: dismissed", qPrintable(menu.name()),
                 qPrintable(form.name()));
        return nullptr;
    }
};

HeadlessBackend g_headless;
Backend* g_backend = nullptr;
Form* g_activeForm = nullptr;
std::function<void(std::exception_ptr)> g_escapedErrorReport;

// The title bar, borders and menu bar that lie between a form's outer size
// and its inside, in twips, as the classic desktop drew them.
int frameWidth(int border) { return border == vbBSNone ? 0 : 120; }
int frameHeight(int border, bool menu) {
    if (border == vbBSNone) return 0;
    const bool tool = border == vbFixedToolWindow || border == vbSizableToolWindow;
    return (tool ? 375 : 465) + (menu ? 300 : 0);
}

}  // namespace

void setEscapedErrorReport(std::function<void(std::exception_ptr)> report) { g_escapedErrorReport = std::move(report); }

void setBackend(Backend* b) { g_backend = b; }
Backend& backend() { return g_backend ? *g_backend : g_headless; }
Backend* installedBackend() { return g_backend; }
Form* activeForm() { return g_activeForm; }

// Every input runs inside one of these; actions posted meanwhile run when
// the outermost one ends, as queued keystrokes did after the current event.
class Form::EventScope {
public:
    explicit EventScope(Form& f) : f_(f) { ++f_.depth_; }
    ~EventScope() {
        if (--f_.depth_ == 0) f_.drainPosted();
    }

private:
    Form& f_;
};

template <class R, class F>
R Form::input(R escaped, F&& handling) {
    EventScope scope(*this);
    if (depth_ > 1 || !g_escapedErrorReport) return handling();
    try {
        return handling();
    } catch (...) {
        // Whatever a transaction of the handler held is rolled back by now.
        g_escapedErrorReport(std::current_exception());
        return escaped;
    }
}

template <class F>
void Form::input(F&& handling) {
    input(0, [&] {
        handling();
        return 0;
    });
}

Form::Form(QString name) : name_(std::move(name)), caption_(name_) {}

Form::~Form() {
    if (visible_ || view_) backend().detach(*this);
    view_.reset();
    if (g_activeForm == this) g_activeForm = nullptr;
}

void Form::setCaption(const QString& c) {
    caption_ = c;
    if (view_) view_->sync();
}

void Form::move(int left, int top, int width, int height) {
    const bool resized = (width >= 0 && width != width_) || (height >= 0 && height != height_);
    left_ = left;
    top_ = top;
    if (width >= 0) width_ = width;
    if (height >= 0) height_ = height;
    if (view_) view_->sync();
    if (resized && visible_) {
        EventScope scope(*this);
        onResize();
    }
}

void Form::setClientSize(int width, int height) {
    resize(width + frameWidth(borderStyle_), height + frameHeight(borderStyle_, !menuBar().empty()));
}

int Form::scaleWidth() const { return std::max(0, width_ - frameWidth(borderStyle_)); }

int Form::scaleHeight() const {
    return std::max(0, height_ - frameHeight(borderStyle_, !menuBar().empty()));
}

void Form::setBorderStyle(int b) {
    borderStyle_ = b;
    if (view_) view_->sync();
}

void Form::setWindowState(int s) {
    if (s == windowState_) return;
    windowState_ = s;
    if (view_) view_->sync();
    if (visible_) {
        EventScope scope(*this);
        onResize();
    }
}

void Form::setBackColor(int bgr) {
    backColor_ = bgr;
    if (view_) view_->sync();
}

void Form::setControlBox(bool c) {
    controlBox_ = c;
    if (view_) view_->sync();
}

// --- Life -----------------------------------------------------------------

bool Form::load() {
    if (loaded_) return true;
    EventScope scope(*this);
    loaded_ = true;
    loading_ = true;
    onLoad();
    loading_ = false;
    return loaded_;
}

void Form::show() {
    if (!load()) return;
    EventScope scope(*this);
    const bool wasVisible = visible_;
    visible_ = true;
    if (!view_) backend().attach(*this);
    if (!wasVisible) {
        onResize();
        if (!active_) focusFirst();
    }
    activate();
}

void Form::showModal() {
    if (!load()) return;
    Form* caller = g_activeForm;
    modal_ = true;
    show();
    if (loaded_ && visible_) backend().runModal(*this);
    modal_ = false;
    // The caller becomes the active form again and hears of it.
    if (caller && caller != this && caller->isVisible()) caller->activate();
}

void Form::hide() {
    if (!visible_) return;
    visible_ = false;
    backend().detach(*this);
    if (g_activeForm == this) g_activeForm = nullptr;
}

bool Form::unload() {
    if (!loaded_) return true;
    {
        EventScope scope(*this);
        bool cancel = false;
        onUnload(cancel);
        if (cancel) return false;
    }
    hide();
    loaded_ = false;
    active_ = nullptr;
    pendingFocus_ = nullptr;
    armed_ = nullptr;
    posted_.clear();
    return true;
}

void Form::activate() {
    if (!visible_ || g_activeForm == this) return;
    Form* previous = g_activeForm;
    g_activeForm = this;
    if (previous) {
        EventScope scope(*previous);
        previous->onDeactivate();
    }
    input([&] { onActivate(); });
}

// --- Controls -------------------------------------------------------------

void Form::adopt(std::unique_ptr<Control> control, Control* container) {
    Control& c = *control;
    c.container_ = container;
    c.tabIndex_ = int(tabOrder_.size());
    controls_.push_back(std::move(control));
    tabOrder_.push_back(&c);
    if (view_) view_->controlAdded(c);
}

MenuItem& Form::addMenu(const QString& name, const QString& caption, MenuItem* parent, int index) {
    auto& m = add<MenuItem>(name, index);
    m.caption_ = caption;
    m.parent_ = parent;
    if (parent) parent->items_.push_back(&m);
    if (view_) view_->sync();
    return m;
}

Control* Form::control(const QString& name, int index) const {
    for (const auto& c : controls_)
        if (c->name().compare(name, Qt::CaseInsensitive) == 0 && c->index() == index) return c.get();
    return nullptr;
}

Control* Form::controlByCaption(const QString& caption) const {
    const QString wanted = withoutAccessMarks(caption);
    for (const auto& c : controls_) {
        QString text;
        if (auto* b = dynamic_cast<CommandButton*>(c.get())) text = b->caption();
        else if (auto* k = dynamic_cast<CheckBox*>(c.get())) text = k->caption();
        else if (auto* o = dynamic_cast<OptionButton*>(c.get())) text = o->caption();
        else if (auto* m = dynamic_cast<MenuItem*>(c.get())) text = m->caption();
        else continue;
        if (withoutAccessMarks(text) == wanted) return c.get();
    }
    return nullptr;
}

std::vector<Control*> Form::controls() const {
    std::vector<Control*> out;
    for (const auto& c : controls_) out.push_back(c.get());
    return out;
}

std::vector<MenuItem*> Form::menuBar() const {
    std::vector<MenuItem*> out;
    for (const auto& c : controls_)
        if (auto* m = dynamic_cast<MenuItem*>(c.get()); m && !m->parentMenu() && m->visible()) out.push_back(m);
    return out;
}

void Form::setTabOrder(std::initializer_list<Control*> order) { setTabOrder(std::vector<Control*>(order)); }

void Form::setTabOrder(const std::vector<Control*>& order) {
    std::vector<Control*> rest;
    for (Control* c : tabOrder_)
        if (std::find(order.begin(), order.end(), c) == order.end()) rest.push_back(c);
    tabOrder_.assign(order.begin(), order.end());
    tabOrder_.insert(tabOrder_.end(), rest.begin(), rest.end());
    for (size_t i = 0; i < tabOrder_.size(); ++i) tabOrder_[i]->tabIndex_ = int(i);
}

std::vector<Control*> Form::tabOrder() const { return tabOrder_; }

void Form::controlChanged(Control& control) {
    if (control.view() && !control.updating()) control.view()->sync();  // a batch syncs once at its end
    if (control.kind() == Kind::Menu && view_) view_->sync();  // the menu bar is drawn with the form
    // A control that cannot hold the focus any more gives it up silently, as
    // a hidden or disabled field does.
    if (active_ == &control && !control.canFocus() && !loading_) {
        active_ = nullptr;
        if (view_) view_->focusChanged();
    }
}

void Form::setView(std::unique_ptr<FormView> view) { view_ = std::move(view); }

// --- Focus ----------------------------------------------------------------

bool Form::setFocus(Control& control) {
    EventScope scope(*this);
    return moveFocus(&control);
}

// Validate the control that loses the focus (when the new one asks for it),
// then lost focus, then got focus. A handler that moves the focus meanwhile
// is served once this move is over.
bool Form::moveFocus(Control* target) {
    if (!target || !target->canFocus() || !visible_) return false;
    if (movingFocus_) {
        pendingFocus_ = target;
        return true;
    }
    movingFocus_ = true;
    bool moved = true;
    for (int guard = 0; target && guard < 32; ++guard) {
        Control* old = active_;
        if (old != target) {
            bool cancel = false;
            if (old && target->causesValidation() && old->onValidate) old->onValidate(cancel);
            if (cancel) {
                moved = false;
                pendingFocus_ = nullptr;
                break;
            }
            if (old && old->onLostFocus) old->onLostFocus();
            if (target->canFocus()) {
                active_ = target;
                if (view_) view_->focusChanged();
                if (target->onGotFocus) target->onGotFocus();
            }
        }
        target = pendingFocus_;
        pendingFocus_ = nullptr;
        if (target && !target->canFocus()) target = nullptr;
    }
    movingFocus_ = false;
    if (view_) view_->focusChanged();
    return moved;
}

void Form::focusFirst() {
    for (Control* c : tabOrder_)
        if (c->tabStop() && c->canFocus()) {
            moveFocus(c);
            return;
        }
}

bool Form::tab(bool backwards) {
    EventScope scope(*this);
    // Of a group of option buttons (one container) Tab stops on the chosen
    // one only; on each of them while none is chosen.
    const auto altraScelta = [this](const Control* c) {
        if (c->kind() != Kind::OptionButton || static_cast<const OptionButton*>(c)->value()) return false;
        for (const auto& o : controls_)
            if (o.get() != c && o->kind() == Kind::OptionButton && o->container() == c->container() &&
                static_cast<const OptionButton*>(o.get())->value() && o->canFocus())
                return true;
        return false;
    };
    std::vector<Control*> ring;
    for (Control* c : tabOrder_)
        if ((c == active_ || (c->tabStop() && !altraScelta(c))) && c->canFocus()) ring.push_back(c);
    if (ring.empty()) return false;
    auto at = std::find(ring.begin(), ring.end(), active_);
    int i = at == ring.end() ? (backwards ? 0 : -1) : int(at - ring.begin());
    const int n = int(ring.size());
    i = ((backwards ? i - 1 : i + 1) % n + n) % n;
    return moveFocus(ring[i]);
}

void Form::post(std::function<void()> action) {
    if (depth_ == 0) {
        input([&] { action(); });
        return;
    }
    posted_.push_back(std::move(action));
}

void Form::drainPosted() {
    while (!posted_.empty() && loaded_) {
        auto action = std::move(posted_.front());
        posted_.pop_front();
        input([&] { action(); });
    }
}

// --- Keys -----------------------------------------------------------------

// Only an entry that has a shortcut answers to a key: a key that has no code
// of its own (an apostrophe, an accented letter) is no entry's shortcut.
MenuItem* Form::menuForShortcut(int keyCode, int shift) const {
    if (keyCode == 0) return nullptr;
    for (const auto& c : controls_)
        if (auto* m = dynamic_cast<MenuItem*>(c.get());
            m && m->shortcutKey() != 0 && m->shortcutKey() == keyCode && m->shortcutShift() == shift && m->enabled() && m->visible())
            return m;
    return nullptr;
}

CommandButton* Form::buttonWhere(bool (CommandButton::*flag)() const) const {
    for (const auto& c : controls_)
        if (auto* b = dynamic_cast<CommandButton*>(c.get()); b && (b->*flag)() && b->canFocus()) return b;
    return nullptr;
}

// Alt+letter: a button, check or option button with that access key is
// clicked; a label's access key sends the focus to the control after it;
// failing those, a menu-bar entry with that letter is clicked.
// When several controls share the letter, the key only moves the focus to
// the next of them, as the classic dialogs do, so that each stays reachable.
bool Form::accessKey(QChar letter) {
    auto keyOf = [](Control* c) {
        if (auto* b = dynamic_cast<CommandButton*>(c)) return b->accessKey();
        if (auto* k = dynamic_cast<CheckBox*>(c)) return k->accessKey();
        if (auto* o = dynamic_cast<OptionButton*>(c)) return o->accessKey();
        if (auto* l = dynamic_cast<Label*>(c)) return accessKeyOf(l->caption());
        return QChar();
    };
    std::vector<Control*> sharing;
    for (Control* c : tabOrder_)
        if (c->kind() != Kind::Label && c->canFocus() && keyOf(c) == letter) sharing.push_back(c);
    if (sharing.size() > 1) {
        auto at = std::find(sharing.begin(), sharing.end(), active_);
        Control* next = at == sharing.end() || std::next(at) == sharing.end() ? sharing.front() : *std::next(at);
        moveFocus(next);
        return true;
    }
    for (Control* c : tabOrder_) {
        const QChar key = keyOf(c);
        if (key.isNull() || key != letter) continue;
        if (c->kind() == Kind::Label) {
            auto it = std::find(tabOrder_.begin(), tabOrder_.end(), c);
            for (++it; it != tabOrder_.end(); ++it)
                if ((*it)->canFocus()) return moveFocus(*it), true;
            return true;
        }
        if (!c->canFocus()) continue;
        if (moveFocus(c)) {
            c->defaultClick();
            if (c->onClick) c->onClick();
        }
        return true;
    }
    // No control has the letter: an entry of the menu bar that opens no
    // sub-menu is clicked by its own (the letter after its "&").
    for (MenuItem* m : menuBar())
        if (m->items().empty() && m->enabled() && accessKeyOf(m->caption()) == letter) return clickMenu(*m), true;
    return false;
}

bool Form::keystroke(int keyCode, int shift, int keyAscii) {
    if (!loaded_) return true;
    return input(true, [&] { return keystrokeHandled(keyCode, shift, keyAscii); });
}

bool Form::keystrokeHandled(int keyCode, int shift, int keyAscii) {
    if (keyCode == vbKeyTab && !(shift & (vbCtrlMask | vbAltMask))) {
        tab(shift & vbShiftMask);
        return true;
    }
    if (MenuItem* m = menuForShortcut(keyCode, shift)) {
        clickMenu(*m);
        return true;
    }
    int key = keyCode;
    if (key && keyPreview_) onKeyDown(key, shift);
    if (keyCode && key == 0) return true;
    if (key && active_ && active_->onKeyDown) active_->onKeyDown(key, shift);
    if (keyCode && key == 0) return true;
    if (!loaded_) return true;
    if (key == vbKeyF10 && shift == 0 && !menuBar().empty()) {
        popupMenuBar();
        return true;
    }
    if ((shift & vbAltMask) && !(shift & vbCtrlMask) && key >= vbKeyA && key <= vbKeyZ) {
        accessKey(QChar(key));
        return true;
    }
    // "+" and "-" are access keys too ("&+  >"), from the main keyboard,
    // with or without Shift as the layout needs it, or from the keypad.
    if ((shift & vbAltMask) && !(shift & vbCtrlMask)) {
        const QChar segno = key == vbKeyOemPlus || key == vbKeyAdd        ? QLatin1Char('+')
                            : key == vbKeyOemMinus || key == vbKeySubtract ? QLatin1Char('-')
                                                                           : QChar();
        if (!segno.isNull() && accessKey(segno)) return true;
    }
    if (keyAscii) {
        int ascii = keyAscii;
        if (keyPreview_) onKeyPress(ascii);
        if (ascii == 0 || !loaded_) return true;
        Control* c = active_;
        if (c && c->onKeyPress) c->onKeyPress(ascii);
        if (ascii == 0 || !loaded_) return true;
        c = active_;
        // Enter and Esc press the form's default and cancel buttons, unless
        // the focus is on a button (which takes Enter itself) or in a
        // multi-line box.
        const bool onButton = c && c->kind() == Kind::CommandButton;
        const bool multi = c && dynamic_cast<TextBox*>(c) && static_cast<TextBox*>(c)->multiLine();
        if (ascii == 13 && !onButton && !multi)
            if (CommandButton* b = buttonWhere(&CommandButton::isDefault)) {
                if (b->onClick) b->onClick();
                return true;
            }
        if (ascii == 27)
            if (CommandButton* b = buttonWhere(&CommandButton::isCancel)) {
                if (b->onClick) b->onClick();
                return true;
            }
        return c ? c->defaultChar(ascii) : true;
    }
    return active_ ? active_->defaultKey(key, shift) : true;
}

void Form::keyRelease(int keyCode, int shift) {
    if (!loaded_) return;
    input([&] {
        int key = keyCode;
        if (keyPreview_) onKeyUp(key, shift);
        if (key && active_ && active_->onKeyUp) active_->onKeyUp(key, shift);
    });
}

bool Form::pressKey(int keyCode, int shift) {
    const bool handled = keystroke(keyCode, shift, asciiForKey(keyCode, shift));
    keyRelease(keyCode, shift);
    return handled;
}

void Form::typeChar(QChar ch) {
    const KeyStroke k = keyForChar(ch);
    const int ascii = ch == '\n' ? 13 : ch.unicode();
    keystroke(k.keyCode, k.shift, ascii);
    if (k.keyCode) keyRelease(k.keyCode, k.shift);
}

// --- Mouse ----------------------------------------------------------------

bool Form::mouseDown(Control& control, int button, int shift, int x, int y) {
    if (!loaded_ || !control.enabled()) return false;
    return input(false, [&] {
        armed_ = nullptr;
        if (control.onMouseDown) control.onMouseDown(button, shift, x, y);
        if (!loaded_) return false;
        if (control.takesFocusKind() && !moveFocus(&control)) return false;
        armed_ = &control;
        return true;
    });
}

void Form::mouseUp(Control& control, int button, int shift, int x, int y) {
    if (!loaded_ || armed_ != &control) return;
    input([&] {
        armed_ = nullptr;
        if (control.onMouseUp) control.onMouseUp(button, shift, x, y);
        if (!loaded_ || button != vbLeftButton) return;
        control.defaultClick();
        if (control.onClick) control.onClick();
    });
}

bool Form::click(Control& control) {
    return input(false, [&] {
        if (!mouseDown(control)) return false;
        mouseUp(control);
        return true;
    });
}

void Form::doubleClick(Control& control) {
    if (!loaded_ || !control.enabled()) return;
    input([&] {
        if (control.onDblClick) control.onDblClick();
    });
}

bool Form::clickMenu(MenuItem& item) {
    for (MenuItem* m = &item; m; m = m->parentMenu())
        if (!m->enabled() || (!m->visible() && m->parentMenu())) return false;
    return input(false, [&] {
        if (item.onClick) item.onClick();
        return true;
    });
}

MenuItem* Form::popupMenu(MenuItem& menu, int align, int x, int y) {
    if (!loaded_ || !visible_ || !menu.enabled() || menu.items().empty()) return nullptr;
    return input(static_cast<MenuItem*>(nullptr), [&]() -> MenuItem* {
        MenuItem* chosen = backend().popupMenu(*this, menu, x, y, align);
        // Only an entry of this menu counts, and only while the form is there.
        bool below = false;
        for (MenuItem* m = chosen ? chosen->parentMenu() : nullptr; m && !below; m = m->parentMenu()) below = m == &menu;
        if (!below || !loaded_ || !clickMenu(*chosen)) return nullptr;
        return chosen;
    });
}

MenuItem* Form::popupMenuBar() {
    const std::vector<MenuItem*> top = menuBar();
    if (!loaded_ || !visible_ || top.empty()) return nullptr;
    return input(static_cast<MenuItem*>(nullptr), [&]() -> MenuItem* { return popupMenuBarChosen(top); });
}

MenuItem* Form::popupMenuBarChosen(const std::vector<MenuItem*>& top) {
    if (!menuBarRoot_) menuBarRoot_ = std::make_unique<MenuItem>(*this, QStringLiteral("MenuBar"), -1);
    menuBarRoot_->items_ = top;
    MenuItem* chosen = backend().popupMenu(*this, *menuBarRoot_, 0, 0, vbPopupMenuLeftAlign);
    if (menuBarRoot_) menuBarRoot_->items_.clear();
    if (!loaded_) return nullptr;
    // Only an entry of the bar, or one below it, counts.
    bool ours = false;
    for (MenuItem* m = chosen; m && !ours; m = m->parentMenu()) ours = std::find(top.begin(), top.end(), m) != top.end();
    if (!ours || !clickMenu(*chosen)) return nullptr;
    return chosen;
}

// --- The window -----------------------------------------------------------

void Form::windowResized(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    input([&] { onResize(); });
}

void Form::windowMoved(int left, int top) {
    left_ = left;
    top_ = top;
}

void Form::closeRequested() {
    input([&] { unload(); });
}

}  // namespace vk::ui

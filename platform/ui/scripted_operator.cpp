/*
 * Plays the user for forms, boxes and dialogs. ScriptedOperator takes the place of the services
 * that would show them, and its runModal hands the form to a FormDriver and runs the script to its
 * end before returning. A step in that script may open a further form or box, which reaches the
 * same operator while the first script is still running, so answers must be queued before the step
 * that calls for them. Whatever does not match is collected as text instead of being thrown, and
 * problems() adds the answers nobody used.
 */
#include "platform/ui/scripted_operator.h"

namespace vk::ui {

// --- FormDriver -------------------------------------------------------------

void FormDriver::problem(const QString& text) {
    // A driver made without an operator has no list to report to and writes a warning instead. The
    // "%s" keeps percent signs in the text from being read as a format.
    if (op_) op_->problem(text);
    else qWarning("%s", qPrintable(text));
}

// Asked before each step, because the step before may have unloaded the form. The Form object
// itself must outlive the driver, which holds only a reference.
bool FormDriver::live(const QString& step) {
    if (form_.isLoaded()) return true;
    problem(QStringLiteral("%1: form %2 is not loaded any more").arg(step, form_.name()));
    return false;
}

Control* FormDriver::find(const QString& nameOrCaption, int index, const QString& step) {
    if (!live(step)) return nullptr;
    Control* c = form_.control(nameOrCaption, index);
    // A name wins over a caption, and the caption is tried only when no index was given (-1).
    if (!c && index < 0) c = form_.controlByCaption(nameOrCaption);
    if (!c) problem(QStringLiteral("%1: no control \"%2\" on form %3").arg(step, nameOrCaption, form_.name()));
    return c;
}

QString FormDriver::focusedName() const { return focused() ? focused()->displayName() : QString(); }

FormDriver& FormDriver::type(const QString& text) {
    for (QChar ch : text) {
        // Checked for each character, since a key may close the form: the rest of the text is then
        // dropped with a single report.
        if (!live(QStringLiteral("type \"%1\"").arg(text))) break;
        form_.typeChar(ch);
    }
    return *this;
}

FormDriver& FormDriver::press(int keyCode, int shift) {
    if (live(QStringLiteral("press key %1").arg(keyCode))) form_.pressKey(keyCode, shift);
    return *this;
}

FormDriver& FormDriver::click(const QString& nameOrCaption, int index) {
    if (Control* c = find(nameOrCaption, index, QStringLiteral("click"))) click(*c);
    return *this;
}

FormDriver& FormDriver::click(Control& control) {
    if (!live(QStringLiteral("click ") + control.displayName())) return *this;
    if (!control.visible() || !control.enabled()) {
        problem(QStringLiteral("click: %1 on form %2 is hidden or disabled").arg(control.displayName(), form_.name()));
        return *this;
    }
    if (auto* m = dynamic_cast<MenuItem*>(&control)) form_.clickMenu(*m);
    else form_.click(control);
    return *this;
}

// The mouse goes down on the line, which selects it, then comes up: click.
FormDriver& FormDriver::clickLine(const QString& name, int line) {
    Control* c = find(name, -1, QStringLiteral("click line"));
    if (!c) return *this;
    // When the form does not accept the press, the line is not selected and no release follows.
    if (!form_.mouseDown(*c)) return *this;
    if (auto* l = dynamic_cast<ListControl*>(c)) {
        if (line < 0 || line >= l->listCount())
            problem(QStringLiteral("click line: %1 has no line %2").arg(c->displayName()).arg(line));
        l->selectLine(line);
    } else if (auto* g = dynamic_cast<Grid*>(c)) {
        g->setRow(line);
    }
    form_.mouseUp(*c);
    return *this;
}

FormDriver& FormDriver::doubleClickLine(const QString& name, int line) {
    clickLine(name, line);
    // Looked up again rather than kept from the first click, which may have unloaded the form. In
    // that case find() reports it and the double click is left out.
    if (Control* c = find(name, -1, QStringLiteral("double click line"))) form_.doubleClick(*c);
    return *this;
}

FormDriver& FormDriver::focus(const QString& name, int index) {
    Control* c = find(name, index, QStringLiteral("focus"));
    if (c && !c->canFocus())
        problem(QStringLiteral("focus: %1 on form %2 cannot take the focus").arg(c->displayName(), form_.name()));
    else if (c)
        form_.mouseDown(*c), form_.mouseUp(*c);
    return *this;
}

FormDriver& FormDriver::tab(bool backwards) {
    if (live(QStringLiteral("tab"))) form_.tab(backwards);
    return *this;
}

FormDriver& FormDriver::menu(const QString& name, int index) {
    Control* c = find(name, index, QStringLiteral("menu"));
    // When find() has found nothing and reported it, the cast of null gives null, so no second
    // problem is added.
    if (auto* m = dynamic_cast<MenuItem*>(c); m && !form_.clickMenu(*m))
        problem(QStringLiteral("menu: %1 is hidden or disabled").arg(name));
    return *this;
}

FormDriver& FormDriver::closeWindow() {
    if (live(QStringLiteral("close"))) form_.closeRequested();
    return *this;
}

// --- ScriptedOperator -------------------------------------------------------

ScriptedOperator::ScriptedOperator()
    : previousBackend_(installedBackend()),
      previousDialogs_(installedCommonDialogs()),
      previousBoxes_(messageBoxService()) {
    // The initialisers have read the previous services by now. Installing first would make the
    // operator its own predecessor.
    setBackend(this);
    setCommonDialogs(this);
    setMessageBoxService(this);
}

// Operators that overlap must go in reverse order of creation: the later one holds pointers to the
// earlier and puts them back, which would dangle if the earlier were already gone.
ScriptedOperator::~ScriptedOperator() {
    setBackend(previousBackend_);
    setCommonDialogs(previousDialogs_);
    setMessageBoxService(previousBoxes_);
}

// Names are kept in lower case, so they match in any case. A second script for the same form
// replaces the first, and one that never runs is no problem, unlike those of onShow.
ScriptedOperator& ScriptedOperator::onEveryShow(const QString& formName, Script script) {
    standing_[formName.toLower()] = std::move(script);
    return *this;
}

ScriptedOperator& ScriptedOperator::onShow(const QString& formName, Script script) {
    scripts_[formName.toLower()].push_back(std::move(script));
    return *this;
}

ScriptedOperator& ScriptedOperator::expectBox(const QString& textContains, int answer, const QString& title) {
    boxes_.expect(textContains, answer, title);
    return *this;
}

// Dialogs of every kind share one queue, so the order of the answer calls across kinds is the
// order in which the dialogs must come. An empty value still takes its turn: it stands for a
// dialog that is cancelled.
ScriptedOperator& ScriptedOperator::answerOpen(std::optional<QString> path) {
    dialogs_.push_back({QStringLiteral("open"), std::move(path)});
    return *this;
}
ScriptedOperator& ScriptedOperator::answerSave(std::optional<QString> path) {
    dialogs_.push_back({QStringLiteral("save"), std::move(path)});
    return *this;
}
ScriptedOperator& ScriptedOperator::answerFolder(std::optional<QString> path) {
    dialogs_.push_back({QStringLiteral("folder"), std::move(path)});
    return *this;
}
ScriptedOperator& ScriptedOperator::answerColor(std::optional<int> bgr) {
    // Filled by position: this list and the two below follow the field order of DialogAnswer, with
    // nullopt for the fields passed over.
    dialogs_.push_back({QStringLiteral("colour"), std::nullopt, bgr});
    return *this;
}
ScriptedOperator& ScriptedOperator::answerPrinter(std::optional<PrinterChoice> choice) {
    dialogs_.push_back({QStringLiteral("printer"), std::nullopt, std::nullopt, std::move(choice)});
    return *this;
}
ScriptedOperator& ScriptedOperator::answerFont(std::optional<Font> font) {
    dialogs_.push_back({QStringLiteral("font"), std::nullopt, std::nullopt, std::nullopt, std::move(font)});
    return *this;
}

ScriptedOperator& ScriptedOperator::choosePopup(const QStringList& captions, const QString& menu) {
    popupAnswers_.push_back({captions, menu});
    return *this;
}

QStringList ScriptedOperator::problems() const {
    QStringList all = problems_ + boxes_.problems();
    // One line for each script still waiting: a form with three left gives three.
    for (const auto& [name, queue] : scripts_)
        for (size_t i = 0; i < queue.size(); ++i)
            all << QStringLiteral("scripted form %1 was never shown").arg(name);
    for (const DialogAnswer& d : dialogs_)
        all << QStringLiteral("scripted %1 dialog never came").arg(d.kind);
    for (const PopupAnswer& p : popupAnswers_)
        all << QStringLiteral("scripted pop-up menu \"%1\" never came").arg(p.captions.join(QStringLiteral(" > ")));
    return all;
}

QStringList ScriptedOperator::takeProblems() {
    // Gathered before the clearing below, which would otherwise lose the unused steps. The
    // standing scripts, the log and the pop-ups shown stay.
    QStringList all = problems();
    problems_.clear();
    boxes_.clear();
    scripts_.clear();
    dialogs_.clear();
    popupAnswers_.clear();
    return all;
}

void ScriptedOperator::attach(Form& form) {
    // A modal form gets its line from runModal, so logging it here as well would list it twice.
    if (!form.isModal()) log_ << QStringLiteral("form %1 (modeless)").arg(form.name());
}

// A queued script goes first, the standing one serves when none is queued, and with neither the
// show is a problem. In each case the form is unloaded or hidden on return. A form that its script
// merely hid stays loaded, so the caller can still read it.
void ScriptedOperator::runModal(Form& form) {
    log_ << QStringLiteral("form %1").arg(form.name());
    auto it = scripts_.find(form.name().toLower());
    const auto standing = standing_.find(form.name().toLower());
    if ((it == scripts_.end() || it->second.empty()) && standing != standing_.end()) {
        // A copy, because the entry must serve later shows and the script may itself call
        // onEveryShow for this form, replacing the entry while it runs.
        Script script = standing->second;
        FormDriver driver(form, this);
        script(driver);
        if (form.isLoaded() && form.isVisible())
            problems_ << QStringLiteral("modal form %1 still open after its script").arg(form.name());
    } else if (it == scripts_.end() || it->second.empty()) {
        problems_ << QStringLiteral("unscripted modal form %1 was shown").arg(form.name());
    } else {
        // Taken out of the queue before it runs: the script may show the same form again, which
        // must get the next script, or queue more. The iterator is not used after this, as such
        // calls can change the map.
        Script script = std::move(it->second.front());
        it->second.pop_front();
        if (it->second.empty()) scripts_.erase(it);
        FormDriver driver(form, this);
        script(driver);
        if (form.isLoaded() && form.isVisible())
            problems_ << QStringLiteral("modal form %1 still open after its script").arg(form.name());
    }
    // The caller must get control back: close what the script left open.
    if (form.isLoaded() && form.isVisible() && !form.unload()) form.hide();
}

MenuItem* ScriptedOperator::popupMenu(Form& form, MenuItem& menu, int x, int y, int align) {
    log_ << QStringLiteral("popup %1 at %2,%3").arg(menu.name()).arg(x).arg(y);
    // Recorded before any check, so popups() also lists menus that nobody expected.
    popups_.push_back({menu.name(), x, y, align});
    if (popupAnswers_.empty()) {
        problems_ << QStringLiteral("unexpected pop-up menu %1 on form %2").arg(menu.name(), form.name());
        return nullptr;
    }
    // Copied, since pop_front destroys the element. The answer is used up even if the menu turns
    // out to be the wrong one.
    const PopupAnswer answer = popupAnswers_.front();
    popupAnswers_.pop_front();
    if (!answer.menu.isEmpty() && answer.menu.compare(menu.name(), Qt::CaseInsensitive) != 0) {
        problems_ << QStringLiteral("expected pop-up menu %1, got %2").arg(answer.menu, menu.name());
        return nullptr;
    }
    // Goes down one level per caption: with "Print" and "Preview" it moves from the menu to its
    // entry Print, then to Preview among Print's entries, and returns that. A step that fails ends
    // the walk with null, as if the menu had been dismissed, but leaves a problem.
    MenuItem* at = &menu;
    for (const QString& caption : answer.captions) {
        MenuItem* next = nullptr;
        // The caption must match exactly, the control name in any case; the first entry that fits
        // either way is taken.
        for (MenuItem* sub : at->items())
            if (withoutAccessMarks(sub->caption()) == caption || sub->name().compare(caption, Qt::CaseInsensitive) == 0) {
                next = sub;
                break;
            }
        if (!next) {
            problems_ << QStringLiteral("pop-up menu %1 has no entry \"%2\"").arg(at->name(), caption);
            return nullptr;
        }
        if (!next->visible() || !next->enabled()) {
            problems_ << QStringLiteral("pop-up menu entry \"%1\" is hidden or disabled").arg(caption);
            return nullptr;
        }
        at = next;
    }
    if (at == &menu) return nullptr;  // dismissed
    // An entry with entries of its own only opens them, so the list of captions may not end there.
    if (!at->items().empty()) {
        problems_ << QStringLiteral("pop-up menu entry %1 opens a sub-menu: choose one of its entries").arg(at->name());
        return nullptr;
    }
    return at;
}

int ScriptedOperator::show(const MessageBoxRequest& request) {
    log_ << QStringLiteral("box [%1] %2").arg(request.title, request.text);
    return boxes_.show(request);
}

// A dialog of the wrong kind uses up the answer at the front. With "open" and "colour" queued, a
// colour dialog that comes first takes the "open" answer and is cancelled, and the "colour" answer
// waits for the next dialog.
std::optional<ScriptedOperator::DialogAnswer> ScriptedOperator::nextDialog(const QString& kind, const QString& title) {
    log_ << QStringLiteral("dialog %1: %2").arg(kind, title);
    if (dialogs_.empty()) {
        problems_ << QStringLiteral("unexpected %1 dialog \"%2\"").arg(kind, title);
        return std::nullopt;
    }
    DialogAnswer a = dialogs_.front();
    dialogs_.pop_front();
    if (a.kind != kind) {
        problems_ << QStringLiteral("expected a %1 dialog, got a %2 dialog \"%3\"").arg(a.kind, kind, title);
        return std::nullopt;
    }
    return a;
}

std::optional<QString> ScriptedOperator::openFile(const FileRequest& r) {
    auto a = nextDialog(QStringLiteral("open"), r.title);
    // Null reaches the caller in two ways: no fitting answer, which nextDialog has reported, or an
    // answer that cancels, which is no problem.
    return a ? a->path : std::nullopt;
}
std::optional<QString> ScriptedOperator::saveFile(const FileRequest& r) {
    auto a = nextDialog(QStringLiteral("save"), r.title);
    return a ? a->path : std::nullopt;
}
std::optional<QString> ScriptedOperator::chooseFolder(const QString& title, const QString&) {
    auto a = nextDialog(QStringLiteral("folder"), title);
    return a ? a->path : std::nullopt;
}
// This request carries no title, so its log line ends after the kind. The initial colour and the
// custom colours are neither read nor changed.
std::optional<int> ScriptedOperator::chooseColor(int, CustomColors&) {
    auto a = nextDialog(QStringLiteral("colour"), QString());
    return a ? a->color : std::nullopt;
}
std::optional<PrinterChoice> ScriptedOperator::choosePrinter(const PrinterChoice& initial) {
    auto a = nextDialog(QStringLiteral("printer"), initial.title);
    return a ? a->printer : std::nullopt;
}
std::optional<Font> ScriptedOperator::chooseFont(const Font&) {
    auto a = nextDialog(QStringLiteral("font"), QString());
    return a ? a->font : std::nullopt;
}

}  // namespace vk::ui

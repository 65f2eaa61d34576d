/*
 * Keeps the state of a form's controls and gives their default answer to keys, characters and
 * clicks. A setter stores its value, usually calls refresh(), which goes through the Form, and
 * raises its event last, so that a handler finds the new state in place. Changes to the rows of
 * lists and grids go straight to the view, or are gathered into one span while beginUpdate() and
 * endUpdate() enclose them. Lists and grids hold their own lines or read them from a shared
 * RowSource, which is copied in once an edit needs lines of their own. The key methods return
 * whether the key was used.
 */
#include "platform/ui/controls.h"

#include "platform/ui/form.h"
#include "platform/ui/keys.h"

#include <algorithm>

namespace vk::ui {

// --- Control ---------------------------------------------------------------

Control::Control(Form& form, Kind kind, QString name, int index)
    : form_(form), kind_(kind), name_(std::move(name)), index_(index) {}

Control::~Control() = default;

QString Control::displayName() const {
    return index_ < 0 ? name_ : QStringLiteral("%1(%2)").arg(name_).arg(index_);
}

void Control::refresh() { form_.controlChanged(*this); }

// Calls may nest: only the outermost one records the row count. heldFirst_ starts at that count,
// past the last row, which means that no row has been touched yet.
void Control::beginUpdate() {
    if (updateDepth_++ == 0) heldFirst_ = heldRows_ = viewRows();
}

void Control::endUpdate() {
    // A call without its beginUpdate() is ignored, and an inner one only lowers the depth. Without
    // a view there is nobody to tell.
    if (updateDepth_ == 0 || --updateDepth_ > 0 || !view_) return;
    // Everything from the first row touched on is handed over as one span:
    // a fill that clears and adds, or only appends, replaces just its rows.
    const int rows = viewRows();
    // With 10 rows before, appending 3 leaves heldFirst_ at 10 and sends (10, 0, 3); clearing and
    // adding 4 brings it to 0 and sends (0, 10, 4). If nothing was touched, both counts equal
    // heldFirst_ and no rows are sent.
    if (heldFirst_ < std::max(heldRows_, rows)) view_->rowsReplaced(heldFirst_, heldRows_ - heldFirst_, rows - heldFirst_);
    view_->sync();
}

// During a batch only the first row touched is kept: endUpdate() works out the removed and
// inserted counts from the totals before and after.
void Control::rowsChanged(int first, int removed, int inserted) {
    if (updating()) heldFirst_ = std::min(heldFirst_, first);
    else if (view_) view_->rowsReplaced(first, removed, inserted);
}

void Control::cellChanged(int row, int col) {
    // A single cell changed in a batch widens the span too, so its row and those after it are
    // handed over again.
    if (updating()) heldFirst_ = std::min(heldFirst_, row);
    else if (view_) view_->cellChanged(row, col);
}

void Control::raise(const std::function<void()>& event) {
    if (event) event();
}

Control& Control::setContainer(Control* container) {
    container_ = container;
    refresh();
    return *this;
}

Control& Control::move(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    // A negative width or height keeps the present one, so a control can be moved without being
    // resized.
    if (width >= 0) width_ = width;
    if (height >= 0) height_ = height;
    refresh();
    return *this;
}

Control& Control::setVisible(bool v) {
    visible_ = v;
    refresh();
    return *this;
}

Control& Control::setEnabled(bool e) {
    enabled_ = e;
    refresh();
    return *this;
}

Control& Control::setTabStop(bool t) {
    tabStop_ = t;
    return *this;
}

Control& Control::sendToBack() {
    behind_ = true;
    refresh();
    return *this;
}

Control& Control::setForeColor(int bgr) {
    foreColor_ = bgr;
    refresh();
    return *this;
}

Control& Control::setBackColor(int bgr) {
    backColor_ = bgr;
    refresh();
    return *this;
}

Control& Control::setFont(const Font& f) {
    font_ = f;
    refresh();
    return *this;
}

// The walk starts at the control itself and climbs through its containers, so one hidden or
// disabled frame keeps whatever it contains from taking the focus.
bool Control::canFocus() const {
    if (!takesFocusKind() || !form_.isLoaded()) return false;
    for (const Control* c = this; c; c = c->container_)
        if (!c->visible_ || !c->enabled_) return false;
    return true;
}

bool Control::hasFocus() const { return form_.activeControl() == this; }

bool Control::setFocus() { return form_.setFocus(*this); }

// --- TextBox ---------------------------------------------------------------

TextBox::TextBox(Form& form, QString name, int index, Kind kind) : Control(form, kind, std::move(name), index) {
    setBackColor(vbWindowBackground);
}

TextBox& TextBox::setText(const QString& text) {
    // A text put into a field is cut at the field's limit, as typing would be.
    const QString cut = maxLength_ > 0 && text.size() > maxLength_ ? text.left(maxLength_) : text;
    // Compared after the cut: with a limit of 5, setting "abcdefg" stores "abcde", and setting it
    // again changes nothing, leaves the caret where it is and raises no change.
    if (cut == text_) return *this;
    text_ = cut;
    anchor_ = caret_ = 0;  // a text set by the program leaves the caret at the start
    refresh();
    raiseChange();
    return *this;
}

TextBox& TextBox::setMaxLength(int n) {
    // 0 means no limit, and a negative number counts as 0. Text already in the box is not cut.
    maxLength_ = std::max(0, n);
    return *this;
}

TextBox& TextBox::setSelStart(int start) {
    // Anchor and caret together mean an empty selection, so this also drops what was selected.
    anchor_ = caret_ = std::clamp<int>(start, 0, text_.size());
    refresh();
    return *this;
}

TextBox& TextBox::setSelLength(int length) {
    // Read before anchor_ is overwritten below, since the start is derived from the selection as
    // it stands.
    const int start = selStart();
    anchor_ = start;
    // The selection ends at the end of the text at most: from 3 in a text of 5, a length of 10
    // puts the caret at 5. A negative length selects nothing.
    caret_ = std::clamp<int>(start + length, start, text_.size());
    refresh();
    return *this;
}

// The anchor may lie after the caret, so a selection made backwards keeps its direction.
TextBox& TextBox::setSelection(int anchor, int caret) {
    anchor_ = std::clamp<int>(anchor, 0, text_.size());
    caret_ = std::clamp<int>(caret, 0, text_.size());
    refresh();
    return *this;
}

// The one place where an edit by key changes the text. An empty selection makes it an insertion,
// an empty text a deletion. The lock and the maximum length are not looked at here: insert() and
// the key methods do that first.
TextBox& TextBox::setSelText(const QString& text) {
    const int start = selStart();
    QString t = text_;
    t.replace(start, selLength(), text);
    anchor_ = caret_ = start + int(text.size());
    const QString before = text_;
    text_ = t;
    refresh();
    // The view is refreshed in either case, because the caret may have moved, but the change event
    // needs a different text.
    if (text_ != before) raiseChange();
    return *this;
}

TextBox& TextBox::setLocked(bool l) {
    locked_ = l;
    refresh();
    return *this;
}

TextBox& TextBox::setAlignment(int a) {
    alignment_ = a;
    refresh();
    return *this;
}

TextBox& TextBox::setMultiLine(bool m) {
    multiLine_ = m;
    refresh();
    return *this;
}

TextBox& TextBox::setPasswordChar(QChar c) {
    passwordChar_ = c;
    refresh();
    return *this;
}

// Typing replaces the selection; past the maximum length the text is left
// alone, as the classic text box does.
void TextBox::insert(const QString& s) {
    if (locked_) return;
    // What counts is the length after the replacement: with a limit of 5, a full box with 2
    // characters selected takes up to 2 new ones. A text that does not fit is refused whole.
    if (maxLength_ > 0 && text_.size() - selLength() + s.size() > maxLength_) return;
    setSelText(s);
}

bool TextBox::defaultKey(int keyCode, int shift) {
    const bool extend = shift & vbShiftMask;
    // Moves the caret within the text. With Shift the anchor stays behind, so the selection runs
    // from it to the new place; without, the anchor follows and the selection is gone.
    auto go = [&](int pos) {
        pos = std::clamp<int>(pos, 0, text_.size());
        caret_ = pos;
        if (!extend) anchor_ = pos;
        refresh();
        return true;
    };
    switch (keyCode) {
    case vbKeyLeft:
        // Without Shift, an arrow pressed on a selection only closes it at that side, without a
        // further step.
        if (!extend && selLength() > 0) return go(selStart());
        return go(caret_ - 1);
    case vbKeyRight:
        if (!extend && selLength() > 0) return go(selStart() + selLength());
        return go(caret_ + 1);
    case vbKeyHome: return go(0);
    case vbKeyEnd: return go(int(text_.size()));
    case vbKeyDelete:
        if (shift == vbShiftMask) return cut(), true;
        if (locked_) return true;
        // With nothing selected the caret steps over the next character, which selects it for the
        // deletion below. At the end of the text nothing gets selected, and setSelText() then
        // raises no change.
        if (selLength() == 0 && caret_ < text_.size()) caret_ = caret_ + 1;
        setSelText(QString());
        return true;
    case vbKeyInsert:
        // The older clipboard keys: Shift pastes, Ctrl copies. The key counts as used with other
        // modifiers as well, and with none.
        if (shift == vbShiftMask) paste(clipboardText());
        else if (shift == vbCtrlMask && selLength() > 0) setClipboardText(selText());
        return true;
    default: return false;
    }
}

void TextBox::cut() {
    // A locked box gives nothing to cut, though defaultChar() still lets its selection be copied.
    if (selLength() == 0 || locked_) return;
    setClipboardText(selText());
    setSelText(QString());
}

// The text goes in as keystrokes through the form, one for each character, so that the form
// handles it as it handles typing. That takes the focus, so a box that cannot get it pastes
// nothing.
void TextBox::paste(const QString& text) {
    if (locked_ || (!hasFocus() && !setFocus())) return;
    for (QChar ch : typableText(text, multiLine_)) {
        // A filter may have moved the focus on (a full field): the rest is not this box's.
        if (!hasFocus() || !form().isLoaded()) break;
        // A line break is sent as Enter (13), which defaultChar() turns back into a line break
        // when the box is multi-line.
        form().keystroke(0, 0, ch == QLatin1Char('\n') ? 13 : ch.unicode());
    }
}

// Control characters arrive as their codes, Ctrl+C as 3 for instance. Every character counts as
// used, even when the text does not change.
bool TextBox::defaultChar(int keyAscii) {
    switch (keyAscii) {
    case 3:  // Ctrl+C
        if (selLength() > 0) setClipboardText(selText());
        return true;
    case 1:  // Ctrl+A
        anchor_ = 0;
        caret_ = int(text_.size());
        refresh();
        return true;
    case 22:  // Ctrl+V
        paste(clipboardText());
        return true;
    case 24:  // Ctrl+X
        cut();
        return true;
    case 8:
        if (locked_) return true;
        // The same means as for Delete, the other way: the anchor steps back over the previous
        // character, which selects it. At the start of the text nothing is selected.
        if (selLength() == 0 && caret_ > 0) anchor_ = caret_ - 1;
        setSelText(QString());
        return true;
    case 13:
        // A single-line box uses the Enter up without storing anything.
        if (multiLine_) insert(QStringLiteral("\n"));
        return true;
    default:
        if (!typable(char32_t(keyAscii))) return true;  // never stored: control characters, emoji
        insert(QString(QChar(keyAscii)));
        return true;
    }
}

TextEditor::TextEditor(Form& form, QString name, int index) : TextBox(form, std::move(name), index, Kind::TextEditor) {
    setMultiLine(true);
    setFont(fixedFont());
}

TextEditor& TextEditor::setSizedSpans(std::vector<SizedSpan> spans) {
    spans_ = std::move(spans);
    // A reader can compare this number with the one it saw last instead of comparing the spans. It
    // grows at each call, even when the spans are the same.
    ++spansVersion_;
    refresh();
    return *this;
}

// A span covers its start but not its end: start 5 and length 3 cover positions 5, 6 and 7. Where
// spans overlap the first in the list wins, and outside them the font's own size holds.
double TextEditor::sizeAt(int position) const {
    for (const SizedSpan& s : spans_)
        if (position >= s.start && position < s.start + s.length) return s.size;
    return font().size;
}

// Lines up and down, pages: the editor widget knows its lines, the plain
// text model does not.
bool TextEditor::defaultKey(int keyCode, int shift) {
    switch (keyCode) {
    case vbKeyUp: case vbKeyDown: case vbKeyPageUp: case vbKeyPageDown: return false;
    // TextBox would go to the ends of the whole text, so these keys must not reach it.
    case vbKeyHome: case vbKeyEnd: return false;  // line starts and ends
    default: return TextBox::defaultKey(keyCode, shift);
    }
}

// --- Captioned controls -------------------------------------------------

Label::Label(Form& form, QString name, int index) : Control(form, Kind::Label, std::move(name), index) {}

Label& Label::setCaption(const QString& c) {
    caption_ = c;
    refresh();
    return *this;
}
Label& Label::setAlignment(int a) {
    alignment_ = a;
    refresh();
    return *this;
}
Label& Label::setOpaque(bool o) {
    opaque_ = o;
    refresh();
    return *this;
}
Label& Label::setWordWrap(bool w) {
    wordWrap_ = w;
    refresh();
    return *this;
}

CommandButton::CommandButton(Form& form, QString name, int index)
    : Control(form, Kind::CommandButton, std::move(name), index) {}

CommandButton& CommandButton::setCaption(const QString& c) {
    caption_ = c;
    refresh();
    return *this;
}
// Worked out from the caption each time, so a new caption brings its own access key.
QChar CommandButton::accessKey() const { return accessKeyOf(caption_); }
CommandButton& CommandButton::setDefault(bool d) {
    default_ = d;
    return *this;
}
CommandButton& CommandButton::setCancel(bool c) {
    cancel_ = c;
    return *this;
}
bool CommandButton::defaultChar(int keyAscii) {
    // Enter and Space press the button; other characters are used up without effect.
    if (keyAscii == 13 || keyAscii == ' ') raise(onClick);
    return true;
}

CheckBox::CheckBox(Form& form, QString name, int index) : Control(form, Kind::CheckBox, std::move(name), index) {}

CheckBox& CheckBox::setCaption(const QString& c) {
    caption_ = c;
    refresh();
    return *this;
}
QChar CheckBox::accessKey() const { return accessKeyOf(caption_); }
CheckBox& CheckBox::setValue(int v) {
    // The same value again raises no click. A handler that sets the value it already finds
    // therefore does not call itself.
    if (v == value_) return *this;
    value_ = v;
    refresh();
    raise(onClick);
    return *this;
}
void CheckBox::defaultClick() {
    // The click event follows from Form; set the value quietly here.
    value_ = value_ == vbChecked ? vbUnchecked : vbChecked;
    refresh();
}
bool CheckBox::defaultChar(int keyAscii) {
    // Set through setValue(), which raises the click itself, where defaultClick() leaves that to
    // Form.
    if (keyAscii == ' ') setValue(value_ == vbChecked ? vbUnchecked : vbChecked);
    return true;
}

OptionButton::OptionButton(Form& form, QString name, int index)
    : Control(form, Kind::OptionButton, std::move(name), index) {}

OptionButton& OptionButton::setCaption(const QString& c) {
    caption_ = c;
    refresh();
    return *this;
}
QChar OptionButton::accessKey() const { return accessKeyOf(caption_); }
OptionButton& OptionButton::setValue(bool v) {
    if (v == value_) return *this;
    // Switching an option off touches this one alone: no other is chosen in its place and no click
    // is raised.
    if (!v) {
        value_ = false;
        refresh();
        return *this;
    }
    // Switching it on first clears the rest of the group, so the click handler finds exactly this
    // option set among those of its container.
    defaultClick();
    raise(onClick);
    return *this;
}
bool OptionButton::defaultChar(int keyAscii) {
    // Unlike the button and the check box, an option leaves other characters to the caller.
    if (keyAscii != ' ') return false;
    setValue(true);
    return true;
}
bool OptionButton::defaultKey(int keyCode, int shift) {
    const bool next = keyCode == vbKeyDown || keyCode == vbKeyRight;
    // The arrows to the right and down go forward, those to the left and up go back. With Ctrl or
    // Alt held they are not for the group.
    if ((!next && keyCode != vbKeyUp && keyCode != vbKeyLeft) || (shift & (vbCtrlMask | vbAltMask))) return false;
    // The group is the options of one container, in tab order; those that
    // cannot take the focus are passed over.
    std::vector<OptionButton*> group;
    for (Control* c : form().tabOrder())
        if (auto* o = dynamic_cast<OptionButton*>(c); o && o->container() == container() && (o == this || o->canFocus()))
            group.push_back(o);
    const auto at = std::find(group.begin(), group.end(), this);
    // An option alone in its group, or one outside the tab order, has nowhere to go, but the arrow
    // is still used up.
    if (group.size() < 2 || at == group.end()) return true;
    const int n = int(group.size()), i = int(at - group.begin());
    // Wraps round at both ends. Adding n before the second remainder is needed because -1 % n is
    // -1 in C++: with three options, going back from 0 gives (-1 + 3) % 3 = 2.
    OptionButton* target = group[size_t(((next ? i + 1 : i - 1) % n + n) % n)];
    // The focus first, as a click moves it, then the choice and its click.
    if (target->setFocus() && target->hasFocus()) target->setValue(true);
    return true;
}

void OptionButton::defaultClick() {
    // The form's whole control list is searched, not the tab order, so an option that is hidden or
    // disabled is cleared too. Options directly on the form share the null container and make one
    // group. Those cleared raise no event.
    for (Control* c : form().controls()) {
        auto* o = dynamic_cast<OptionButton*>(c);
        if (o && o != this && o->container() == container() && o->value_) {
            o->value_ = false;
            o->refresh();
        }
    }
    value_ = true;
    refresh();
}

Frame::Frame(Form& form, QString name, int index, Kind kind) : Control(form, kind, std::move(name), index) {}

Frame& Frame::setCaption(const QString& c) {
    caption_ = c;
    refresh();
    return *this;
}

// --- Lists ----------------------------------------------------------------

ListControl::ListControl(Form& form, Kind kind, QString name, int index)
    : Control(form, kind, std::move(name), index) {
    setBackColor(vbWindowBackground);
}

QString ListControl::list(int i) const {
    // A source is asked with the index as it came; the range check below is for the list's own
    // lines.
    if (source_) return source_->text(i);
    return i >= 0 && i < listCount() ? items_[i].text : QString();
}

QStringList ListControl::lines() const {
    QStringList out;
    if (source_) {
        for (int i = 0; i < source_->rowCount(); ++i) out << source_->text(i);
        return out;
    }
    for (const Item& it : items_) out << it.text;
    return out;
}

void ListControl::setSource(std::shared_ptr<const RowSource> source) {
    // Counted before anything changes, since the view must hear how many rows go: 10 lines
    // replaced by a source of 1000 are told as (0, 10, 1000).
    const int before = listCount();
    items_.clear();
    source_ = std::move(source);
    listIndex_ = -1;
    topIndex_ = 0;
    rowsChanged(0, before, listCount());
}

// Copies the source's lines into items_ before an edit, because the source is const and may be
// shared. The lines and their number stay the same, so the view is not told.
void ListControl::holdLines() {
    if (!source_) return;
    const int n = source_->rowCount();
    std::vector<Item> held;
    held.reserve(size_t(n));
    for (int i = 0; i < n; ++i) held.push_back(Item{source_->text(i), 0});
    // Let go only once the copy is complete, as the loop above still reads from it.
    source_.reset();
    items_ = std::move(held);
}

// Lines from a source carry no data and answer 0, as does an index out of range.
long ListControl::itemData(int i) const { return !source_ && i >= 0 && i < listCount() ? items_[i].data : 0; }

void ListControl::setItemData(int i, long data) {
    holdLines();
    if (i >= 0 && i < listCount()) items_[i].data = data;
}

void ListControl::addItem(const QString& text, int at) {
    holdLines();
    // A position out of range means the end. In a sorted list the position asked for is replaced
    // below.
    int pos = at < 0 || at > listCount() ? listCount() : at;
    // The search halves the list, so its lines must already be in this order. Equal ones go after
    // those present: "BETA" added to alpha, beta, gamma lands at 2.
    if (sorted_) {
        const auto before = [](const QString& t, const Item& item) {
            return QString::compare(t, item.text, Qt::CaseInsensitive) < 0;
        };
        // Lines that come in order go to the end: one comparison each.
        if (items_.empty() || !before(text, items_.back())) pos = listCount();
        else pos = int(std::upper_bound(items_.begin(), items_.end(), text, before) - items_.begin());
    }
    items_.insert(items_.begin() + pos, Item{text, 0});
    if (listIndex_ >= pos) ++listIndex_;
    newIndex_ = pos;
    rowsChanged(pos, 0, 1);
}

void ListControl::addItems(const QStringList& texts) {
    UpdateBatch batch(*this);
    holdLines();
    const size_t need = items_.size() + size_t(texts.size());
    // Reserving just what is needed would make many small calls copy the whole list each time. At
    // least doubling avoids that: 1000 lines in a full list plus 10 reserve 2000.
    if (need > items_.capacity()) items_.reserve(std::max(need, 2 * items_.capacity()));
    for (const QString& t : texts) addItem(t);
}

void ListControl::removeItem(int i) {
    if (i < 0 || i >= listCount()) return;
    holdLines();
    items_.erase(items_.begin() + i);
    // The selection goes with its line, without a click; a selection further down moves up by one
    // to stay on its own line.
    if (listIndex_ == i) listIndex_ = -1;
    else if (listIndex_ > i) --listIndex_;
    rowsChanged(i, 1, 0);
}

void ListControl::clear() {
    const int n = listCount();
    items_.clear();
    source_.reset();
    listIndex_ = -1;
    topIndex_ = 0;
    rowsChanged(0, n, 0);
}

// Selects without raising onClick, which setListIndex() does.
void ListControl::selectLine(int i) {
    listIndex_ = i >= 0 && i < listCount() ? i : -1;
    refresh();
}

ListControl& ListControl::setListIndex(int i) {
    // An index out of range clears the selection. That is a change like any other and raises the
    // click too, unless nothing was selected.
    if (i < -1 || i >= listCount()) i = -1;
    if (i == listIndex_) return *this;
    listIndex_ = i;
    refresh();
    raise(onClick);
    return *this;
}

void ListControl::setTopIndex(int i) {
    // The inner maximum keeps the upper limit at 0 for an empty list, as std::clamp needs it not
    // to be below the lower one.
    topIndex_ = std::clamp(i, 0, std::max(0, listCount() - 1));
    refresh();
}

// The first line equal to the text, upper and lower case told apart, or -1.
int ListControl::findLine(const QString& text) const {
    for (int i = 0; i < listCount(); ++i)
        if (list(i) == text) return i;
    return -1;
}

bool ListControl::moveSelection(int keyCode) {
    // An empty list still uses the movement keys up, testing them as one run of codes from
    // vbKeyPageUp to vbKeyDown.
    if (listCount() == 0) return keyCode >= vbKeyPageUp && keyCode <= vbKeyDown;
    // A page is one line less than fits: a height of 1950 gives 10 - 1 = 9. A very low list still
    // moves by 1.
    const int page = std::max(1, height() / 195 - 1);  // lines of a list in twips
    const int last = listCount() - 1;
    int i = listIndex_;
    switch (keyCode) {
    case vbKeyUp: i = std::max(0, i - 1); break;
    case vbKeyDown: i = std::min(last, i + 1); break;
    case vbKeyHome: i = 0; break;
    case vbKeyEnd: i = last; break;
    case vbKeyPageUp: i = std::max(0, i - page); break;
    case vbKeyPageDown: i = std::min(last, std::max(0, i) + page); break;
    default: return false;
    }
    setListIndex(i);
    return true;
}

ListBox::ListBox(Form& form, QString name, int index) : ListControl(form, Kind::ListBox, std::move(name), index) {}

bool ListBox::defaultKey(int keyCode, int shift) { return moveSelection(keyCode); }

ComboBox::ComboBox(Form& form, QString name, int index)
    : ListControl(form, Kind::ComboBox, std::move(name), index) {}

ComboBox& ComboBox::setStyle(int s) {
    style_ = s;
    refresh();
    return *this;
}

// A pure drop-down list has no text of its own: what it shows is the selected line.
QString ComboBox::text() const { return style_ == vbComboDropdownList ? list(listIndex_) : text_; }

ComboBox& ComboBox::setText(const QString& t) {
    if (style_ == vbComboDropdownList) {
        // Such a list can only show one of its lines, so a text that is not among them clears the
        // selection.
        setListIndex(findLine(t));
        return *this;
    }
    if (t == text_) return *this;
    text_ = t;
    refresh();
    raiseChange();
    return *this;
}

ComboBox& ComboBox::setListIndex(int i) {
    // Copied before the call below, whose click handler may already read the text. An index of -1
    // leaves the typed text alone.
    if (i >= 0 && i < listCount() && style_ != vbComboDropdownList) text_ = list(i);
    ListControl::setListIndex(i);
    return *this;
}

void ComboBox::selectLine(int i) {
    if (i >= 0 && i < listCount() && style_ != vbComboDropdownList) text_ = list(i);
    ListControl::selectLine(i);
}

bool ComboBox::defaultKey(int keyCode, int shift) {
    // Only these two move through the lines; Home, End and the page keys are left to the caller.
    if (keyCode == vbKeyUp || keyCode == vbKeyDown) return moveSelection(keyCode);
    return false;
}

bool ComboBox::defaultChar(int keyAscii) {
    if (style_ == vbComboDropdownList || keyAscii == 13 || keyAscii == 27) return true;
    // Typing works at the end of the text only: Backspace takes the last character off, others are
    // added after it.
    if (keyAscii == 8) setText(text_.left(text_.size() - 1));
    else if (typable(char32_t(keyAscii))) setText(text_ + QChar(keyAscii));
    return true;
}

// --- Menu, status bar ---------------------------------------------------

MenuItem::MenuItem(Form& form, QString name, int index) : Control(form, Kind::Menu, std::move(name), index) {}

MenuItem& MenuItem::setCaption(const QString& c) {
    caption_ = c;
    refresh();
    return *this;
}
MenuItem& MenuItem::setChecked(bool c) {
    checked_ = c;
    refresh();
    return *this;
}
MenuItem& MenuItem::setShortcut(int keyCode, int shift) {
    shortcutKey_ = keyCode;
    shortcutShift_ = shift;
    refresh();
    return *this;
}

StatusBar::StatusBar(Form& form, QString name, int index) : Control(form, Kind::StatusBar, std::move(name), index) {}

int StatusBar::addPanel(const QString& text, int width) {
    panels_.push_back(Panel{text, width});
    refresh();
    // Panels are numbered from 1, so the new count is also the new panel's number, as panelText()
    // and setPanelText() take it.
    return int(panels_.size());
}

QString StatusBar::panelText(int i) const {
    return i >= 1 && i <= panelCount() ? panels_[i - 1].text : QString();
}

StatusBar& StatusBar::setPanelText(int i, const QString& text) {
    if (i >= 1 && i <= panelCount()) {
        panels_[i - 1].text = text;
        refresh();
    }
    return *this;
}

// --- Grid -----------------------------------------------------------------

Grid::Grid(Form& form, QString name, int index) : Control(form, Kind::Grid, std::move(name), index) {
    setBackColor(vbWindowBackground);
    // The lines are made first, with as many cells as cols_ says; setCols() then brings them and
    // the column widths and alignments to size.
    setRows(2);
    setCols(2);
}

// Gives a reference into cells_, so the source's rows must be copied there first. The caller
// checks the range, tells the view of the change, and must not keep the reference once rows are
// added or removed.
QString& Grid::cell(int r, int c) {
    keepSourceRows(rows_);
    return cells_[r][c].text;
}

namespace {
// The row stands above the lowest 20 bits, which hold the column: row 2, column 3 gives 2097155.
// Keys stay distinct while columns are below 1048576.
qint64 cellKey(int r, int c) { return (qint64(r) << 20) | c; }
}  // namespace

// Rows below cells_.size() are the grid's own; those from there on are read from the source. This
// copies the latter, up to the limit given, and gives the source up. The caller then has to bring
// cells_ and rows_ into agreement if it asked for fewer rows than there are.
void Grid::keepSourceRows(int upTo) {
    if (!source_) return;
    // The local pointer keeps the source alive while its rows are read.
    const std::shared_ptr<const RowSource> source = std::move(source_);
    source_.reset();
    const int base = int(cells_.size());
    upTo = std::min(upTo, rows_);
    if (upTo > base) cells_.reserve(size_t(upTo));
    for (int r = base; r < upTo; ++r) {
        std::vector<Cell> line(cols_);
        for (int c = 0; c < cols_; ++c) {
            // A cell set over the source wins over what the source says. With one heading row,
            // grid row 2 is the source's row 1, hence r - base.
            if (const Cell* own = ownCell(r, c)) line[c] = *own;
            else line[c] = Cell{source->text(r - base, c), source->foreColor(r - base, c)};
        }
        cells_.push_back(std::move(line));
    }
    // Cleared only now, since the loop still looks cells up here; from now on they are in cells_.
    ownCells_.clear();
}

const Grid::Cell* Grid::ownCell(int r, int c) const {
    const auto it = ownCells_.find(cellKey(r, c));
    return it == ownCells_.end() ? nullptr : &it->second;
}

Grid& Grid::setSource(std::shared_ptr<const RowSource> source) {
    const int before = rows_;
    ownCells_.clear();
    source_.reset();
    // Only the fixed rows, the headings, survive a new source. cells_.size() then marks where the
    // source's rows begin.
    cells_.resize(size_t(std::min(fixedRows_, rows_)), std::vector<Cell>(cols_));
    source_ = std::move(source);
    rows_ = int(cells_.size()) + (source_ ? std::max(0, source_->rowCount()) : 0);
    // The current row is brought back inside the grid without raising onRowColChange.
    row_ = std::min(row_, std::max(0, rows_ - 1));
    rowSel_ = std::min(rowSel_, std::max(0, rows_ - 1));
    const int first = int(cells_.size());
    // Three rows, one of them fixed, and a source of 100 are told as (1, 2, 100): the heading is
    // left alone.
    rowsChanged(first, before - first, rows_ - first);
    refresh();
    return *this;
}

Grid& Grid::sourceRowsChanged(int first, int count) {
    if (!source_) return *this;
    const int base = int(cells_.size());
    // The caller counts from the source's first row, and base turns that into grid rows: with one
    // heading, 5 rows from 10 on are grid rows 11 to 15. The row count is not read again, so a
    // source that grew or shrank needs setSource().
    const int from = std::max(0, first) + base, to = std::min(rows_, first + count + base);
    for (int r = from; r < to; ++r)
        for (int c = 0; c < cols_; ++c) cellChanged(r, c);
    return *this;
}

Grid& Grid::setRows(int r) {
    const int before = rows_;
    // Runs while rows_ is still the old count, which bounds the copying. Passing the new count
    // avoids reading rows that are about to be cut off.
    keepSourceRows(std::max(0, r));
    rows_ = std::max(0, r);
    cells_.resize(rows_, std::vector<Cell>(cols_));
    row_ = std::min(row_, std::max(0, rows_ - 1));
    rowSel_ = std::min(rowSel_, std::max(0, rows_ - 1));
    // Told as a change at the end, so the rows kept are not replaced: going from 5 rows to 3 sends
    // (3, 2, 0).
    if (rows_ > before) rowsChanged(before, 0, rows_ - before);
    else if (rows_ < before) rowsChanged(rows_, before - rows_, 0);
    refresh();
    return *this;
}

Grid& Grid::setCols(int c) {
    cols_ = std::max(0, c);
    // Texts in columns that remain are kept, those cut off are lost. New columns below get a width
    // of 1200 twips and left alignment.
    for (auto& line : cells_) line.resize(cols_);
    colWidths_.resize(cols_, 1200);
    colAlign_.resize(cols_, vbLeftJustify);
    col_ = std::min(col_, std::max(0, cols_ - 1));
    colSel_ = std::min(colSel_, std::max(0, cols_ - 1));
    refresh();
    return *this;
}

Grid& Grid::setFixedRows(int r) {
    // setSource() ties the start of the source's rows to the number of fixed rows. When that
    // number really changes, the rows are copied first; setting the same one keeps the source.
    if (std::clamp(r, 0, rows_) != fixedRows_) keepSourceRows(rows_);
    fixedRows_ = std::clamp(r, 0, rows_);
    refresh();
    return *this;
}

Grid& Grid::setFixedCols(int c) {
    fixedCols_ = std::clamp(c, 0, cols_);
    refresh();
    return *this;
}

QString Grid::textMatrix(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return QString();
    // Looked up in order: the grid's own rows, then single cells set over the source, then the
    // source itself.
    const int base = int(cells_.size());
    if (row < base) return cells_[row][col].text;
    if (const Cell* own = ownCell(row, col)) return own->text;
    return source_ ? source_->text(row - base, col) : QString();
}

Grid& Grid::setTextMatrix(int row, int col, const QString& text) {
    if (row >= 0 && row < rows_ && col >= 0 && col < cols_) {
        // The source is const, so a text for one of its rows goes to ownCells_ and the other rows
        // need no copying.
        if (row < int(cells_.size())) {
            cells_[row][col].text = text;
        } else {
            auto [it, made] = ownCells_.try_emplace(cellKey(row, col));
            if (made) it->second.foreColor = cellForeColor(row, col);
            it->second.text = text;
        }
        cellChanged(row, col);
    }
    return *this;
}

int Grid::cellForeColor(int row, int col) const {
    // -1 stands for no colour of its own, and also answers for a cell outside the grid.
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return -1;
    const int base = int(cells_.size());
    if (row < base) return cells_[row][col].foreColor;
    if (const Cell* own = ownCell(row, col)) return own->foreColor;
    return source_ ? source_->foreColor(row - base, col) : -1;
}

Grid& Grid::setCellForeColor(int row, int col, int bgr) {
    // A cell that already has the colour is left alone, so painting the same colours again costs
    // the view nothing.
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_ || cellForeColor(row, col) == bgr) return *this;
    if (row < int(cells_.size())) {
        cells_[row][col].foreColor = bgr;
    } else {
        auto [it, made] = ownCells_.try_emplace(cellKey(row, col));
        if (made) it->second.text = textMatrix(row, col);
        it->second.foreColor = bgr;
    }
    cellChanged(row, col);
    return *this;
}

int Grid::colWidth(int col) const { return col >= 0 && col < cols_ ? colWidths_[col] : 0; }
Grid& Grid::setColWidth(int col, int twips) {
    if (col >= 0 && col < cols_) colWidths_[col] = twips;
    refresh();
    return *this;
}
int Grid::colAlignment(int col) const { return col >= 0 && col < cols_ ? colAlign_[col] : 0; }
Grid& Grid::setColAlignment(int col, int a) {
    if (col >= 0 && col < cols_) colAlign_[col] = a;
    refresh();
    return *this;
}

Grid& Grid::setRow(int r) {
    r = std::clamp(r, 0, std::max(0, rows_ - 1));
    // Moving the current row closes a selection of several rows; setRowSel() is to be called after
    // it, not before.
    rowSel_ = r;
    // The event is raised only when the row really changes, so a handler may set the same row
    // again without calling itself.
    if (r != row_) {
        row_ = r;
        refresh();
        raise(onRowColChange);
    }
    return *this;
}

Grid& Grid::setCol(int c) {
    c = std::clamp(c, 0, std::max(0, cols_ - 1));
    colSel_ = c;
    if (c != col_) {
        col_ = c;
        refresh();
        raise(onRowColChange);
    }
    return *this;
}

Grid& Grid::setRowSel(int r) {
    // Moves the far end of the selection only: the current row stays and no event is raised.
    rowSel_ = std::clamp(r, 0, std::max(0, rows_ - 1));
    refresh();
    return *this;
}
Grid& Grid::setColSel(int c) {
    colSel_ = std::clamp(c, 0, std::max(0, cols_ - 1));
    refresh();
    return *this;
}
Grid& Grid::setTopRow(int r) {
    // A fixed row cannot be the top one. The inner maximum keeps the limits in order when there is
    // nothing but fixed rows: with 1 row, fixed, both are 1.
    topRow_ = std::clamp(r, fixedRows_, std::max(fixedRows_, rows_ - 1));
    refresh();
    return *this;
}
Grid& Grid::setEditable(bool e) {
    editable_ = e;
    return *this;
}

Grid& Grid::setElideMiddle(bool e) {
    elideMiddle_ = e;
    refresh();
    return *this;
}

Grid& Grid::setSelectsRows(bool rows) {
    selectsRows_ = rows;
    refresh();
    return *this;
}

Grid& Grid::addRow(const QStringList& values) {
    // Once the source's rows are copied, cells_ has rows_ lines, so the one appended below is row
    // rows_ - 1. Values beyond the last column are dropped, and missing ones stay empty.
    keepSourceRows(rows_);
    std::vector<Cell> line(cols_);
    for (int c = 0; c < cols_ && c < values.size(); ++c) line[c].text = values[c];
    cells_.push_back(std::move(line));
    ++rows_;
    rowsChanged(rows_ - 1, 0, 1);
    return *this;
}

void Grid::removeRow(int r) {
    // Fixed rows cannot be removed. Checked before the copying, so a refused call keeps the
    // source.
    if (r < fixedRows_ || r >= rows_) return;
    keepSourceRows(rows_);
    cells_.erase(cells_.begin() + r);
    --rows_;
    // The number stays, so the current row becomes the one that followed the removed row, or the
    // new last row. onRowColChange is not raised.
    row_ = std::min(row_, std::max(0, rows_ - 1));
    rowSel_ = row_;
    rowsChanged(r, 1, 0);
    refresh();
}

Grid& Grid::setRowHeight(int twips) {
    // At least 1, because cellAt() divides by it.
    rowHeight_ = std::max(1, twips);
    refresh();
    return *this;
}

// The view knows where it drew the rows (it may have scrolled); without one
// the rows stand rowHeight apart, the fixed ones first, then from topRow on.
bool Grid::cellAt(int x, int y, int& row, int& col) const {
    row = col = -1;
    if (view() && view()->gridCellAt(x, y, row, col)) return true;
    if (y >= 0) {
        const int line = y / rowHeight_;
        const int r = line < fixedRows_ ? line : topRow_ + line - fixedRows_;
        // Below the last row the answer stays -1.
        if (r < rows_) row = r;
    }
    int left = 0;
    // The widths are added up from column 0 until one reaches past x. To the left of the grid or
    // beyond its last column, col stays -1.
    for (int c = 0; c < cols_ && x >= 0; ++c) {
        if (x < left + colWidths_[c]) {
            col = c;
            break;
        }
        left += colWidths_[c];
    }
    // A miss is told by -1 in row or col, not by this result.
    return true;
}

int Grid::rowAt(int x, int y) const {
    int r, c;
    cellAt(x, y, r, c);
    return r;
}

int Grid::colAt(int x, int y) const {
    int r, c;
    cellAt(x, y, r, c);
    return c;
}

bool Grid::defaultKey(int keyCode, int shift) {
    // One row less than fits at 240 twips each: a height of 2400 gives 9, and a very low grid
    // still moves by 1.
    const int page = std::max(1, height() / 240 - 1);
    switch (keyCode) {
    // Upwards and to the left the keys stop at the fixed cells, which setRow() and setCol() would
    // let through; at the other end their own limits are enough.
    case vbKeyUp: setRow(std::max(fixedRows_, row_ - 1)); return true;
    case vbKeyDown: setRow(row_ + 1); return true;
    case vbKeyLeft: setCol(std::max(fixedCols_, col_ - 1)); return true;
    case vbKeyRight: setCol(col_ + 1); return true;
    // With Ctrl, the first and the last cell of the grid, as in any grid.
    case vbKeyHome:
        // Row and column are set apart, and each raises onRowColChange if it moved, so one key may
        // raise it twice.
        if (shift & vbCtrlMask) setRow(fixedRows_);
        setCol(fixedCols_);
        return true;
    case vbKeyEnd:
        if (shift & vbCtrlMask) setRow(rows_ - 1);
        setCol(cols_ - 1);
        return true;
    case vbKeyPageUp: setRow(std::max(fixedRows_, row_ - page)); return true;
    case vbKeyPageDown: setRow(row_ + page); return true;
    default: return false;
    }
}

bool Grid::defaultChar(int keyAscii) {
    // Characters for a grid that is not editable, or for a fixed cell, are used up without effect.
    // This is also the range check that cell() relies on.
    if (!editable_ || row_ < fixedRows_ || col_ < fixedCols_ || row_ >= rows_ || col_ >= cols_) return true;
    // Copies the rows of a source into the grid, which gives the source up from the first
    // character on.
    QString& c = cell(row_, col_);
    if (keyAscii == 8) c.chop(1);
    else if (typable(char32_t(keyAscii))) c += QChar(keyAscii);
    else return true;
    cellChanged(row_, col_);
    // Both events come at every character, not when the cell is left, and only after the text is
    // stored and the view told.
    raiseChange();
    if (onAfterEdit) onAfterEdit(row_, col_);
    return true;
}

// --- Date field -----------------------------------------------------------

DateField::DateField(Form& form, QString name, int index) : Control(form, Kind::DateField, std::move(name), index) {
    setBackColor(vbWindowBackground);
}

DateField& DateField::setValue(const QDate& d) {
    // An invalid date means no date and is taken only where that is allowed; otherwise the old
    // value stands in for it, and the next line ends the call without an event.
    const QDate v = d.isValid() || allowNone_ ? d : value_;
    if (v == value_) return *this;
    value_ = v;
    refresh();
    raiseChange();
    return *this;
}

DateField& DateField::setAllowNone(bool a) {
    allowNone_ = a;
    refresh();
    return *this;
}

bool DateField::defaultKey(int keyCode, int shift) {
    if (keyCode != vbKeyUp && keyCode != vbKeyDown) return false;
    // Up is the next day, Down the one before, across months too: Up on 31 January gives 1
    // February. An empty field stays empty but uses the key.
    if (value_.isValid()) setValue(value_.addDays(keyCode == vbKeyUp ? 1 : -1));
    return true;
}

}  // namespace vk::ui

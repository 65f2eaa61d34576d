#pragma once
// The controls of a form as plain objects: their properties, their events
// (std::function members the screen assigns), and what they do by themselves
// with a key or a click that no handler took. The order in which events are
// raised lives in Form, not here. A back-end may attach a view that mirrors
// the control on screen; every property change tells the view.
#include "platform/ui/row_source.h"
#include "platform/ui/screen.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vk::ui {

class Form;

enum class Kind {
    TextBox, Label, CommandButton, CheckBox, OptionButton, Frame, PictureBox,
    ListBox, ComboBox, Menu, StatusBar, Grid, DateField, TextEditor,
};

enum Alignment : int { vbLeftJustify = 0, vbRightJustify = 1, vbCenter = 2 };

// What a back-end hangs on a control to draw it; sync() re-reads every
// property but the rows of a list, combo or grid, which come one change at a
// time so that a long list costs the view only the rows that changed.
class ControlView {
public:
    virtual ~ControlView() = default;
    virtual void sync() = 0;
    // The rows [first, first + removed) the view shows gave way to the
    // control's rows [first, first + inserted): the rows before first are as
    // they were, those after only moved. Also takes the selection.
    virtual void rowsReplaced(int first, int removed, int inserted) = 0;
    // One cell of a grid has new text.
    virtual void cellChanged(int row, int col) = 0;
    // The cell of a grid under a point (twips inside the control), as drawn;
    // false when the view cannot tell, and the control works it out itself.
    virtual bool gridCellAt(int x, int y, int& row, int& col) const { return false; }
};

class Control {
public:
    Control(Form& form, Kind kind, QString name, int index);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Kind kind() const { return kind_; }
    Form& form() const { return form_; }
    const QString& name() const { return name_; }
    int index() const { return index_; }  // place in a control array; -1 when none
    QString displayName() const;          // "cmdRt(2)" or "CodTab"

    // The frame or picture box that holds the control (none: the form).
    Control* container() const { return container_; }
    Control& setContainer(Control* container);

    // Position and size in twips, relative to the container.
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Control& move(int left, int top, int width = -1, int height = -1);

    bool visible() const { return visible_; }
    Control& setVisible(bool v);
    bool enabled() const { return enabled_; }
    Control& setEnabled(bool e);
    bool tabStop() const { return tabStop_; }
    Control& setTabStop(bool t);
    int tabIndex() const { return tabIndex_; }
    bool causesValidation() const { return causesValidation_; }
    Control& setCausesValidation(bool c) { causesValidation_ = c; return *this; }
    int foreColor() const { return foreColor_; }
    Control& setForeColor(int bgr);
    int backColor() const { return backColor_; }
    Control& setBackColor(int bgr);
    const Font& font() const { return font_; }
    Control& setFont(const Font& f);
    // Drawn behind the other controls of its container, as a box that only
    // frames others is.
    bool behind() const { return behind_; }
    Control& sendToBack();
    QString tag;
    QString toolTip;

    // Whether the control can take the focus now: a kind that takes it,
    // visible and enabled up the container chain, on a loaded form.
    bool canFocus() const;
    bool hasFocus() const;
    // Moves the focus here through the form (validate, lost focus, got focus).
    bool setFocus();

    // Events.
    std::function<void(int& keyCode, int shift)> onKeyDown;
    std::function<void(int& keyCode, int shift)> onKeyUp;
    std::function<void(int& keyAscii)> onKeyPress;
    std::function<void()> onChange;
    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;
    std::function<void(bool& cancel)> onValidate;
    std::function<void(int button, int shift, int x, int y)> onMouseDown;
    std::function<void(int button, int shift, int x, int y)> onMouseUp;
    std::function<void()> onClick;
    std::function<void()> onDblClick;

    // The back-end's mirror, if any.
    void setView(ControlView* view) { view_ = view; }
    ControlView* view() const { return view_; }

    // A batch of changes, such as the many rows of a list being filled: the
    // view hears of them once, when the outermost batch ends. Events are
    // raised as they would be without the batch. UpdateBatch brackets a block.
    void beginUpdate();
    void endUpdate();
    bool updating() const { return updateDepth_ > 0; }

    // What the control does with a key or a character nobody consumed; true
    // when it used it. Form calls these after the handlers.
    virtual bool defaultKey(int keyCode, int shift) { return false; }
    virtual bool defaultChar(int keyAscii) { return false; }
    // The effect of a mouse click on the control itself (toggle a check box,
    // select a list line), before the click event.
    virtual void defaultClick() {}
    // Whether this kind of control ever holds the focus (labels, frames and
    // menus do not).
    virtual bool takesFocusKind() const { return true; }

protected:
    void refresh();
    void raise(const std::function<void()>& event);
    void raiseChange() { raise(onChange); }
    // The rows the view shows of a list, combo or grid (0 for the others).
    virtual int viewRows() const { return 0; }
    // Rows [first, first + removed) gave way to [first, first + inserted);
    // cellChanged: one cell of a grid. Both tell the view now, or at the end
    // of the batch.
    void rowsChanged(int first, int removed, int inserted);
    void cellChanged(int row, int col);

private:
    friend class Form;
    Form& form_;
    Kind kind_;
    QString name_;
    int index_;
    Control* container_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 1215, height_ = 375;
    bool visible_ = true, enabled_ = true, tabStop_ = true, causesValidation_ = true, behind_ = false;
    int tabIndex_ = 0;
    int foreColor_ = vbWindowText, backColor_ = vbButtonFace;
    Font font_;
    ControlView* view_ = nullptr;
    // Held back during a batch: every row from heldFirst_ on may have
    // changed; the view still shows heldRows_ rows.
    int updateDepth_ = 0;
    int heldFirst_ = 0, heldRows_ = 0;
};

// Opens a batch of changes on a control for the life of the object.
class UpdateBatch {
public:
    explicit UpdateBatch(Control& control) : control_(control) { control_.beginUpdate(); }
    ~UpdateBatch() { control_.endUpdate(); }
    UpdateBatch(const UpdateBatch&) = delete;
    UpdateBatch& operator=(const UpdateBatch&) = delete;

private:
    Control& control_;
};

// A single-line text box (multi-line when asked). Setting the text raises
// change when it differs, as typing does.
class TextBox : public Control {
public:
    TextBox(Form& form, QString name, int index, Kind kind = Kind::TextBox);
    const QString& text() const { return text_; }
    TextBox& setText(const QString& text);
    int maxLength() const { return maxLength_; }  // 0: no limit
    TextBox& setMaxLength(int n);
    int selStart() const { return std::min(anchor_, caret_); }
    int selLength() const { return std::abs(caret_ - anchor_); }
    QString selText() const { return text_.mid(selStart(), selLength()); }
    TextBox& setSelStart(int start);   // collapses the selection there
    TextBox& setSelLength(int length); // from selStart, clipped to the text
    TextBox& setSelText(const QString& text);  // replaces the selection
    int caret() const { return caret_; }
    TextBox& setSelection(int anchor, int caret);  // for the back-end
    bool locked() const { return locked_; }
    TextBox& setLocked(bool l);
    int alignment() const { return alignment_; }
    TextBox& setAlignment(int a);
    bool multiLine() const { return multiLine_; }
    TextBox& setMultiLine(bool m);
    QChar passwordChar() const { return passwordChar_; }
    TextBox& setPasswordChar(QChar c);

    // Pasted (or input-method) text is typed: every character that a field
    // can hold goes through the form's key-press filters as a typed one
    // would, so the field's key class and width apply to it.
    void paste(const QString& text);

    // Besides typing: Backspace, Delete, Home, End, the arrows (with Shift
    // they select), Ctrl+A selects all, Ctrl+C/X/V and Ctrl+Insert,
    // Shift+Delete, Shift+Insert copy, cut and paste.
    bool defaultKey(int keyCode, int shift) override;
    bool defaultChar(int keyAscii) override;

private:
    void insert(const QString& s);
    void cut();
    QString text_;
    int maxLength_ = 0;
    int anchor_ = 0, caret_ = 0;
    bool locked_ = false, multiLine_ = false;
    int alignment_ = vbLeftJustify;
    QChar passwordChar_;
};

// The plain-text editor that stands for the rich-text boxes: multi-line,
// fixed pitch; its Qt widget moves the caret by itself.
class TextEditor : public TextBox {
public:
    TextEditor(Form& form, QString name, int index);
    bool defaultKey(int keyCode, int shift) override;

    // Runs of the text drawn at a size of their own (the small print of a
    // preview), by their positions in the text as it stands when they are
    // set; the text itself stays plain, and the font's size changes the rest.
    struct SizedSpan {
        int start = 0;   // first character
        int length = 0;
        double size = 0;  // points
    };
    TextEditor& setSizedSpans(std::vector<SizedSpan> spans);
    const std::vector<SizedSpan>& sizedSpans() const { return spans_; }
    // The size a character is drawn at: its span's, or the editor's font size.
    double sizeAt(int position) const;
    // Changes with every new set of spans, so that a view applies each once.
    int spansVersion() const { return spansVersion_; }

private:
    std::vector<SizedSpan> spans_;
    int spansVersion_ = 0;
};

class Label : public Control {
public:
    Label(Form& form, QString name, int index);
    const QString& caption() const { return caption_; }
    Label& setCaption(const QString& c);
    int alignment() const { return alignment_; }
    Label& setAlignment(int a);
    bool opaque() const { return opaque_; }  // back style 1
    Label& setOpaque(bool o);
    bool wordWrap() const { return wordWrap_; }
    Label& setWordWrap(bool w);
    bool takesFocusKind() const override { return false; }

private:
    QString caption_;
    int alignment_ = vbLeftJustify;
    bool opaque_ = true, wordWrap_ = false;
};

class CommandButton : public Control {
public:
    CommandButton(Form& form, QString name, int index);
    const QString& caption() const { return caption_; }
    CommandButton& setCaption(const QString& c);
    QChar accessKey() const;
    bool isDefault() const { return default_; }   // Enter presses it
    CommandButton& setDefault(bool d);
    bool isCancel() const { return cancel_; }     // Esc presses it
    CommandButton& setCancel(bool c);
    bool defaultChar(int keyAscii) override;      // Enter and Space press the button

private:
    QString caption_;
    bool default_ = false, cancel_ = false;
};

enum CheckValue : int { vbUnchecked = 0, vbChecked = 1, vbGrayed = 2 };

// Setting the value raises click, as a click does.
class CheckBox : public Control {
public:
    CheckBox(Form& form, QString name, int index);
    const QString& caption() const { return caption_; }
    CheckBox& setCaption(const QString& c);
    QChar accessKey() const;
    int value() const { return value_; }
    CheckBox& setValue(int v);
    bool defaultChar(int keyAscii) override;  // Space toggles
    void defaultClick() override;

private:
    QString caption_;
    int value_ = vbUnchecked;
};

// Turning one on turns off the others in the same container.
class OptionButton : public Control {
public:
    OptionButton(Form& form, QString name, int index);
    const QString& caption() const { return caption_; }
    OptionButton& setCaption(const QString& c);
    QChar accessKey() const;
    bool value() const { return value_; }
    OptionButton& setValue(bool v);
    void defaultClick() override;
    bool defaultChar(int keyAscii) override;  // Space chooses it
    // An arrow goes to the next option of the group (Down, Right) or the one
    // before (Up, Left), round the group, and chooses it as a click would.
    bool defaultKey(int keyCode, int shift) override;

private:
    QString caption_;
    bool value_ = false;
};

// Containers: the frame has a caption, the picture box only a background.
class Frame : public Control {
public:
    Frame(Form& form, QString name, int index, Kind kind = Kind::Frame);
    const QString& caption() const { return caption_; }
    Frame& setCaption(const QString& c);
    bool takesFocusKind() const override { return false; }

private:
    QString caption_;
};

class PictureBox : public Frame {
public:
    PictureBox(Form& form, QString name, int index) : Frame(form, std::move(name), index, Kind::PictureBox) {}
};

// The lines of a list or combo box; a sorted list keeps its lines in order
// without regard to letter case, and tells where each added line went.
class ListControl : public Control {
public:
    ListControl(Form& form, Kind kind, QString name, int index);
    int listCount() const { return source_ ? source_->rowCount() : int(items_.size()); }
    QString list(int i) const;
    // The lines come from the source, read as they are shown or asked for
    // (in the source's order, which a sorted list takes as its own); the
    // selection goes. Adding or removing a line first copies the source's
    // lines into the list, which then holds them as if added.
    void setSource(std::shared_ptr<const RowSource> source);
    const RowSource* source() const { return source_.get(); }
    QStringList lines() const;
    long itemData(int i) const;
    void setItemData(int i, long data);
    void addItem(const QString& text, int at = -1);
    // Adds the lines in order, each as addItem would (a sorted list places
    // each one), in one batch; NewIndex is the last line's place.
    void addItems(const QStringList& texts);
    void removeItem(int i);
    void clear();
    int newIndex() const { return newIndex_; }
    bool sorted() const { return sorted_; }
    ListControl& setSorted(bool s) { sorted_ = s; return *this; }
    // -1: nothing selected. Setting it raises click when it changes.
    int listIndex() const { return listIndex_; }
    virtual ListControl& setListIndex(int i);
    // Selects a line without the click event: the mouse's part of a click,
    // whose click event follows from Form.
    virtual void selectLine(int i);
    int topIndex() const { return topIndex_; }
    void setTopIndex(int i);
    int findLine(const QString& text) const;  // exact text; -1 when absent

protected:
    bool moveSelection(int keyCode);
    int viewRows() const override { return listCount(); }
    struct Item {
        QString text;
        long data = 0;
    };
    void holdLines();  // a source's lines become the list's own
    std::vector<Item> items_;
    std::shared_ptr<const RowSource> source_;
    int listIndex_ = -1, topIndex_ = 0, newIndex_ = -1;
    bool sorted_ = false;
};

class ListBox : public ListControl {
public:
    ListBox(Form& form, QString name, int index);
    bool defaultKey(int keyCode, int shift) override;
};

enum ComboStyle : int { vbComboDropdown = 0, vbComboDropdownList = 2 };

// A drop-down list; in the editable style its text is typed like a text box.
class ComboBox : public ListControl {
public:
    ComboBox(Form& form, QString name, int index);
    int style() const { return style_; }
    ComboBox& setStyle(int s);
    QString text() const;
    ComboBox& setText(const QString& t);  // editable style: raises change
    ComboBox& setListIndex(int i) override;
    void selectLine(int i) override;
    bool defaultKey(int keyCode, int shift) override;
    bool defaultChar(int keyAscii) override;

private:
    int style_ = vbComboDropdown;
    QString text_;
};

// A menu entry: top-level entries make the menu bar, the others hang below
// their parent. A shortcut (key code and shift mask) clicks it from anywhere.
class MenuItem : public Control {
public:
    MenuItem(Form& form, QString name, int index);
    const QString& caption() const { return caption_; }  // "-" is a separator
    MenuItem& setCaption(const QString& c);
    bool checked() const { return checked_; }
    MenuItem& setChecked(bool c);
    MenuItem* parentMenu() const { return parent_; }
    const std::vector<MenuItem*>& items() const { return items_; }
    MenuItem& setShortcut(int keyCode, int shift);
    int shortcutKey() const { return shortcutKey_; }
    int shortcutShift() const { return shortcutShift_; }
    bool takesFocusKind() const override { return false; }

private:
    friend class Form;
    QString caption_;
    bool checked_ = false;
    MenuItem* parent_ = nullptr;
    std::vector<MenuItem*> items_;
    int shortcutKey_ = 0, shortcutShift_ = 0;
};

// The status bar at the bottom of the form: its panels hold the key hints
// and the counts.
class StatusBar : public Control {
public:
    StatusBar(Form& form, QString name, int index);
    struct Panel {
        QString text;
        int width = 1440;  // twips
        int alignment = vbLeftJustify;
    };
    int panelCount() const { return int(panels_.size()); }
    int addPanel(const QString& text = QString(), int width = 1440);
    QString panelText(int i) const;  // panels count from 1, as the screens number them
    StatusBar& setPanelText(int i, const QString& text);
    const std::vector<Panel>& panels() const { return panels_; }
    bool takesFocusKind() const override { return false; }

private:
    std::vector<Panel> panels_;
};

// The one grid of the system: lists with fixed header rows and, where a
// screen edits, typed cells. Rows and columns count from 0, fixed ones first.
class Grid : public Control {
public:
    Grid(Form& form, QString name, int index);
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    Grid& setRows(int r);
    Grid& setCols(int c);
    int fixedRows() const { return fixedRows_; }
    int fixedCols() const { return fixedCols_; }
    Grid& setFixedRows(int r);
    Grid& setFixedCols(int c);
    QString textMatrix(int row, int col) const;
    Grid& setTextMatrix(int row, int col, const QString& text);
    int colWidth(int col) const;
    Grid& setColWidth(int col, int twips);
    int colAlignment(int col) const;
    Grid& setColAlignment(int col, int a);
    // The current cell; moving it raises rowColChange. The selection runs
    // from the current cell to (rowSel, colSel).
    int row() const { return row_; }
    int col() const { return col_; }
    Grid& setRow(int r);
    Grid& setCol(int c);
    int rowSel() const { return rowSel_; }
    int colSel() const { return colSel_; }
    Grid& setRowSel(int r);
    Grid& setColSel(int c);
    int topRow() const { return topRow_; }
    Grid& setTopRow(int r);
    bool editable() const { return editable_; }
    Grid& setEditable(bool e);
    // A text wider than its cell loses its middle rather than its end, so
    // that long texts sharing their opening words still differ on screen.
    bool elideMiddle() const { return elideMiddle_; }
    Grid& setElideMiddle(bool e);
    // Whole rows: a click or a key that moves the current cell highlights
    // its whole row; otherwise the cells from the current one to (rowSel,
    // colSel) show selected.
    bool selectsRows() const { return selectsRows_; }
    Grid& setSelectsRows(bool rows);
    Grid& addRow(const QStringList& cells);
    void removeRow(int r);
    // The rows below the fixed ones come from a source, asked for a cell
    // when it is read: a long result list is filled without a text per cell.
    // A cell set afterwards keeps its own text; changing the rows' number or
    // shape, or adding, removing or typing rows copies the source's rows
    // into the grid first. A null source empties the rows below the fixed.
    Grid& setSource(std::shared_ptr<const RowSource> source);
    // The source's rows [first, first + count) have other texts now (read
    // later than the grid first asked for them): drawn again, in place.
    Grid& sourceRowsChanged(int first, int count);
    const RowSource* source() const { return source_.get(); }
    // A cell's own text colour (BGR); -1, the grid's, unless set.
    int cellForeColor(int row, int col) const;
    Grid& setCellForeColor(int row, int col, int bgr);
    // The height of a row, and the row and column under a point of the grid
    // (twips inside it, as the mouse events give it); -1 when there is none.
    int rowHeight() const { return rowHeight_; }
    Grid& setRowHeight(int twips);
    int rowAt(int x, int y) const;
    int colAt(int x, int y) const;
    std::function<void()> onRowColChange;
    std::function<void(int row, int col)> onAfterEdit;

    bool defaultKey(int keyCode, int shift) override;
    bool defaultChar(int keyAscii) override;  // editable grid: types into the current cell

protected:
    int viewRows() const override { return rows_; }

private:
    struct Cell {
        QString text;
        int foreColor = -1;
    };
    QString& cell(int r, int c);
    bool cellAt(int x, int y, int& row, int& col) const;
    // Copies the source's rows before upTo into cells and lets the source go.
    void keepSourceRows(int upTo);
    const Cell* ownCell(int r, int c) const;
    int rows_ = 2, cols_ = 2, fixedRows_ = 1, fixedCols_ = 1;
    int rowHeight_ = 240;
    int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1, topRow_ = 1;
    bool editable_ = false;
    bool elideMiddle_ = false;
    bool selectsRows_ = false;
    std::vector<std::vector<Cell>> cells_;  // with a source: the fixed rows only
    std::shared_ptr<const RowSource> source_;
    // Cells of the source's rows set afterwards, by row * cols + col.
    std::unordered_map<qint64, Cell> ownCells_;
    std::vector<int> colWidths_, colAlign_;
};

// The date picker: a date, or none when the picker allows it. Setting a
// different date raises change; Up and Down move it by a day.
class DateField : public Control {
public:
    DateField(Form& form, QString name, int index);
    QDate value() const { return value_; }
    DateField& setValue(const QDate& d);
    bool allowNone() const { return allowNone_; }
    DateField& setAllowNone(bool a);
    bool defaultKey(int keyCode, int shift) override;

private:
    QDate value_ = QDate::currentDate();
    bool allowNone_ = false;
};

}  // namespace vk::ui

#include "platform/ui/qt_backend.h"
#include "platform/ui/after_paint.h"
#include "platform/ui/background.h"
#include "platform/ui/rows_model.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QTranslator>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QScreen>
#include <QItemSelectionModel>
#include <QTableView>
#include "platform/ui/rows_model.h"
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace vk::ui {

namespace {

// The blank Qt's line edit leaves between its frame and its text, per side.
constexpr int kLineEditMargin = 2;
// What a title bar takes besides its text: the window's icon and its
// buttons, with the window manager's margins.
constexpr int kTitleBarButtons = 140;

// The width a title bar needs to show `caption` whole: the caption in a bold
// face of the application's font, as title bars draw it, and the title bar's
// icon and buttons beside it.
int titleBarRoom(const QString& caption) {
    if (caption.isEmpty()) return 0;
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(caption) + kTitleBarButtons;
}

bool clickedByLayer(Kind k) {
    // Their whole click is the layer's: Qt must neither focus nor toggle them.
    return k == Kind::CommandButton || k == Kind::CheckBox || k == Kind::OptionButton || k == Kind::Label ||
           k == Kind::Frame || k == Kind::PictureBox || k == Kind::StatusBar;
}

int mouseButton(Qt::MouseButton b) {
    switch (b) {
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return vbLeftButton;
    }
}

Qt::Alignment qtAlign(int a) {
    switch (a) {
    case vbRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case vbCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

class QtFormView;

// The plain-text editor of a multi-line field: a paste from its own menu
// goes through the field, as a typed one does.
class FieldTextEdit : public QPlainTextEdit {
public:
    FieldTextEdit(TextBox& box, QWidget* parent) : QPlainTextEdit(parent), box_(box) { setAcceptDrops(false); }

protected:
    void insertFromMimeData(const QMimeData* source) override {
        if (source->hasText()) box_.paste(source->text());
    }

private:
    TextBox& box_;
};

// One control's widget, kept in step with the control both ways: sync()
// pushes the control's properties, the widget's own edits (mouse selection,
// a paste from its menu, a date picked in the calendar) come back quietly
// or as the control's change.
class QtControlView : public ControlView {
public:
    QtControlView(QtFormView& owner, Control& c, QWidget* parent);
    ~QtControlView() override {
        control.setView(nullptr);
        // The widget outlives us until its window is deleted; its signals
        // must not reach a control that may be gone by then, nor may its
        // view and headings (laid out or measured meanwhile) ask a control
        // gone for its rows: they drop the model that reads them.
        if (widget) {
            QObject::disconnect(widget, nullptr, widget, nullptr);
            if (auto* view = qobject_cast<QAbstractItemView*>(widget.data()); view && (gridModel_ || rows_)) {
                QObject::disconnect(view->selectionModel(), nullptr, widget, nullptr);
                view->setModel(nullptr);
            }
        }
        delete gridModel_;
        delete rows_;
    }
    void sync() override;
    void rowsReplaced(int first, int removed, int inserted) override;
    void cellChanged(int row, int col) override;
    bool gridCellAt(int x, int y, int& row, int& col) const override;
    // A point of an event on the control's widget `o`, as the layer counts
    // it: a grid's heading row shown as the view's header stands above the
    // rows, as if it were drawn in them.
    QPoint layerPoint(const QObject* o, QPoint p) const;
    void syncGeometry();
    void fitCaption();

    QtFormView& owner;
    Control& control;
    QPointer<QWidget> widget;
    bool syncing = false;

private:
    QWidget* create(QWidget* parent);
    int widgetRows() const;
    int controlRows() const;
    void replaceRows(int first, int removed, int inserted);
    QStringList linesOf(int first, int count) const;  // of a list or combo
    void syncSelection();
    QVariant gridData(int row, int col, int role) const;
    void restyleGrid();
    // The grid's one fixed row, its headings, drawn as the view's header, so
    // that it stays in view while the rows scroll; its own row is hidden.
    int headingHeight() const;
    void keepHeading();
    // The grid's rows, read from the control as they are painted.
    RowsModel* gridModel_ = nullptr;
    // The grid's looks as last drawn, to restyle only when they changed.
    int drawnFixedRows_ = -1, drawnFixedCols_ = -1;
    std::vector<int> drawnAlign_;
    RowsModel* rows_ = nullptr;  // a list box's lines, read as they are drawn
    // The control's font as last made into a Qt font, made again only when
    // the control's font changes.
    std::optional<Font> madeFont_;
    QFont qtFont_;
};

// Catches the events of a form's widgets before Qt acts on them.
class Bridge : public QObject {
public:
    explicit Bridge(QtFormView& v, QObject* parent) : QObject(parent), view(&v) {}
    bool eventFilter(QObject* o, QEvent* e) override;
    QtFormView* view;  // null once the form has gone
    std::map<QObject*, Control*> owners;
    // The press of a click that entered a field, held back so that the
    // field keeps the selection its entry made; it reaches the field only
    // when the pointer drags on from it.
    struct HeldPress {
        QPointer<QObject> on;
        QPointF local, global;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
    } held;
};

class QtFormView : public FormView {
public:
    explicit QtFormView(Form& f);
    ~QtFormView() override;
    void sync() override;
    void controlAdded(Control& c) override;
    void focusChanged() override;
    void buildMenus();
    QWidget* parentFor(const Control& c);
    void watch(QWidget* w, Control* c);
    void keepOnScreen();
    QSize clientPixels() const { return {pixelsX(form.scaleWidth()), pixelsY(form.scaleHeight())}; }

    Form& form;
    QPointer<QWidget> window;
    QWidget* client = nullptr;
    QMenuBar* menuBar = nullptr;
    Bridge* bridge = nullptr;
    std::vector<std::unique_ptr<QtControlView>> views;
    QEventLoop* modalLoop = nullptr;
    bool syncing = false;
};

QtControlView* viewOf(const Control& c) { return dynamic_cast<QtControlView*>(c.view()); }
QtFormView* viewOf(const Form& f) { return dynamic_cast<QtFormView*>(f.view()); }

// --- Form window ----------------------------------------------------------

QtFormView::QtFormView(Form& f) : form(f) {
    window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(f.name());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    bridge = new Bridge(*this, window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    client = new QWidget(window);
    client->setAutoFillBackground(true);
    layout->addWidget(client, 1);
    window->installEventFilter(bridge);
    client->installEventFilter(bridge);
    if (f.isModal()) window->setWindowModality(Qt::ApplicationModal);
    // A frame's widget before those of the controls inside it, whatever the
    // order the controls were added in, so that each finds its parent.
    std::set<const Control*> made;
    std::function<void(Control&)> make = [&](Control& c) {
        if (!made.insert(&c).second) return;
        if (c.container()) make(*c.container());
        controlAdded(c);
    };
    for (Control* c : f.controls()) make(*c);
    sync();
}

QtFormView::~QtFormView() {
    bridge->view = nullptr;
    views.clear();
    if (modalLoop) modalLoop->quit();
    if (window) {
        window->hide();
        window->deleteLater();  // we may be inside one of its own events
    }
}

bool fixedBorder(const Form& f) {
    const int b = f.borderStyle();
    return b == vbFixedSingle || b == vbFixedDialog || b == vbFixedToolWindow;
}

void QtFormView::sync() {
    if (!window) return;
    syncing = true;
    window->setWindowTitle(form.caption());
    Qt::WindowFlags flags = Qt::Window;
    if (form.borderStyle() == vbBSNone) flags |= Qt::FramelessWindowHint;
    else {
        flags |= Qt::WindowTitleHint;
        if (form.controlBox()) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (form.borderStyle() == vbSizable || form.borderStyle() == vbSizableToolWindow)
            flags |= Qt::WindowMinMaxButtonsHint;
        if (form.borderStyle() >= vbFixedToolWindow) flags |= Qt::Tool;
    }
    flags |= Qt::CustomizeWindowHint;
    if (window->windowFlags() != flags) window->setWindowFlags(flags);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, toQColor(form.backColor()));
    client->setPalette(pal);
    buildMenus();
    const int menuHeight = menuBar && menuBar->isVisible() ? menuBar->sizeHint().height() : 0;
    QPoint at(pixelsX(form.left()), pixelsY(form.top()));
    const QSize inside = clientPixels();
    if (fixedBorder(form) && form.windowState() == vbNormal) {
        // The operator cannot resize a form with a fixed border, so the
        // window manager offers no resizing and no maximising. A window
        // manager that puts its own buttons in every title bar leaves a
        // narrow form no room for its caption: the form is widened to show
        // its words, its controls staying where they are. The blanks a
        // caption is padded with to spread it over a wide title bar do not
        // widen a form.
        const int added = std::max(0, titleBarRoom(form.caption().simplified()) - inside.width());
        // A form placed by its right edge (a pop-up beside its editor's
        // corner) would then cross the screen's: what was added moves it
        // left instead, as far as the screen's left edge allows.
        if (const QScreen* screen = added > 0 ? window->screen() : nullptr) {
            const QRect area = screen->availableGeometry();
            const int past = at.x() + pixelsX(form.width()) + added - (area.right() + 1);
            at.rx() -= std::clamp(std::min(past, at.x() - area.left()), 0, added);
        }
        window->setFixedSize(inside.width() + added, inside.height() + menuHeight);
    } else {
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window->resize(inside.width(), inside.height() + menuHeight);
    }
    window->move(at);
    if (form.windowState() == vbMaximized) window->setWindowState(Qt::WindowMaximized);
    else if (form.windowState() == vbMinimized) window->setWindowState(Qt::WindowMinimized);
    else window->setWindowState(Qt::WindowNoState);
    window->setVisible(form.isVisible());
    syncing = false;
}

// The window manager's frame may be taller or wider than the title bar and
// borders a form's size counts on: a window whose frame would end past the
// screen's work area is moved back inside it (its left and top edges first
// when it is larger than the work area).
void QtFormView::keepOnScreen() {
    if (!window || !window->isVisible() || window->isMaximized() || window->isMinimized()) return;
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (area.contains(frame)) return;
    QPoint to = frame.topLeft();
    to.setX(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    to.setY(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    if (to != frame.topLeft()) window->move(to);
}

// The entries below `item` into `menu`, sub-menus included; `leaf` hooks up
// each entry that opens no sub-menu.
void fillMenu(QMenu* menu, MenuItem* item, const std::function<void(QAction*, MenuItem*)>& leaf) {
    for (MenuItem* sub : item->items()) {
        if (!sub->visible()) continue;
        if (sub->caption() == QLatin1String("-")) {
            menu->addSeparator();
        } else if (!sub->items().empty()) {
            QMenu* inner = menu->addMenu(sub->caption());
            inner->setEnabled(sub->enabled());
            fillMenu(inner, sub, leaf);
        } else {
            QAction* a = menu->addAction(sub->caption());
            a->setEnabled(sub->enabled());
            a->setCheckable(sub->checked());
            a->setChecked(sub->checked());
            leaf(a, sub);
        }
    }
}

void QtFormView::buildMenus() {
    const auto top = form.menuBar();
    if (top.empty()) {
        if (menuBar) menuBar->hide();
        return;
    }
    if (!menuBar) {
        menuBar = new QMenuBar(window);
        static_cast<QVBoxLayout*>(window->layout())->setMenuBar(menuBar);
    }
    menuBar->clear();
    QPointer<Bridge> b = bridge;
    const auto connect = [&](QAction* a, MenuItem* sub) {
        QObject::connect(a, &QAction::triggered, bridge, [b, sub] {
            if (b && b->view) b->view->form.clickMenu(*sub);
        });
    };
    for (MenuItem* m : top) {
        // An entry of the bar that opens no menu is a command of its own.
        if (m->items().empty()) {
            QAction* a = menuBar->addAction(m->caption());
            a->setEnabled(m->enabled());
            connect(a, m);
            continue;
        }
        QMenu* menu = menuBar->addMenu(m->caption());
        menu->setEnabled(m->enabled());
        fillMenu(menu, m, connect);
    }
    menuBar->show();
}

QWidget* QtFormView::parentFor(const Control& c) {
    if (c.container())
        if (QtControlView* v = viewOf(*c.container()); v && v->widget) return v->widget;
    return client;
}

void QtFormView::watch(QWidget* w, Control* c) {
    w->installEventFilter(bridge);
    bridge->owners[w] = c;
}

void QtFormView::controlAdded(Control& c) {
    if (c.kind() == Kind::Menu) {
        if (window) buildMenus();
        return;
    }
    views.push_back(std::make_unique<QtControlView>(*this, c, parentFor(c)));
}

void QtFormView::focusChanged() {
    if (!window || !window->isVisible()) return;
    Control* c = form.activeControl();
    QtControlView* v = c ? viewOf(*c) : nullptr;
    QWidget* w = v && v->widget ? v->widget.data() : window.data();
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) w = combo->lineEdit();
    // The focus moves from the keyboard in this program even when a click
    // asked for it: the style then marks the control that has it (a tick
    // box's, an option's, a button's or a grid's focus frame), as it does
    // after a Tab.
    window->setAttribute(Qt::WA_KeyboardFocusChange, true);
    if (!w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
    else w->update();
}

// --- Control widgets --------------------------------------------------------

QtControlView::QtControlView(QtFormView& o, Control& c, QWidget* parent) : owner(o), control(c) {
    widget = create(parent);
    widget->setObjectName(c.displayName());
    owner.watch(widget, &c);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget.data())) owner.watch(area->viewport(), &c);
    if (auto* t = qobject_cast<QTableView*>(widget.data())) {
        owner.watch(t->horizontalHeader(), &c);
        // A click on the headings lands on the header's own viewport.
        owner.watch(t->horizontalHeader()->viewport(), &c);
    }
    // The layer decides where the focus goes; a click never moves it by itself.
    widget->setFocusPolicy(c.takesFocusKind() ? Qt::TabFocus : Qt::NoFocus);
    c.setView(this);
    if (gridModel_) gridModel_->resetRows();
    rowsReplaced(0, 0, controlRows());  // the rows it already has
    sync();
}

QWidget* QtControlView::create(QWidget* parent) {
    Control* c = &control;
    auto guard = [this] { return !syncing; };
    switch (control.kind()) {
    case Kind::TextBox: {
        auto* tb = static_cast<TextBox*>(c);
        if (tb->multiLine()) {
            auto* e = new FieldTextEdit(*tb, parent);
            QObject::connect(e, &QPlainTextEdit::textChanged, e, [=] {
                if (guard() && e->toPlainText() != tb->text()) tb->setText(typableText(e->toPlainText(), true));
            });
            QObject::connect(e, &QPlainTextEdit::cursorPositionChanged, e, [=] {
                if (guard()) tb->setSelection(e->textCursor().anchor(), e->textCursor().position());
            });
            return e;
        }
        auto* e = new QLineEdit(parent);
        e->setAcceptDrops(false);  // a drop would skip the field's filters
        // The line's own edits (undo, a cut from its menu) come back; a
        // character no field may hold never does.
        QObject::connect(e, &QLineEdit::textEdited, e, [=](const QString& t) {
            if (!guard()) return;
            const int pos = e->cursorPosition();
            tb->setText(typableText(t, false));
            tb->setSelection(pos, pos);
            if (e->text() != tb->text()) e->setText(tb->text());
        });
        auto selection = [=] {
            if (!guard()) return;
            const int pos = e->cursorPosition();
            if (!e->hasSelectedText()) return void(tb->setSelection(pos, pos));
            const int start = e->selectionStart(), len = int(e->selectedText().size());
            tb->setSelection(pos == start ? start + len : start, pos);
        };
        QObject::connect(e, &QLineEdit::selectionChanged, e, selection);
        QObject::connect(e, &QLineEdit::cursorPositionChanged, e, selection);
        return e;
    }
    case Kind::TextEditor: {
        auto* tb = static_cast<TextBox*>(c);
        auto* e = new FieldTextEdit(*tb, parent);
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [=] {
            if (guard() && e->toPlainText() != tb->text()) tb->setText(typableText(e->toPlainText(), true));
        });
        QObject::connect(e, &QPlainTextEdit::cursorPositionChanged, e, [=] {
            if (guard()) tb->setSelection(e->textCursor().anchor(), e->textCursor().position());
        });
        return e;
    }
    case Kind::Label: return new QLabel(parent);
    case Kind::CommandButton: return new QPushButton(parent);
    case Kind::CheckBox: return new QCheckBox(parent);
    case Kind::OptionButton: {
        auto* r = new QRadioButton(parent);
        r->setAutoExclusive(false);  // the layer keeps the group
        return r;
    }
    case Kind::Frame: return new QGroupBox(parent);
    case Kind::PictureBox: {
        auto* f = new QFrame(parent);
        f->setFrameShape(QFrame::Box);
        f->setAutoFillBackground(true);
        return f;
    }
    case Kind::ListBox: {
        auto* lb = static_cast<ListControl*>(c);
        auto* l = new QListView(parent);
        // A list box's lines are single lines in one font, mostly made of
        // fixed-width columns: they share one size, so a long list is laid
        // out without measuring every line, and a line is read from the
        // control (or its source) only when it is drawn.
        l->setUniformItemSizes(true);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        rows_ = new RowsModel([lb] { return lb->listCount(); }, [] { return 1; },
                              [lb, l](int row, int, int role) {
                                  if (role == Qt::DisplayRole) return QVariant(lb->list(row));
                                  // Every line has the size of the first: the layout
                                  // measures one line and reads no other for it.
                                  if (role == Qt::SizeHintRole && row > 0)
                                      return QVariant(l->sizeHintForIndex(l->model()->index(0, 0)));
                                  return QVariant();
                              },
                              l);
        l->setModel(rows_);
        QObject::connect(l->selectionModel(), &QItemSelectionModel::currentRowChanged, l,
                         [=](const QModelIndex& current, const QModelIndex&) {
                             if (guard()) lb->selectLine(current.isValid() ? current.row() : -1);
                         });
        return l;
    }
    case Kind::ComboBox: {
        auto* cb = static_cast<ComboBox*>(c);
        auto* q = new QComboBox(parent);
        // A line picked from the open list is a click on that line.
        QObject::connect(q, &QComboBox::activated, q, [=](int row) {
            if (guard()) cb->setListIndex(row);
        });
        return q;
    }
    case Kind::StatusBar: {
        auto* w = new QFrame(parent);
        auto* lay = new QHBoxLayout(w);
        lay->setContentsMargins(2, 1, 2, 1);
        lay->setSpacing(2);
        return w;
    }
    case Kind::Grid: {
        auto* g = static_cast<Grid*>(c);
        auto* t = new QTableView(parent);
        gridModel_ = new RowsModel([g] { return g->rows(); }, [g] { return g->cols(); },
                                   [this](int r, int col, int role) { return gridData(r, col, role); }, t);
        t->setModel(gridModel_);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);  // typing goes through the layer
        t->horizontalHeader()->hide();
        // The headings are the layer's: the header neither sorts, nor selects,
        // nor lets its columns be dragged wider.
        t->horizontalHeader()->setSectionsClickable(false);
        t->horizontalHeader()->setHighlightSections(false);
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        gridModel_->setHeading([this](int col, int role) { return gridData(0, col, role); });
        t->verticalHeader()->hide();
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setWordWrap(false);
        QObject::connect(t->selectionModel(), &QItemSelectionModel::currentChanged, t,
                         [=](const QModelIndex& now, const QModelIndex&) {
                             if (!guard() || !now.isValid()) return;
                             g->setRow(now.row());
                             g->setCol(now.column());
                         });
        return t;
    }
    case Kind::DateField: {
        auto* d = static_cast<DateField*>(c);
        auto* e = new QDateEdit(parent);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
        QObject::connect(e, &QDateEdit::dateChanged, e, [=](const QDate& date) {
            if (guard()) d->setValue(date);
        });
        return e;
    }
    case Kind::Menu: break;
    }
    return new QWidget(parent);
}

void QtControlView::syncGeometry() {
    if (!widget) return;
    if (control.kind() == Kind::StatusBar) {
        // Docked at the bottom of the client area: its size as laid out once
        // the window is up, the form's own before (a window shown again is
        // laid out only after this runs).
        const int h = pixelsY(control.height());
        const QSize inside = owner.client->isVisible() ? owner.client->size() : owner.clientPixels();
        widget->setGeometry(0, inside.height() - h, inside.width(), h);
        return;
    }
    widget->setGeometry(pixelsX(control.left()), pixelsY(control.top()), pixelsX(control.width()),
                        pixelsY(control.height()));
}

// --- Rows of lists, combos and grids ---------------------------------------

int QtControlView::widgetRows() const {
    if (rows_) return rows_->rowCount();
    if (auto* q = qobject_cast<QComboBox*>(widget.data())) return q->count();
    if (gridModel_) return gridModel_->rowCount();
    return 0;
}

int QtControlView::controlRows() const {
    if (auto* l = dynamic_cast<const ListControl*>(&control)) return l->listCount();
    if (auto* g = dynamic_cast<const Grid*>(&control)) return g->rows();
    return 0;
}

void QtControlView::rowsReplaced(int first, int removed, int inserted) {
    if (!widget) return;
    syncing = true;
    const int shown = widgetRows();
    if (first < 0 || removed < 0 || inserted < 0 || first + removed > shown ||
        shown - removed + inserted != controlRows()) {
        // Not the rows this widget shows (a view made during a batch): all of them.
        replaceRows(0, shown, controlRows());
    } else {
        replaceRows(first, removed, inserted);
    }
    keepHeading();
    syncSelection();
    syncing = false;
}

QStringList QtControlView::linesOf(int first, int count) const {
    const auto& list = static_cast<const ListControl&>(control);
    QStringList lines;
    lines.reserve(count);
    for (int i = first; i < first + count; ++i) lines << list.list(i);
    return lines;
}

void QtControlView::replaceRows(int first, int removed, int inserted) {
    if (rows_) {
        rows_->replaceRows(first, removed, inserted);
        return;
    }
    if (auto* q = qobject_cast<QComboBox*>(widget.data())) {
        if (first == 0 && removed == q->count()) q->clear();
        else if (removed > 0) q->model()->removeRows(first, removed);
        if (inserted > 0) q->insertItems(first, linesOf(first, inserted));
        return;
    }
    // Every row gives way (a new search), or every row below the fixed ones
    // gives way to as many (the same list in another order): one reset costs
    // the view less than a removal and an insertion, and nothing per row
    // when their number stays.
    if (!gridModel_) return;
    const int shown = gridModel_->rowCount();
    const bool sameRowsBelowFixed =
        first <= static_cast<const Grid&>(control).fixedRows() && first + removed == shown && inserted == removed;
    if ((first == 0 && removed == shown) || sameRowsBelowFixed) gridModel_->resetRows();
    else gridModel_->replaceRows(first, removed, inserted);
}

void QtControlView::cellChanged(int row, int col) {
    if (gridModel_) gridModel_->cellChanged(row, col);
}

// A cell's text and looks as the control holds them, asked when the view
// paints it: the header rows and columns are grey, each column keeps its
// alignment, a cell may have its own text colour, and a text its cell cuts
// shows whole as the cell's tooltip.
QVariant QtControlView::gridData(int row, int col, int role) const {
    auto& g = static_cast<const Grid&>(control);
    switch (role) {
    case Qt::DisplayRole: return g.textMatrix(row, col);
    case Qt::ToolTipRole: {
        auto* t = qobject_cast<const QTableView*>(widget.data());
        const QString text = g.textMatrix(row, col);
        if (!t || text.trimmed().isEmpty()) return QVariant();
        const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        return t->fontMetrics().horizontalAdvance(text) + margin > t->columnWidth(col) ? QVariant(text) : QVariant();
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(qtAlign(g.colAlignment(col)));
    case Qt::BackgroundRole:
        return row < g.fixedRows() || col < g.fixedCols() ? QVariant(QBrush(toQColor(vbButtonFace))) : QVariant();
    case Qt::ForegroundRole: {
        const int colore = g.cellForeColor(row, col);
        return colore >= 0 ? QVariant(QBrush(toQColor(colore))) : QVariant();
    }
    default: return QVariant();
    }
}

bool QtControlView::gridCellAt(int x, int y, int& row, int& col) const {
    auto* t = qobject_cast<QTableView*>(widget.data());
    if (!t) return false;
    const int heading = headingHeight();
    row = heading > 0 && pixelsY(y) < heading ? 0 : t->rowAt(pixelsY(y) - heading);
    col = t->columnAt(pixelsX(x));
    return true;
}

QPoint QtControlView::layerPoint(const QObject* o, QPoint p) const {
    auto* t = qobject_cast<QTableView*>(widget.data());
    if (t && o == t->viewport()) p.ry() += headingHeight();
    return p;
}

int QtControlView::headingHeight() const {
    auto* t = qobject_cast<QTableView*>(widget.data());
    return t && !t->horizontalHeader()->isHidden() ? t->horizontalHeader()->height() : 0;
}

void QtControlView::keepHeading() {
    auto* t = qobject_cast<QTableView*>(widget.data());
    if (!t) return;
    auto& g = static_cast<const Grid&>(control);
    const bool heading = g.fixedRows() == 1 && gridModel_->rowCount() > 0;
    QHeaderView* header = t->horizontalHeader();
    if (header->isHidden() == heading) header->setHidden(!heading);
    if (gridModel_->rowCount() > 0 && t->isRowHidden(0) != heading) t->setRowHidden(0, heading);
}

// Paints the cells again when the grid's looks changed since they were
// drawn: a column's alignment, the number of fixed rows or columns.
void QtControlView::restyleGrid() {
    auto& g = static_cast<const Grid&>(control);
    std::vector<int> align(size_t(g.cols()));
    for (int col = 0; col < g.cols(); ++col) align[size_t(col)] = g.colAlignment(col);
    if (align == drawnAlign_ && drawnFixedRows_ == g.fixedRows() && drawnFixedCols_ == g.fixedCols()) return;
    drawnAlign_ = std::move(align);
    drawnFixedRows_ = g.fixedRows();
    drawnFixedCols_ = g.fixedCols();
    if (auto* t = qobject_cast<QTableView*>(widget.data())) t->viewport()->update();
}

void QtControlView::syncSelection() {
    if (auto* l = qobject_cast<QListView*>(widget.data()); l && rows_) {
        auto& list = static_cast<const ListControl&>(control);
        const QModelIndex current = rows_->index(list.listIndex(), 0);
        if (l->currentIndex() != current) {
            if (current.isValid()) l->setCurrentIndex(current);
            else l->selectionModel()->clear();
        }
        if (current.isValid()) l->scrollTo(current);
    } else if (auto* q = qobject_cast<QComboBox*>(widget.data())) {
        auto& cb = static_cast<const ComboBox&>(control);
        q->setCurrentIndex(cb.listIndex());
        if (cb.style() != vbComboDropdownList && q->currentText() != cb.text()) q->setEditText(cb.text());
    } else if (auto* t = qobject_cast<QTableView*>(widget.data())) {
        auto& g = static_cast<const Grid&>(control);
        if (g.rows() <= 0 || g.cols() <= 0 || g.row() >= gridModel_->rowCount() || g.col() >= gridModel_->columnCount())
            return;
        if (t->currentIndex() != gridModel_->index(g.row(), g.col()))
            t->setCurrentIndex(gridModel_->index(g.row(), g.col()));
        // The cells from the current one to (rowSel, colSel), or its whole
        // row, show selected as the layer holds them.
        const int lastRow = std::min(g.rowSel(), gridModel_->rowCount() - 1);
        const int lastCol = g.selectsRows() ? gridModel_->columnCount() - 1 : std::min(g.colSel(), gridModel_->columnCount() - 1);
        const int firstCol = g.selectsRows() ? 0 : g.col();
        const QItemSelection range(gridModel_->index(std::min(g.row(), lastRow), std::min(firstCol, lastCol)),
                                   gridModel_->index(std::max(g.row(), lastRow), std::max(firstCol, lastCol)));
        if (t->selectionModel()->selection() != range)
            t->selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
    }
}

void QtControlView::sync() {
    if (!widget) return;
    syncing = true;
    Control& c = control;
    if (QWidget* p = owner.parentFor(c); widget->parentWidget() != p) widget->setParent(p);
    if (c.behind()) widget->lower();
    syncGeometry();
    widget->setEnabled(c.enabled());
    if (!madeFont_ || *madeFont_ != c.font()) {
        madeFont_ = c.font();
        qtFont_ = toQFont(c.font());
    }
    // A caption narrowed to fit (fitCaption) starts again from the control's font.
    if (widget->font() != qtFont_) widget->setFont(qtFont_);
    widget->setToolTip(c.toolTip);
    QPalette pal = widget->palette();
    // The text colours of the enabled states only: a disabled control keeps
    // the style's greyed text, so that it looks disabled.
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(g, r, toQColor(c.foreColor()));
    const QColor back = toQColor(c.backColor());
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Button, back);
    widget->setPalette(pal);

    switch (c.kind()) {
    case Kind::TextBox:
    case Kind::TextEditor: {
        auto& tb = static_cast<TextBox&>(c);
        if (auto* e = qobject_cast<QLineEdit*>(widget.data())) {
            if (e->text() != tb.text()) e->setText(tb.text());
            e->setMaxLength(tb.maxLength() > 0 ? tb.maxLength() : 32767);
            // The text starts just inside the frame, as in the classic box,
            // whose widths were drawn for its characters.
            e->setTextMargins(-kLineEditMargin, 0, -kLineEditMargin, 0);
            e->setReadOnly(tb.locked());
            e->setAlignment(qtAlign(tb.alignment()));
            e->setEchoMode(tb.passwordChar().isNull() ? QLineEdit::Normal : QLineEdit::Password);
            if (tb.selLength() == 0) e->setCursorPosition(tb.caret());
            else e->setSelection(tb.caret() == tb.selStart() ? tb.selStart() + tb.selLength() : tb.selStart(),
                                 tb.caret() == tb.selStart() ? -tb.selLength() : tb.selLength());
        } else if (auto* e = qobject_cast<QPlainTextEdit*>(widget.data())) {
            bool newText = false;
            if (e->toPlainText() != tb.text()) {
                e->setPlainText(tb.text());
                newText = true;
            }
            // New plain text carries no sizes: the spans go on again.
            if (c.kind() == Kind::TextEditor) {
                const auto& ed = static_cast<TextEditor&>(c);
                const QVariant applied = e->property("vkSpansVersion");
                if (newText || !applied.isValid() || applied.toInt() != ed.spansVersion()) {
                    e->setProperty("vkSpansVersion", ed.spansVersion());
                    QTextCursor whole(e->document());
                    whole.select(QTextCursor::Document);
                    whole.setCharFormat(QTextCharFormat());
                    const int end = int(e->document()->characterCount()) - 1;
                    for (const TextEditor::SizedSpan& s : ed.sizedSpans()) {
                        const int from = std::clamp(s.start, 0, end), to = std::clamp(s.start + s.length, 0, end);
                        if (to <= from) continue;
                        QTextCursor run(e->document());
                        run.setPosition(from);
                        run.setPosition(to, QTextCursor::KeepAnchor);
                        QTextCharFormat sized;
                        sized.setFontPointSize(s.size);
                        run.mergeCharFormat(sized);
                    }
                }
            }
            e->setReadOnly(tb.locked());
            QTextCursor cur = e->textCursor();
            const int anchor = tb.caret() == tb.selStart() ? tb.selStart() + tb.selLength() : tb.selStart();
            if (cur.anchor() != anchor || cur.position() != tb.caret()) {
                cur.setPosition(anchor);
                cur.setPosition(tb.caret(), QTextCursor::KeepAnchor);
                e->setTextCursor(cur);
            }
        }
        break;
    }
    case Kind::Label: {
        auto& l = static_cast<Label&>(c);
        auto* q = static_cast<QLabel*>(widget.data());
        q->setText(l.caption());
        q->setAlignment(qtAlign(l.alignment()) | Qt::AlignTop);
        q->setWordWrap(l.wordWrap());
        q->setAutoFillBackground(l.opaque());
        break;
    }
    case Kind::CommandButton:
        static_cast<QPushButton*>(widget.data())->setText(static_cast<CommandButton&>(c).caption());
        break;
    case Kind::CheckBox: {
        auto& k = static_cast<CheckBox&>(c);
        auto* q = static_cast<QCheckBox*>(widget.data());
        q->setText(k.caption());
        q->setTristate(k.value() == vbGrayed);
        q->setCheckState(k.value() == vbChecked ? Qt::Checked
                                                : k.value() == vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
        break;
    }
    case Kind::OptionButton: {
        auto& o = static_cast<OptionButton&>(c);
        auto* q = static_cast<QRadioButton*>(widget.data());
        q->setText(o.caption());
        q->setChecked(o.value());
        break;
    }
    case Kind::Frame:
        static_cast<QGroupBox*>(widget.data())->setTitle(static_cast<Frame&>(c).caption());
        widget->setAutoFillBackground(true);
        break;
    case Kind::ListBox: syncSelection(); break;
    case Kind::ComboBox: {
        auto& cb = static_cast<ComboBox&>(c);
        auto* q = static_cast<QComboBox*>(widget.data());
        const bool editable = cb.style() != vbComboDropdownList;
        if (q->isEditable() != editable) {
            q->setEditable(editable);
            if (q->lineEdit()) {
                owner.watch(q->lineEdit(), &c);
                q->lineEdit()->setFocusPolicy(Qt::TabFocus);
            }
        }
        syncSelection();
        break;
    }
    case Kind::StatusBar: {
        auto& s = static_cast<StatusBar&>(c);
        // Its own colours whatever the form's: on a black form the hints
        // stay readable.
        widget->setAutoFillBackground(true);
        auto* lay = static_cast<QHBoxLayout*>(widget->layout());
        while (lay->count() < s.panelCount()) {
            auto* l = new QLabel(widget);
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
            lay->addWidget(l);
        }
        for (int i = 0; i < lay->count(); ++i) {
            auto* l = static_cast<QLabel*>(lay->itemAt(i)->widget());
            l->setVisible(i < s.panelCount());
            if (i >= s.panelCount()) continue;
            l->setText(s.panels()[i].text);
            l->setMinimumWidth(pixelsX(s.panels()[i].width));
            l->setAlignment(qtAlign(s.panels()[i].alignment));
        }
        break;
    }
    case Kind::Grid: {
        auto& g = static_cast<Grid&>(c);
        auto* t = static_cast<QTableView*>(widget.data());
        if (gridModel_->columnCount() != g.cols()) {
            // Every row changes shape: the cells are drawn again.
            gridModel_->resetRows();
            drawnAlign_.clear();
        }
        for (int col = 0; col < g.cols(); ++col)
            if (t->columnWidth(col) != pixelsX(g.colWidth(col))) t->setColumnWidth(col, pixelsX(g.colWidth(col)));
        // The rows are never lower than the header's least height for the
        // grid's font, which it keeps instead of a lower one: compared with
        // the height asked for, the header's would always differ, and setting
        // it walks every row.
        QHeaderView* rows = t->verticalHeader();
        if (const int height = std::clamp(pixelsY(g.rowHeight()), rows->minimumSectionSize(), rows->maximumSectionSize());
            rows->defaultSectionSize() != height)
            rows->setDefaultSectionSize(height);
        if (const auto elide = g.elideMiddle() ? Qt::ElideMiddle : Qt::ElideRight; t->textElideMode() != elide)
            t->setTextElideMode(elide);
        if (const auto by = g.selectsRows() ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems;
            t->selectionBehavior() != by)
            t->setSelectionBehavior(by);
        restyleGrid();
        keepHeading();
        syncSelection();
        break;
    }
    case Kind::DateField: {
        auto& d = static_cast<DateField&>(c);
        auto* e = static_cast<QDateEdit*>(widget.data());
        if (d.value().isValid() && e->date() != d.value()) e->setDate(d.value());
        break;
    }
    case Kind::PictureBox:
    case Kind::Menu: break;
    }
    fitCaption();
    // A list that pops up over other controls (a code or value list shown
    // on demand) is drawn over them.
    const bool mostrata = c.visible() && widget->isHidden();
    widget->setVisible(c.visible());
    if (mostrata && c.kind() == Kind::ListBox) widget->raise();
    syncing = false;
}

// The width a caption has inside its control, in pixels (-1: the control
// draws no single-line caption).
int captionRoom(const QWidget* w) {
    const QStyle* st = w->style();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->wordWrap() ? -1 : l->contentsRect().width();
    if (qobject_cast<const QPushButton*>(w))
        return w->width() - st->pixelMetric(QStyle::PM_ButtonMargin) - 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth);
    if (qobject_cast<const QRadioButton*>(w))
        return w->width() - st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) -
               st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    if (qobject_cast<const QCheckBox*>(w))
        return w->width() - st->pixelMetric(QStyle::PM_IndicatorWidth) - st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    if (qobject_cast<const QGroupBox*>(w)) return w->width() - 16;
    return -1;
}

QString captionText(const QWidget* w) {
    QString t;
    if (auto* l = qobject_cast<const QLabel*>(w)) t = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w)) t = b->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w)) t = g->title();
    t.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    return t;
}

// A caption wider than its control, as the design's narrower face never
// was, is drawn narrowed just enough to show whole (down to 60% of the width).
void QtControlView::fitCaption() {
    const int room = captionRoom(widget);
    const QString text = captionText(widget);
    if (room <= 0 || text.isEmpty()) return;
    QFont f = widget->font();
    const int needed = QFontMetrics(f).horizontalAdvance(text);
    if (needed <= room) return;
    const int stretch = f.stretch() > 0 ? f.stretch() : 100;
    f.setStretch(std::max(60, stretch * room / needed - 1));
    widget->setFont(f);
}

// --- Events ---------------------------------------------------------------

namespace {

// Ctrl+Alt with a function key is the X server's virtual-terminal switch
// (XF86Switch_VT_n): where the server does not switch, the key reaches the
// program as that keysym, with no key of Qt's. It is the function key.
constexpr quint32 kSwitchVT1 = 0x1008FE01, kSwitchVT12 = 0x1008FE0C;

int keyCodeOf(const QKeyEvent* k) {
    const quint32 native = k->nativeVirtualKey();
    if (native >= kSwitchVT1 && native <= kSwitchVT12) return vbKeyF1 + int(native - kSwitchVT1);
    return keyCodeFromQt(k->key(), k->modifiers());
}

int shiftOf(const QKeyEvent* k) {
    const quint32 native = k->nativeVirtualKey();
    const int shift = shiftFromQt(k->modifiers());
    return native >= kSwitchVT1 && native <= kSwitchVT12 ? shift | vbCtrlMask | vbAltMask : shift;
}

// The form each key held down was pressed in: its repeats and its release
// belong there, and never reach a form that came up under it meanwhile
// (F2 that closes a screen, held a moment, does not close the one below).
std::map<int, const Form*>& pressedIn() {
    static std::map<int, const Form*> keys;
    return keys;
}

}  // namespace

bool Bridge::eventFilter(QObject* o, QEvent* e) {
    if (!view) return false;
    Form& form = view->form;
    auto it = owners.find(o);
    Control* c = it == owners.end() ? nullptr : it->second;
    const bool onWindow = o == view->window;

    switch (e->type()) {
    case QEvent::ShortcutOverride:
        // Keys are the layer's: Qt's own shortcuts (a button's "&" letter)
        // must not act on them first.
        e->accept();
        return true;
    case QEvent::KeyPress: {
        if (!c && !onWindow && o != view->client) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const int code = keyCodeOf(k);
        const int shift = shiftOf(k);
        if (k->isAutoRepeat()) {
            const auto at = pressedIn().find(k->key());
            if (at != pressedIn().end() && at->second != &form) return true;
        } else {
            pressedIn()[k->key()] = &form;
        }
        if (k->key() == Qt::Key_Backtab) return form.keystroke(vbKeyTab, shift | vbShiftMask, 0);
        // The characters the key types: a printable one is typed as itself
        // (an apostrophe, an accented letter, a composed "È"); the key's own
        // character otherwise, as the classic key-press gives it (Backspace 8,
        // Enter 13, Esc 27, Ctrl+letter 1 to 26; Delete and the arrows none).
        const QList<uint> typed = k->text().toUcs4();
        const bool printable = !typed.isEmpty() && typed.front() >= 0x20 && typed.front() != 0x7F;
        int ascii = 0;
        bool refused = false;
        // With Ctrl held the key is a command (Ctrl+V pastes), whatever text
        // the platform attaches to it.
        if (shift & vbAltMask) ascii = 0;
        else if (!printable || (shift & vbCtrlMask)) ascii = asciiForKey(code, shift);
        else if (typable(typed.front())) ascii = int(typed.front());
        else refused = true;  // not a character the files can hold (an emoji)
        QPointer<QObject> alive = o;
        bool handled = form.keystroke(code, shift, ascii);
        // A key that types more than one character (a compose sequence).
        for (qsizetype i = 1; printable && !(shift & (vbAltMask | vbCtrlMask)) && i < typed.size() && alive && view; ++i) {
            if (typable(typed[i])) form.keystroke(0, shift, int(typed[i]));
            else refused = true;
        }
        if (refused) QApplication::beep();
        // A text widget never types by itself: what it shows comes from the field.
        if (printable && alive && (qobject_cast<QLineEdit*>(o) || qobject_cast<QPlainTextEdit*>(o))) handled = true;
        if (!alive) return true;
        if (handled) {
            e->accept();
            return true;
        }
        // The widget's own handling (the editor's line moves), and no
        // further: a key it leaves alone must not reach the form again
        // through the widgets around it.
        if (c) {
            QWidget* had = QApplication::focusWidget();
            o->event(e);
            // Nor does it move the focus by itself (a button's arrows walk
            // Qt's focus frame on): the layer holds where the focus is.
            if (alive && view && QApplication::focusWidget() != had) view->focusChanged();
            e->accept();
            return true;
        }
        return false;
    }
    case QEvent::InputMethod: {
        // An input method's (or a dead key's) committed text is typed through
        // the field's filters; the widget only shows the composition under way.
        auto* im = static_cast<QInputMethodEvent*>(e);
        if (!c || im->commitString().isEmpty() || !(c->kind() == Kind::TextBox || c->kind() == Kind::TextEditor ||
                                                    c->kind() == Kind::ComboBox))
            return false;
        const QString commit = im->commitString();
        im->setCommitString(QString());
        QPointer<QObject> alive = o;
        const QString kept = typableText(commit, false);
        if (kept.size() != commit.size()) QApplication::beep();
        for (QChar ch : kept) {
            if (!alive || !view) break;
            form.keystroke(0, 0, ch.unicode());
        }
        return !alive || !view;
    }
    case QEvent::ContextMenu: {
        // The field's own menu, in Italian, acting through the field: a paste
        // passes its filters as typed text does.
        auto* line = qobject_cast<QLineEdit*>(o);
        auto* box = dynamic_cast<TextBox*>(c);
        if (!line || !box) return false;
        QMenu menu;
        QPointer<Bridge> self = this;
        const auto add = [&](const char* caption, bool enabled, std::function<void()> act) {
            QAction* a = menu.addAction(QString::fromUtf8(caption));
            a->setEnabled(enabled);
            QObject::connect(a, &QAction::triggered, &menu, [self, act] {
                if (self && self->view) act();
            });
        };
        const bool selected = box->selLength() > 0, editable = !box->locked();
        add("&Taglia", selected && editable, [box] {
            setClipboardText(box->selText());
            box->setSelText(QString());
        });
        add("&Copia", selected, [box] { setClipboardText(box->selText()); });
        add("&Incolla", editable && !clipboardText().isEmpty(), [box] { box->paste(clipboardText()); });
        add("&Elimina", selected && editable, [box] { box->setSelText(QString()); });
        menu.addSeparator();
        add("Seleziona &tutto", !box->text().isEmpty(), [box] { box->setSelection(0, int(box->text().size())); });
        menu.exec(static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
    }
    case QEvent::KeyRelease: {
        if (!c && !onWindow && o != view->client) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (!k->isAutoRepeat()) {
            const auto at = pressedIn().find(k->key());
            const bool elsewhere = at != pressedIn().end() && at->second != &form;
            if (at != pressedIn().end()) pressedIn().erase(at);
            if (elsewhere) return true;
        }
        QPointer<QObject> alive = o;
        form.keyRelease(keyCodeOf(k), shiftOf(k));
        // Once, as the press: not again from the widgets around.
        if (!c || !alive) return !alive;
        o->event(e);
        e->accept();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!c) return false;
        auto* m = static_cast<QMouseEvent*>(e);
        QtControlView* cv = viewOf(*c);
        const QPoint p = cv ? cv->layerPoint(o, m->position().toPoint()) : m->position().toPoint();
        const int button = mouseButton(m->button()), shift = shiftFromQt(m->modifiers());
        if (e->type() == QEvent::MouseButtonDblClick && !clickedByLayer(c->kind())) {
            form.doubleClick(*c);
            return false;
        }
        const bool entering = c->kind() == Kind::TextBox && form.activeControl() != c;
        held.on = nullptr;
        const bool accepted = form.mouseDown(*c, button, shift, twipsX(p.x()), twipsY(p.y()));
        // A click that enters a field selects as the keyboard's entry does:
        // the caret goes to the pointer only on a second click or a drag.
        if (accepted && entering && m->button() == Qt::LeftButton && view && form.activeControl() == c) {
            held = {o, m->position(), m->globalPosition(), m->buttons(), m->modifiers()};
            return true;
        }
        return clickedByLayer(c->kind()) || !accepted;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (!held.on || held.on != o || !(m->buttons() & Qt::LeftButton)) return false;
        if ((m->globalPosition() - held.global).manhattanLength() < QApplication::startDragDistance()) return true;
        // A drag: the field gets its press after all, and selects from there.
        QMouseEvent press(QEvent::MouseButtonPress, held.local, held.local, held.global, Qt::LeftButton, held.buttons,
                          held.modifiers);
        held.on = nullptr;
        o->event(&press);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        if (held.on == o) held.on = nullptr;
        if (!c) return false;
        auto* m = static_cast<QMouseEvent*>(e);
        QtControlView* cv = viewOf(*c);
        const QPoint p = cv ? cv->layerPoint(o, m->position().toPoint()) : m->position().toPoint();
        QPointer<QObject> alive = o;
        form.mouseUp(*c, mouseButton(m->button()), shiftFromQt(m->modifiers()), twipsX(p.x()), twipsY(p.y()));
        return !alive || clickedByLayer(c->kind());
    }
    case QEvent::Close:
        if (!onWindow) return false;
        form.closeRequested();
        if (view && form.isVisible()) e->ignore();
        return true;
    case QEvent::Resize:
        if (o == view->client) {
            // The status bar follows the bottom edge however the size came.
            for (auto& v : view->views)
                if (v->control.kind() == Kind::StatusBar) v->syncGeometry();
        }
        if (o == view->client && !view->syncing) {
            const QSize px = static_cast<QResizeEvent*>(e)->size();
            if (px != view->clientPixels()) {
                const int dw = form.width() - form.scaleWidth(), dh = form.height() - form.scaleHeight();
                form.windowResized(twipsX(px.width()) + dw, twipsY(px.height()) + dh);
            }
        }
        return false;
    case QEvent::Move:
        if (onWindow && !view->syncing) {
            view->keepOnScreen();
            const QPoint p = view->window->pos();
            if (p != QPoint(pixelsX(form.left()), pixelsY(form.top())))
                form.windowMoved(twipsX(p.x()), twipsY(p.y()));
        }
        return false;
    case QEvent::WindowStateChange:
        // Every other window waits on a modal form: one minimised by its
        // title bar's button, which some window managers draw on every
        // window, would leave the program waiting on nothing in sight.
        if (onWindow && form.isModal() && fixedBorder(form) && view->window->isMinimized()) {
            QPointer<QWidget> w = view->window;
            QTimer::singleShot(0, w, [w] {
                if (w) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            });
        }
        return false;
    case QEvent::WindowActivate:
        if (onWindow) {
            view->keepOnScreen();
            form.activate();
        }
        return false;
    default: return false;
    }
}

QtBackend g_qtBackend;
QtMessageBoxes g_qtBoxes;
QtCommonDialogs g_qtDialogs;

// Waits for the next paint of any widget, then lets the frame be shown,
// and what was queued with it be done, before the action runs (two turns
// of the event loop). Nothing is timed: a slow start or a window drawn only
// once it is restored gets the action after its own first frame.
class AfterPaintFilter : public QObject {
public:
    explicit AfterPaintFilter(std::function<void()> action) : action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { run(); }); });
        }
        return false;
    }

private:
    void run() {
        if (!action_) return;
        qApp->removeEventFilter(this);
        auto action = std::move(action_);
        action_ = nullptr;
        deleteLater();
        action();
    }
    std::function<void()> action_;
    bool painted_ = false;
};

void qtAfterPaint(std::function<void()> action) {
    auto* filter = new AfterPaintFilter(std::move(action));
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
    // A window left alone draws no frame more: the windows shown are drawn
    // again, so that the next frame comes (asked for while one is drawn,
    // it follows that one).
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->update();
}

void qtNextTurn(std::function<void()> action, int afterMs) { QTimer::singleShot(std::max(0, afterMs), qApp, std::move(action)); }

// The works apart, one at a time on a thread of the program's own. Never
// Qt's own pool: the window's drawing hands work to that pool and waits for
// it, and a pool busy counting would keep the window from drawing; and
// Qt waits for that pool as the program ends, where a count held up by
// the server would keep the program from ending. The thread is not waited
// for: as the program ends the works are stopped and given a moment, and
// one that the server holds up dies with the process.
class WorksApart {
public:
    static WorksApart& instance() {
        // Never destroyed: the thread may outlive the program's own ending.
        static WorksApart* works = new WorksApart;
        return *works;
    }
    void add(std::function<void()> work, std::function<void()> done, std::shared_ptr<StopSignal> stop) {
        std::lock_guard<std::mutex> l(m_);
        if (ending_) return;
        queue_.push_back({std::move(work), std::move(done), std::move(stop)});
        if (!started_) {
            started_ = true;
            std::thread([this] { run(); }).detach();
        }
        more_.notify_one();
    }
    // As the program ends: every work stopped, nothing more handed back,
    // and the one under way waited for `moment` at the most.
    void end(std::chrono::milliseconds moment) {
        std::unique_lock<std::mutex> l(m_);
        ending_ = true;
        queue_.clear();
        if (current_) current_->stop();
        idle_.wait_for(l, moment, [this] { return !busy_; });
    }
    bool waiting() {
        std::lock_guard<std::mutex> l(m_);
        return !queue_.empty();
    }

private:
    struct Work {
        std::function<void()> work, done;
        std::shared_ptr<StopSignal> stop;
    };
    void run() {
        // At the window's own priority, as made: a read apart holds the
        // file, and lowered it would hold it, with every save of others
        // waiting for it, for as long as the window's thread (or any of the
        // program's own priority) kept it from the processor. Its share of
        // a processor the two share is kept small by the reads' own pace
        // (PassoAParte), and what holds no file (a sort in memory) runs
        // beneath (vk::runBeneath).
        for (;;) {
            Work w;
            {
                std::unique_lock<std::mutex> l(m_);
                more_.wait(l, [this] { return !queue_.empty(); });
                w = std::move(queue_.front());
                queue_.pop_front();
                if (w.stop && w.stop->stopped()) continue;
                busy_ = true;
                current_ = w.stop;
            }
            if (w.work) w.work();
            std::lock_guard<std::mutex> l(m_);
            busy_ = false;
            current_.reset();
            idle_.notify_all();
            // Under the lock: the application is there until end() has run.
            if (!ending_ && !(w.stop && w.stop->stopped()))
                QMetaObject::invokeMethod(qApp, [done = std::move(w.done)] {
                    if (done) done();
                }, Qt::QueuedConnection);
        }
    }
    std::mutex m_;
    std::condition_variable more_, idle_;
    std::deque<Work> queue_;
    std::shared_ptr<StopSignal> current_;
    bool started_ = false, busy_ = false, ending_ = false;
};

void qtBackground(std::function<void()> work, std::function<void()> done, std::shared_ptr<StopSignal> stop) {
    WorksApart::instance().add(std::move(work), std::move(done), std::move(stop));
}

void endWorksApart() { WorksApart::instance().end(std::chrono::milliseconds(500)); }

bool worksApartWaiting() { return WorksApart::instance().waiting(); }

}  // namespace

bool installQtTranslations() {
    // Qt's own words (the file, printer and colour dialogs, the standard
    // buttons) in Italian, from the translations the system ships (Debian's
    // qt6-translations-l10n); without them Qt speaks English, and that is all.
    static QTranslator* installed = nullptr;
    if (installed) return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

void installQtBackend() {
    installQtTranslations();
    setBackend(&g_qtBackend);
    setMessageBoxService(&g_qtBoxes);
    setCommonDialogs(&g_qtDialogs);
    setAfterPaint(&qtAfterPaint);
    setNextTurn(&qtNextTurn);
    setBackground(&qtBackground, &endWorksApart, &worksApartWaiting);
    // The program ends without waiting for a count no longer wanted.
    static bool ending = false;
    if (!ending) {
        ending = true;
        qAddPostRoutine(&endWorksApart);
    }
}

void uninstallQtBackend() {
    setBackend(nullptr);
    setMessageBoxService(nullptr);
    setCommonDialogs(nullptr);
    setAfterPaint(nullptr);
    setNextTurn(nullptr);
    setBackground(nullptr);
}

void QtBackend::attach(Form& form) {
    std::erase(shown_, &form);
    shown_.push_back(&form);
    if (!form.view()) form.setView(std::make_unique<QtFormView>(form));
    if (QtFormView* v = viewOf(form)) {
        v->sync();
        v->window->activateWindow();
        v->focusChanged();
    }
}

void QtBackend::detach(Form& form) {
    form.setView(nullptr);
    std::erase(shown_, &form);
    if (shown_.empty()) return;
    if (QtFormView* v = viewOf(*shown_.back())) {
        v->window->raise();
        v->window->activateWindow();
    }
}

void QtBackend::runModal(Form& form) {
    QtFormView* v = viewOf(form);
    if (!v) return;
    QEventLoop loop;
    v->modalLoop = &loop;
    loop.exec();  // the view quits it when the form is hidden or unloaded
    // Ended from outside (the whole application leaving) with the form
    // still shown: its view must not quit this loop once it is gone.
    if (QtFormView* still = viewOf(form); still && still->modalLoop == &loop) still->modalLoop = nullptr;
}

MenuItem* QtBackend::popupMenu(Form& form, MenuItem& item, int x, int y, int align) {
    QtFormView* v = viewOf(form);
    if (!v || !v->window || !v->client) return nullptr;
    // Owned by the window, which may go while the menu is open.
    QPointer<QMenu> menu = new QMenu(v->window);
    std::map<QAction*, MenuItem*> entries;
    fillMenu(menu, &item, [&](QAction* a, MenuItem* sub) { entries[a] = sub; });
    QPoint at = v->client->mapToGlobal(QPoint(pixelsX(x), pixelsY(y)));
    const int width = menu->sizeHint().width();
    if (align == vbPopupMenuRightAlign) at.rx() -= width;
    else if (align == vbPopupMenuCenterAlign) at.rx() -= width / 2;
    QAction* chosen = menu->exec(at);
    MenuItem* entry = nullptr;
    if (menu) {
        if (const auto it = entries.find(chosen); chosen && it != entries.end()) entry = it->second;
        menu->deleteLater();
    }
    return viewOf(form) == v ? entry : nullptr;
}

QWidget* windowOf(const Form& form) {
    QtFormView* v = viewOf(form);
    return v ? v->window.data() : nullptr;
}

QWidget* clientOf(const Form& form) {
    QtFormView* v = viewOf(form);
    return v && v->window ? v->client : nullptr;
}

QWidget* widgetOf(const Control& control) {
    QtControlView* v = viewOf(control);
    return v ? v->widget.data() : nullptr;
}

int shiftFromQt(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? vbShiftMask : 0) | (m & Qt::ControlModifier ? vbCtrlMask : 0) |
           (m & Qt::AltModifier ? vbAltMask : 0);
}

int keyCodeFromQt(int key, Qt::KeyboardModifiers m) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return vbKeyA + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return m & Qt::KeypadModifier ? vbKeyNumpad0 + (key - Qt::Key_0) : vbKey0 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return vbKeyF1 + (key - Qt::Key_F1);
    const bool pad = m & Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab: case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Return: case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Pause: return vbKeyPause;
    case Qt::Key_CapsLock: return vbKeyCapital;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    case Qt::Key_Asterisk: return pad ? vbKeyMultiply : 0;
    case Qt::Key_Plus: return pad ? vbKeyAdd : vbKeyOemPlus;
    case Qt::Key_Minus: return pad ? vbKeySubtract : vbKeyOemMinus;
    case Qt::Key_Period: return pad ? vbKeyDecimal : vbKeyOemPeriod;
    case Qt::Key_Comma: return pad ? vbKeyDecimal : vbKeyOemComma;
    case Qt::Key_Slash: return pad ? vbKeyDivide : vbKeyOemSlash;
    case Qt::Key_Semicolon: return vbKeyOemSemicolon;
    default: return 0;
    }
}

// --- Message boxes ----------------------------------------------------------

std::unique_ptr<QMessageBox> QtMessageBoxes::build(const MessageBoxRequest& r) {
    auto box = std::make_unique<QMessageBox>(QApplication::activeWindow());
    box->setWindowTitle(r.title.isEmpty() ? QCoreApplication::applicationName() : r.title);
    box->setText(r.text);
    switch (r.icon) {
    case vbCritical: box->setIcon(QMessageBox::Critical); break;
    case vbQuestion: box->setIcon(QMessageBox::Question); break;
    case vbExclamation: box->setIcon(QMessageBox::Warning); break;
    case vbInformation: box->setIcon(QMessageBox::Information); break;
    default: box->setIcon(QMessageBox::NoIcon);
    }
    // Each button answers its underlined letter, with Alt or without (the
    // message box's own key handling), as the operators' boxes always did.
    // All buttons in one role keep the classic left-to-right order, and
    // leave Qt no button to guess for Esc: only the box's own cancel answer
    // takes Esc, so a Yes/No box cannot be escaped.
    struct B {
        const char* caption;
        int answer;
        QMessageBox::ButtonRole role;
    };
    std::vector<B> buttons;
    switch (r.buttons) {
    case vbOKCancel: buttons = {{"&OK", vbOK, QMessageBox::ActionRole}, {"&Annulla", vbCancel, QMessageBox::ActionRole}}; break;
    case vbAbortRetryIgnore:
        buttons = {{"In&terrompi", vbAbort, QMessageBox::ActionRole},
                   {"&Riprova", vbRetry, QMessageBox::ActionRole},
                   {"&Ignora", vbIgnore, QMessageBox::ActionRole}};
        break;
    case vbYesNoCancel:
        buttons = {{"&S\u00EC", vbYes, QMessageBox::ActionRole},
                   {"&No", vbNo, QMessageBox::ActionRole},
                   {"&Annulla", vbCancel, QMessageBox::ActionRole}};
        break;
    case vbYesNo: buttons = {{"&S\u00EC", vbYes, QMessageBox::ActionRole}, {"&No", vbNo, QMessageBox::ActionRole}}; break;
    case vbRetryCancel:
        buttons = {{"&Riprova", vbRetry, QMessageBox::ActionRole}, {"&Annulla", vbCancel, QMessageBox::ActionRole}};
        break;
    default: buttons = {{"&OK", vbOK, QMessageBox::ActionRole}};
    }
    const int cancel = r.cancelAnswer();
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* b = box->addButton(QString::fromUtf8(buttons[i].caption), buttons[i].role);
        b->setProperty("answer", buttons[i].answer);
        if (int(i) == (r.defaultButton < int(buttons.size()) ? r.defaultButton : 0)) box->setDefaultButton(b);
        if (buttons[i].answer == cancel) box->setEscapeButton(b);
    }
    // A box as wide as its title needs: the window manager elides a title
    // wider than the box, in the middle, where the system puts what the box
    // is about.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        const int room = titleBarRoom(box->windowTitle());
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int most = screen ? screen->availableGeometry().width() - 40 : room;
        grid->addItem(new QSpacerItem(std::min(room, most), 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return box;
}

int QtMessageBoxes::show(const MessageBoxRequest& request) {
    auto box = build(request);
    box->exec();
    QAbstractButton* b = box->clickedButton();
    if (b) return b->property("answer").toInt();
    return request.cancelAnswer() ? request.cancelAnswer() : request.defaultAnswer();
}

}  // namespace vk::ui

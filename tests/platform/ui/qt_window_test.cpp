// The Qt back-end in a real window on the offscreen platform, driven by real
// key and mouse events: the same order of events as headless.
#include "platform/core/message_box.h"
#include "platform/ui/qt_backend.h"
#include "tests/support/tasti_qt.h"
#include "platform/ui/screen.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QListView>
#include <QListWidget>
#include <QHeaderView>
#include <QPointer>
#include <QPersistentModelIndex>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

class uiQtWindow : public vk::test::ConBackendQt {};

// A code field that must hold three characters, a second field, a button;
// the form turns letters upper case and takes F2 for itself.
class Entry : public Form {
public:
    Entry() : Form("Entry") {
        setCaption("PROVA");
        resize(4800, 2400);
        setKeyPreview(true);
        code.move(120, 120, 1500, 315);
        code.setMaxLength(3);
        code.onChange = [this] { log << "code.change " + code.text(); };
        code.onValidate = [this](bool& cancel) {
            log << "code.validate";
            cancel = code.text().size() < 3;
        };
        code.onLostFocus = [this] { log << "code.lost"; };
        other.move(120, 600, 1500, 315);
        other.onGotFocus = [this] { log << "other.got"; };
        other.onValidate = [this](bool&) { log << "other.validate"; };
        ok.move(2000, 120, 1200, 375);
        ok.setCaption("&OK");
        ok.onMouseDown = [this](int, int, int, int) { log << "ok.mousedown"; };
        ok.onClick = [this] { log << "ok.click"; };
    }
    TextBox& code = add<TextBox>("code");
    TextBox& other = add<TextBox>("other");
    CommandButton& ok = add<CommandButton>("ok");
    QStringList log;

protected:
    void onKeyDown(int& k, int) override {
        if (k == vbKeyF2) {
            log << "form.F2";
            k = 0;
        }
    }
    void onKeyPress(int& a) override {
        if (a >= 'a' && a <= 'z') a -= 32;
    }
};

TEST_F(uiQtWindow, RealKeysAndClicksFollowTheLayersOrder) {
    Entry f;
    f.show();
    QWidget* window = windowOf(f);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "PROVA");
    auto* code = qobject_cast<QLineEdit*>(widgetOf(f.code));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->geometry(), QRect(pixelsX(120), pixelsY(120), pixelsX(1500), pixelsY(315)));
    EXPECT_EQ(window->focusWidget(), code);

    QTest::keyClicks(code, "ab");
    QTest::keyClick(code, Qt::Key_F2);
    EXPECT_EQ(f.code.text(), "AB");
    EXPECT_EQ(code->text(), "AB");

    QTest::keyClick(code, Qt::Key_Tab);  // refused: two characters only
    EXPECT_EQ(f.activeControl(), &f.code);
    QTest::keyClick(code, Qt::Key_C);
    QTest::keyClick(code, Qt::Key_D);    // past the maximum length
    QTest::keyClick(code, Qt::Key_Tab);
    EXPECT_EQ(f.activeControl(), &f.other);
    EXPECT_EQ(window->focusWidget(), widgetOf(f.other));
    EXPECT_EQ(f.log, QStringList({"code.change A", "code.change AB", "form.F2", "code.validate", "code.change ABC",
                                  "code.validate", "code.lost", "other.got"}));

    // The button does not take the focus on its own: mouse-down first, then
    // the field is checked, then the click.
    f.log.clear();
    QTest::mouseClick(widgetOf(f.ok), Qt::LeftButton);
    EXPECT_EQ(f.log, QStringList({"ok.mousedown", "other.validate", "ok.click"}));
    EXPECT_EQ(f.activeControl(), &f.ok);

    f.log.clear();
    QTest::keyClick(widgetOf(f.ok), Qt::Key_O, Qt::AltModifier);  // the access key
    EXPECT_EQ(f.log, QStringList({"ok.click"}));

    f.unload();
    QApplication::processEvents();
    EXPECT_EQ(windowOf(f), nullptr);
}

TEST_F(uiQtWindow, ModalFormRunsANestedLoopUntilItUnloads) {
    struct PopUp : Form {
        PopUp() : Form("Fsalta") { setKeyPreview(true); }
        TextBox& box = add<TextBox>("Text1");
        int chosen = -1;
        void onKeyDown(int& k, int) override {
            if (k != vbKeyReturn) return;
            k = 0;
            chosen = box.text().toInt();
            unload();
        }
    } popUp;
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(widgetOf(popUp.box), "12");
        QTest::keyClick(widgetOf(popUp.box), Qt::Key_Return);
    });
    bool timedOut = false;
    QTimer::singleShot(5000, [&] {
        timedOut = true;
        popUp.unload();
    });
    popUp.showModal();
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(popUp.isLoaded());
    EXPECT_EQ(popUp.chosen, 12);
}

// The pop-up menu in a real window: QMenu::exec at the point, the menu's
// right edge on it when right-aligned; the entry chosen in a sub-menu is
// clicked before popupMenu returns, and Esc chooses nothing.
TEST_F(uiQtWindow, PopupMenuOpensAtItsPointAndClicksTheEntryChosen) {
    Form f("FimTesta");
    f.resize(6000, 3000);
    MenuItem& base = f.addMenu("mubase", "BASE");
    MenuItem& gruppo = f.addMenu("Mu_Archivi", "&Archivi", &base);
    MenuItem& voce = f.addMenu("Mu_Filiali", "&S) Filiali", &gruppo);
    base.setVisible(false);
    int clicks = 0;
    voce.onClick = [&] { ++clicks; };
    f.show();
    QApplication::processEvents();
    QRect shown;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        shown = menu->geometry();
        QTest::keyClick(menu, Qt::Key_Down);   // on "Archivi"
        QTest::keyClick(menu, Qt::Key_Right);  // into its sub-menu
        QTimer::singleShot(0, [] {
            if (QWidget* sub = QApplication::activePopupWidget()) QTest::keyClick(sub, Qt::Key_Return);
        });
    });
    EXPECT_EQ(f.popupMenu(base, vbPopupMenuRightAlign, 4500, 900), &voce);
    EXPECT_EQ(clicks, 1);
    const QPoint point = windowOf(f)->findChild<QWidget*>()->mapToGlobal(QPoint(pixelsX(4500), pixelsY(900)));
    EXPECT_EQ(shown.right() + 1, point.x());
    EXPECT_EQ(shown.top(), point.y());
    // No menu bar: the menu is only ever popped up.
    EXPECT_EQ(windowOf(f)->findChild<QMenuBar*>(), nullptr);

    QTimer::singleShot(0, [] {
        if (QWidget* menu = QApplication::activePopupWidget()) QTest::keyClick(menu, Qt::Key_Escape);
    });
    EXPECT_EQ(f.popupMenu(base, vbPopupMenuLeftAlign, 0, 0), nullptr);
    EXPECT_EQ(clicks, 1);
}

// A list filled row by row used to have its widget emptied and filled again
// after every row. Now the widget hears of each row once: counted on its
// model, and seen in a row object that outlives the rows added after it.
TEST_F(uiQtWindow, ListsCombosAndGridsHandTheirWidgetsOnlyTheRowsThatChanged) {
    struct Lists : Form {
        Lists() : Form("Lists") {
            resize(6000, 4000);
            grid.setCols(1);
            grid.setRows(1);  // the header row only
            grid.setTextMatrix(0, 0, "HEADER");
        }
        ListBox& list = add<ListBox>("list");
        ComboBox& combo = add<ComboBox>("combo");
        Grid& grid = add<Grid>("grid");
    } f;
    f.show();

    struct Kind {
        const char* name;
        Control& control;
        int headerRows;
        std::function<void(const QString&)> add;
        std::function<void(const QStringList&)> addBatch;
        std::function<void(int)> remove;
        std::function<void()> clear;
        std::function<QStringList()> lines;
    };
    auto gridLines = [&] {
        QStringList out;
        for (int r = 1; r < f.grid.rows(); ++r) out << f.grid.textMatrix(r, 0);
        return out;
    };
    const Kind kinds[] = {
        {"list", f.list, 0, [&](const QString& t) { f.list.addItem(t); },
         [&](const QStringList& t) { f.list.addItems(t); }, [&](int i) { f.list.removeItem(i); },
         [&] { f.list.clear(); }, [&] { return f.list.lines(); }},
        {"combo", f.combo, 0, [&](const QString& t) { f.combo.addItem(t); },
         [&](const QStringList& t) { f.combo.addItems(t); }, [&](int i) { f.combo.removeItem(i); },
         [&] { f.combo.clear(); }, [&] { return f.combo.lines(); }},
        {"grid", f.grid, 1, [&](const QString& t) { f.grid.addRow({t}); },
         [&](const QStringList& t) {
             UpdateBatch batch(f.grid);
             for (const QString& line : t) f.grid.addRow({line});
         },
         [&](int i) { f.grid.removeRow(i + 1); }, [&] { f.grid.setRows(1); }, gridLines},
    };
    auto numbered = [](int from, int n) {
        QStringList out;
        for (int i = from; i < from + n; ++i) out << QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'));
        return out;
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        QAbstractItemModel* model = qobject_cast<QAbstractItemView*>(widgetOf(k.control))
                                        ? qobject_cast<QAbstractItemView*>(widgetOf(k.control))->model()
                                        : qobject_cast<QComboBox*>(widgetOf(k.control))->model();
        ASSERT_NE(model, nullptr);
        auto shown = [&] {
            QStringList out;
            for (int r = k.headerRows; r < model->rowCount(); ++r) out << model->index(r, 0).data().toString();
            return out;
        };
        int inserted = 0, removed = 0;
        // The counts live as long as this pass: the widgets go later.
        QObject counting;
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &counting,
                         [&](const QModelIndex&, int a, int b) { inserted += b - a + 1; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &counting,
                         [&](const QModelIndex&, int a, int b) { removed += b - a + 1; });
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, &counting,
                         [&] { removed += model->rowCount(); });

        for (const QString& t : numbered(0, 200)) k.add(t);
        EXPECT_EQ(inserted, 200);
        const QPersistentModelIndex firstRow = model->index(k.headerRows, 0);
        k.addBatch(numbered(200, 300));
        EXPECT_EQ(inserted, 500);
        EXPECT_EQ(removed, 0);
        EXPECT_TRUE(firstRow.isValid());  // the rows already there were left alone
        EXPECT_EQ(firstRow.row(), k.headerRows);
        EXPECT_EQ(shown(), k.lines());

        k.remove(10);
        EXPECT_EQ(removed, 1);
        EXPECT_EQ(shown(), k.lines());

        {
            UpdateBatch batch(k.control);  // a refill: cleared and filled in one go
            k.clear();
            k.addBatch(numbered(1000, 50));
        }
        EXPECT_EQ(removed, 500);
        EXPECT_EQ(inserted, 550);
        EXPECT_EQ(shown(), k.lines());
        EXPECT_EQ(k.lines(), numbered(1000, 50));
    }
    EXPECT_EQ(f.grid.textMatrix(0, 0), "HEADER");
    auto* view = static_cast<QTableView*>(widgetOf(f.grid));
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), "HEADER");
    f.unload();
}

// A list given a source of 100,000 lines reads only the pages of the lines
// it draws and those the keys move to; its widget knows every line; adding
// or removing a line copies the source's lines in and goes on as usual.
TEST_F(uiQtWindow, ListShowsASourceByThePagesItDraws) {
    struct Lists : Form {
        Lists() : Form("Lists") {
            resize(6000, 4000);
            list.move(120, 120, 5000, 3000);
            list.setTabStop(true);
        }
        ListBox& list = add<ListBox>("list");
    } f;
    constexpr int kLines = 100000;
    int asked = 0;
    auto source = std::make_shared<PagedRows>(kLines, [&](int first, int count) {
        asked += count;
        QStringList out;
        for (int i = first; i < first + count; ++i) out << QStringLiteral("R%1").arg(i, 6, 10, QLatin1Char('0'));
        return out;
    }, 100, 4);
    f.list.setSource(source);
    f.show();
    f.list.setFocus();
    QWidget* w = widgetOf(f.list);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->window()));
    w->repaint();
    auto* view = qobject_cast<QAbstractItemView*>(w);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->rowCount(), kLines);
    EXPECT_EQ(f.list.listCount(), kLines);
    EXPECT_LE(source->pagesRead(), 2);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), "R000000");

    QTest::keyClick(w, Qt::Key_End);
    QApplication::processEvents();
    w->repaint();
    EXPECT_EQ(f.list.listIndex(), kLines - 1);
    EXPECT_EQ(view->currentIndex().row(), kLines - 1);
    QTest::keyClick(w, Qt::Key_PageUp);
    QTest::keyClick(w, Qt::Key_Up);
    QApplication::processEvents();
    w->repaint();
    EXPECT_EQ(f.list.list(f.list.listIndex()), QStringLiteral("R%1").arg(f.list.listIndex(), 6, 10, QLatin1Char('0')));
    EXPECT_LT(f.list.listIndex(), kLines - 2);
    EXPECT_LE(source->pagesRead(), 5);
    EXPECT_LT(asked, 1000);
    // A click on a drawn line selects it.
    const QRect drawn = view->visualRect(view->model()->index(f.list.listIndex() - 3, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, drawn.center());
    EXPECT_EQ(view->currentIndex().row(), f.list.listIndex());

    // A small source: removing a line copies the rest in.
    f.list.setSource(std::make_shared<PagedRows>(3, [](int first, int count) {
        QStringList out;
        for (int i = first; i < first + count; ++i) out << QString::number(i);
        return out;
    }));
    EXPECT_EQ(view->model()->rowCount(), 3);
    EXPECT_EQ(f.list.listIndex(), -1);
    f.list.removeItem(1);
    EXPECT_EQ(f.list.source(), nullptr);
    EXPECT_EQ(f.list.lines(), (QStringList{"0", "2"}));
    EXPECT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(view->model()->index(1, 0).data().toString(), "2");
    f.unload();
}

// A form gone leaves its window until the event loop deletes it: meanwhile
// nothing the window does (a layout measuring the headings, a row drawn)
// reaches the grid and the list that went with the form.
TEST_F(uiQtWindow, AFormGoneLeavesItsGridAndListWindowsNothingToAskOfThem) {
    QPointer<QTableView> grid;
    QPointer<QListView> list;
    {
        struct Lists : Form {
            Lists() : Form("Lists") {
                resize(6000, 4000);
                grid.setCols(2);
                grid.setRows(3);
                grid.setTextMatrix(0, 1, "CODICE");
                list.addItems({"UNO", "DUE"});
            }
            Grid& grid = add<Grid>("grid");
            ListBox& list = add<ListBox>("list");
        } f;
        f.show();
        grid = qobject_cast<QTableView*>(widgetOf(f.grid));
        list = qobject_cast<QListView*>(widgetOf(f.list));
        ASSERT_TRUE(grid && list);
        (void)grid->horizontalHeader()->sizeHint();
        f.grid.setTextMatrix(0, 1, "DESCRIZIONE");  // the headings measured anew at the next layout
        f.unload();
    }
    ASSERT_TRUE(grid && list);  // no event loop since: the windows are still there
    QHeaderView* headings = grid->horizontalHeader();
    headings->setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    EXPECT_GT(headings->sizeHint().width(), -1);
    grid->repaint();
    EXPECT_EQ(grid->model(), nullptr);
    EXPECT_EQ(headings->model(), nullptr);
    EXPECT_EQ(list->model(), nullptr);
    QApplication::processEvents();
}

// A grid's cells look as the control says when they are drawn: the fixed
// rows and columns are grey, each column keeps its alignment, and a cell that
// stops being fixed, or a column realigned, is drawn anew.
TEST_F(uiQtWindow, GridCellsAreDrawnWithTheControlsLooks) {
    struct Grids : Form {
        Grids() : Form("Grids") {
            resize(6000, 4000);
            grid.setCols(3);
            grid.setRows(3);
            grid.setFixedRows(1);
            grid.setFixedCols(1);
            grid.setColAlignment(2, vbRightJustify);
        }
        Grid& grid = add<Grid>("grid");
    } f;
    f.show();
    f.grid.addRow({"A", "B", "C"});
    f.grid.setCellForeColor(3, 1, 255);
    auto* t = static_cast<QTableView*>(widgetOf(f.grid));
    const auto cell = [&](int r, int c, int role) { return t->model()->index(r, c).data(role); };
    const auto grey = [&](int r, int c) { return cell(r, c, Qt::BackgroundRole).isValid(); };
    const auto horizontal = [&](int r, int c) {
        return Qt::Alignment(cell(r, c, Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    };
    ASSERT_EQ(t->model()->rowCount(), 4);
    EXPECT_EQ(cell(3, 2, Qt::DisplayRole).toString(), "C");
    EXPECT_EQ(cell(3, 1, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(cell(3, 2, Qt::ForegroundRole).isValid());
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(grey(r, 0));
        EXPECT_EQ(grey(r, 1), r == 0);
        EXPECT_EQ(horizontal(r, 1), Qt::AlignLeft);
        EXPECT_EQ(horizontal(r, 2), Qt::AlignRight);
    }
    f.grid.setFixedCols(0);
    f.grid.setColAlignment(2, vbLeftJustify);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grey(3, 0));
    EXPECT_TRUE(grey(0, 1));
    EXPECT_EQ(horizontal(3, 2), Qt::AlignLeft);
    f.unload();
}

// A control's widget takes the control's font whenever it changes, and a
// caption narrowed to fit its button is drawn at the font's own width again
// once a caption that fits replaces it.
TEST_F(uiQtWindow, AWidgetFollowsItsControlsFontAndCaption) {
    Entry f;
    f.show();
    QCoreApplication::processEvents();
    auto* button = static_cast<QPushButton*>(widgetOf(f.ok));
    const int ownStretch = toQFont(f.ok.font()).stretch();
    EXPECT_EQ(button->font(), toQFont(f.ok.font()));
    f.ok.setFont(Font{QStringLiteral("MS Sans Serif"), 12, true});
    QCoreApplication::processEvents();
    EXPECT_TRUE(button->font().bold());
    EXPECT_EQ(button->font().pointSizeF(), 12);
    f.ok.setCaption(QStringLiteral("UNA DIDASCALIA MOLTO PIU' LUNGA DEL PULSANTE"));
    QCoreApplication::processEvents();
    EXPECT_LT(button->font().stretch(), toQFont(f.ok.font()).stretch());
    f.ok.setCaption(QStringLiteral("OK"));
    QCoreApplication::processEvents();
    EXPECT_EQ(button->font(), toQFont(f.ok.font()));
    f.ok.setFont(Font{});
    QCoreApplication::processEvents();
    EXPECT_FALSE(button->font().bold());
    EXPECT_EQ(button->font().stretch(), ownStretch);
    f.unload();
}

// A narrow pop-up with a fixed border, like the go-to-box one: its window is
// widened to show its caption whole with its controls where they were, it
// asks for no minimise or maximise button and cannot be resized, and while
// it is shown modal a minimise from the window manager is undone. A form
// with a sizable border keeps its buttons and its size.
TEST_F(uiQtWindow, AFixedFormShowsItsWholeCaptionAndCannotBeResizedOrMinimisedAway) {
    struct PopUp : Form {
        PopUp() : Form("Fsalta") {
            setCaption(QStringLiteral("POSIZIONAMENTO"));
            setBorderStyle(vbFixedDialog);
            setControlBox(false);
            setClientSize(1755, 525);
        }
        TextBox& box = add<TextBox>("Text1");
    } popUp;
    popUp.box.move(1170, 45, 465, 360);
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int captionWidth = QFontMetrics(bold).horizontalAdvance(popUp.caption());
    bool seen = false, restored = false;
    QTimer::singleShot(0, [&] {
        QWidget* window = widgetOf(popUp.box)->window();
        seen = true;
        EXPECT_GE(window->width(), captionWidth + 100);
        EXPECT_GT(window->width(), pixelsX(popUp.scaleWidth()));
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(widgetOf(popUp.box)->geometry().left(), pixelsX(1170));
        EXPECT_EQ(popUp.scaleWidth(), 1755);
        window->setWindowState(Qt::WindowMinimized);
        QTimer::singleShot(50, [&, window] {
            restored = !window->isMinimized();
            popUp.unload();
        });
    });
    QTimer::singleShot(5000, [&] { popUp.unload(); });
    popUp.showModal();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(restored);

    Entry sizable;
    sizable.setBorderStyle(vbSizable);
    sizable.show();
    QCoreApplication::processEvents();
    QWidget* window = widgetOf(sizable.code)->window();
    EXPECT_EQ(window->maximumWidth(), QWIDGETSIZE_MAX);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    sizable.unload();
}

// A box with a short text and a long title is made as wide as the title
// needs with the title bar's buttons: the window manager elides nothing.
TEST(uiQtMessageBox, IsWideEnoughForItsWholeTitle) {
    const QString titolo = QStringLiteral("VORKAN - ERRORE IN AGGIORNAMENTO ARCHIVIO RIQUADRI DICHIARAZIONE N. 2");
    auto box = QtMessageBoxes::build(vk::MessageBoxRequest::fromFlags("NO", vk::vbOKOnly, titolo));
    box->show();
    QApplication::processEvents();
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(titolo) + 100);
    EXPECT_LE(box->frameGeometry().width(), 1366);
    box->close();
}

TEST(uiQtMessageBox, KeepsTitleTextIconButtonsAndDefault) {
    struct Case {
        int flags;
        QStringList captions;
        QString defaultCaption;
        QMessageBox::Icon icon;
        bool escapable;
    };
    const std::vector<Case> cases = {
        // Each caption with its underlined letter, the key that answers it.
        {vk::vbYesNo + vk::vbExclamation + vk::vbDefaultButton2, {"&S\u00EC", "&No"}, "&No", QMessageBox::Warning, false},
        {vk::vbRetryCancel + vk::vbCritical, {"&Riprova", "&Annulla"}, "&Riprova", QMessageBox::Critical, true},
        {vk::vbYesNoCancel + vk::vbQuestion + vk::vbDefaultButton3, {"&S\u00EC", "&No", "&Annulla"}, "&Annulla",
         QMessageBox::Question, true},
        {vk::vbOKOnly + vk::vbInformation, {"&OK"}, "&OK", QMessageBox::Information, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        auto box = QtMessageBoxes::build(vk::MessageBoxRequest::fromFlags("ESCO ?", c.flags, "USCITA FORZATA"));
        EXPECT_EQ(box->windowTitle(), "USCITA FORZATA");
        EXPECT_EQ(box->text(), "ESCO ?");
        EXPECT_EQ(box->icon(), c.icon);
        QStringList captions;
        for (QAbstractButton* b : box->buttons()) captions << b->text();
        captions.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(captions, expected);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), c.defaultCaption);
        EXPECT_EQ(box->escapeButton() != nullptr, c.escapable);
    }
}

}  // namespace

// Qt's own dialogs and buttons speak Italian where the system ships Qt's
// translations; where it does not, nothing fails.
TEST(uiQtTranslations, QtsOwnWordsAreItalian) {
    const bool shipped = QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_it.qm");
    EXPECT_EQ(installQtTranslations(), shipped);
    EXPECT_EQ(installQtTranslations(), shipped);  // once is enough
    if (!shipped) GTEST_SKIP() << "qt6-translations-l10n is not installed";
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(withoutAccessMarks(buttons.button(QDialogButtonBox::Cancel)->text()), "Annulla");
    EXPECT_EQ(withoutAccessMarks(buttons.button(QDialogButtonBox::Save)->text()), "Salva");
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(files.labelText(QFileDialog::FileType), "File di tipo:");
}

// A multi-line box keeps its line breaks but no other control character,
// whether the text is typed, pasted with the keys, pasted from the editor's
// own menu or committed by an input method; nothing outside Windows-1252.
TEST_F(uiQtWindow, MultiLineBoxesTakePastesAndCommitsThroughTheSameRules) {
    Form f("Note");
    f.resize(4800, 3000);
    TextBox& note = f.add<TextBox>("note");
    note.setMultiLine(true);
    note.move(120, 120, 4000, 1500);
    TextEditor& testo = f.add<TextEditor>("testo", -1);
    testo.move(120, 1700, 4000, 900);
    f.show();
    for (TextBox* box : {&note, static_cast<TextBox*>(&testo)}) {
        SCOPED_TRACE(box->name().toStdString());
        ASSERT_TRUE(box->setFocus());
        auto* w = qobject_cast<QPlainTextEdit*>(widgetOf(*box));
        ASSERT_NE(w, nullptr);
        setClipboardText(QString::fromUtf8("a\r\nb\x1b\t\U0001F600c\f"));
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), "a\nb c");  // the TAB parts the words as a blank
        w->paste();  // as the editor's own menu does
        EXPECT_EQ(box->text(), "a\nb ca\nb c");
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("\u00e8\U0001F600"));
        QApplication::sendEvent(w, &commit);
        EXPECT_EQ(box->text(), QString::fromUtf8("a\nb ca\nb c\u00e8"));
        EXPECT_EQ(w->toPlainText(), box->text());
        QTest::keyClick(w, Qt::Key_Backspace);
        QTest::keyClick(w, Qt::Key_Home);  // the line's start, by the editor itself
        EXPECT_EQ(box->text(), "a\nb ca\nb c");
    }
    f.unload();
}

namespace {

// What an operator pastes into a one-line field: the TAB and the line breaks
// of a copied table or address part the words as blanks; the field's width
// and key class still apply, other control characters still go.
TEST_F(uiQtWindow, APastedBreakOrTabBecomesABlankOnOneLine) {
    struct Caso {
        const char* copiato;
        int larghezza;
        const char* atteso;
    };
    const Caso casi[] = {
        {"Milano\tcorso Como 5\r\nItalia\n", 40, "MILANO CORSO COMO 5 ITALIA"},
        {"Milano\ncorso Como 5\rItalia", 21, "MILANO CORSO COMO 5 I"},
        {"a\x1b" "b\x07" "c\f", 10, "ABC"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.copiato);
        Entry f;
        f.code.setMaxLength(c.larghezza);
        f.code.onValidate = nullptr;
        f.show();
        auto* w = qobject_cast<QLineEdit*>(widgetOf(f.code));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(f.code.setFocus());
        setClipboardText(QString::fromUtf8(c.copiato));
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(f.code.text(), QString::fromUtf8(c.atteso));
        EXPECT_EQ(w->text(), f.code.text());
        f.unload();
    }
}

// Every control that takes the focus shows it as the style marks a focus
// reached from the keyboard: the control drawn with the focus differs from
// the same control drawn without it.
TEST_F(uiQtWindow, EveryControlThatTakesTheFocusShowsIt) {
    Form f("Fuoco");
    f.resize(6000, 4500);
    TextBox& campo = f.add<TextBox>("campo");
    campo.move(120, 120, 1500, 315);
    CheckBox& spunta = f.add<CheckBox>("spunta");
    spunta.setCaption("Forza").move(120, 600, 1500, 315);
    OptionButton& opzione = f.add<OptionButton>("opzione");
    opzione.setCaption("Uno").move(120, 1000, 1500, 315);
    ComboBox& scelta = f.add<ComboBox>("scelta");
    scelta.setStyle(vbComboDropdownList);
    scelta.addItem("SI");
    scelta.addItem("NO");
    scelta.move(120, 1400, 1500, 315);
    CommandButton& pulsante = f.add<CommandButton>("pulsante");
    pulsante.setCaption("&OK").move(120, 1800, 1500, 420);
    Grid& griglia = f.add<Grid>("griglia");
    griglia.setCols(2).setRows(3);
    griglia.setTextMatrix(1, 1, "1,5");
    griglia.move(2000, 120, 3000, 1500);
    f.show();
    QApplication::processEvents();
    QWidget* window = windowOf(f);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    QApplication::processEvents();
    for (Control* c : std::initializer_list<Control*>{&spunta, &opzione, &scelta, &pulsante, &griglia}) {
        SCOPED_TRACE(c->name().toStdString());
        QWidget* w = widgetOf(*c);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(campo.setFocus());
        QApplication::processEvents();
        const QImage senza = w->grab().toImage();
        ASSERT_TRUE(c->setFocus());
        QApplication::processEvents();
        EXPECT_TRUE(w->hasFocus() || w->isAncestorOf(QApplication::focusWidget()));
        EXPECT_TRUE(window->testAttribute(Qt::WA_KeyboardFocusChange));
        const QImage con = w->grab().toImage();
        EXPECT_NE(con, senza) << "the focus leaves no mark";
    }
    f.unload();
}

// The status bar keeps its own colours on a form whose background is black,
// and stays docked at the bottom of the client area when the form comes up
// again with the same hints.
TEST_F(uiQtWindow, TheStatusBarIsReadableAndStaysAtTheBottom) {
    Form f("Piede");
    f.resize(6000, 3000);
    f.setBackColor(vbBlack);
    TextBox& campo = f.add<TextBox>("campo");
    campo.move(120, 120, 1500, 315);
    StatusBar& barra = f.add<StatusBar>("barra");
    barra.addPanel("F2=Uscita", 3000);
    barra.move(0, 0, 6000, 300);
    for (int volta = 0; volta < 3; ++volta) {
        SCOPED_TRACE(volta);
        f.show();
        QApplication::processEvents();
        QWidget* client = clientOf(f);
        QWidget* w = widgetOf(barra);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry().bottom(), client->height() - 1);
        EXPECT_GT(w->geometry().top(), client->height() / 2);
        const QImage img = w->grab().toImage();
        const QColor fondo = img.pixelColor(img.width() - 2, img.height() / 2);
        EXPECT_NE(fondo, QColor(Qt::black)) << "the bar shows the form's black";
        EXPECT_NE(w->palette().color(QPalette::Window), w->palette().color(QPalette::WindowText));
        if (volta == 0) f.hide();
        else f.unload();
    }
}

}  // namespace

// The Qt back-end in a real window on the offscreen platform, driven by real
// key and mouse events: the same order of events as headless.
#include "platform/core/message_box.h"
#include "platform/ui/qt_backend.h"

#include <QAbstractButton>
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
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

class uiQtWindow : public ::testing::Test {
protected:
    void SetUp() override { installQtBackend(); }
    void TearDown() override {
        setBackend(nullptr);
        vk::setMessageBoxService(nullptr);
        setCommonDialogs(nullptr);
    }
};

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
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                         [&](const QModelIndex&, int a, int b) { inserted += b - a + 1; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                         [&](const QModelIndex&, int a, int b) { removed += b - a + 1; });
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, model,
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

TEST(uiQtMessageBox, KeepsTitleTextIconButtonsAndDefault) {
    struct Case {
        int flags;
        QStringList captions;
        QString defaultCaption;
        QMessageBox::Icon icon;
        bool escapable;
    };
    const std::vector<Case> cases = {
        {vk::vbYesNo + vk::vbExclamation + vk::vbDefaultButton2, {"S\u00EC", "No"}, "No", QMessageBox::Warning, false},
        {vk::vbRetryCancel + vk::vbCritical, {"Riprova", "Annulla"}, "Riprova", QMessageBox::Critical, true},
        {vk::vbYesNoCancel + vk::vbQuestion + vk::vbDefaultButton3, {"S\u00EC", "No", "Annulla"}, "Annulla",
         QMessageBox::Question, true},
        {vk::vbOKOnly + vk::vbInformation, {"OK"}, "OK", QMessageBox::Information, true},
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
        EXPECT_EQ(box->text(), "a\nbc");
        w->paste();  // as the editor's own menu does
        EXPECT_EQ(box->text(), "a\nbca\nbc");
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("\u00e8\U0001F600"));
        QApplication::sendEvent(w, &commit);
        EXPECT_EQ(box->text(), QString::fromUtf8("a\nbca\nbc\u00e8"));
        EXPECT_EQ(w->toPlainText(), box->text());
        QTest::keyClick(w, Qt::Key_Backspace);
        QTest::keyClick(w, Qt::Key_Home);  // the line's start, by the editor itself
        EXPECT_EQ(box->text(), "a\nbca\nbc");
    }
    f.unload();
}

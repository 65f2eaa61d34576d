// What the operator's keys and clicks do in a real Qt window (offscreen),
// through real key and mouse events: option groups walked by the arrows,
// message boxes answered by their buttons' letters, and a field entered by
// a click.
#include "platform/core/message_box.h"
#include "platform/ui/qt_backend.h"
#include "tests/support/tasti_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

class uiQtKeys : public vk::test::ConBackendQt {
protected:
    static void shown(Form& f) {
        f.show();
        QWidget* w = windowOf(f);
        w->activateWindow();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
    }
    // The key, sent where Qt's focus is, as the keyboard sends it.
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
        QApplication::processEvents();
    }
};

// Three options in a frame (the second one disabled when asked), a tick box
// and a button outside; each option's click is logged, as its focus is.
class Scelte : public Form {
public:
    Scelte() : Form("Scelte") {
        resize(6000, 3600);
        cornice.move(120, 120, 3000, 2000);
        const char* testi[3] = {"MODELLO BASE", "COMPLEMENTARI", "STAMPA UNICA"};
        for (int i = 0; i < 3; ++i) {
            opzione[i] = &add<OptionButton>("Option1", i + 1, &cornice);
            opzione[i]->setCaption(testi[i]).move(60, 200 + 500 * i, 2800, 375);
            opzione[i]->onClick = [this, i] { log << QStringLiteral("click %1").arg(i + 1); };
            opzione[i]->onGotFocus = [this, i] { log << QStringLiteral("got %1").arg(i + 1); };
        }
        spunta.setCaption("Forza").move(3300, 120, 1500, 315);
        pulsante.setCaption("&OK").move(3300, 600, 1200, 375);
    }
    Frame& cornice = add<Frame>("Frame1");
    std::array<OptionButton*, 3> opzione{};
    CheckBox& spunta = add<CheckBox>("spunta");
    CommandButton& pulsante = add<CommandButton>("pulsante");
    QStringList log;
    int scelta() const {
        for (int i = 0; i < 3; ++i)
            if (opzione[i]->value()) return i + 1;
        return 0;
    }
};

// An arrow on an option goes to the next one of its group (or the one
// before), round the group and past a disabled one, and chooses it with its
// click, as a click would: Qt's own focus frame never walks alone. Space
// chooses the focused option; the arrows on a tick box leave the focus.
TEST_F(uiQtKeys, TheArrowsChooseAnOptionAndSpaceChoosesTheFocusedOne) {
    Scelte f;
    f.opzione[0]->setValue(true);
    shown(f);
    f.opzione[0]->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(f.activeControl(), f.opzione[0]);
    f.log.clear();

    struct Passo {
        Qt::Key tasto;
        int scelta;
    };
    for (const Passo& p : {Passo{Qt::Key_Down, 2}, Passo{Qt::Key_Right, 3}, Passo{Qt::Key_Down, 1}, Passo{Qt::Key_Up, 3},
                           Passo{Qt::Key_Left, 2}, Passo{Qt::Key_Up, 1}}) {
        SCOPED_TRACE(QTest::toString(p.tasto));
        key(p.tasto);
        EXPECT_EQ(f.scelta(), p.scelta);
        EXPECT_EQ(f.activeControl(), f.opzione[size_t(p.scelta - 1)]);
        EXPECT_EQ(QApplication::focusWidget(), widgetOf(*f.opzione[size_t(p.scelta - 1)]));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<QAbstractButton*>(widgetOf(*f.opzione[size_t(i)]))->isChecked(), i + 1 == p.scelta);
    }
    EXPECT_EQ(f.log, QStringList({"got 2", "click 2", "got 3", "click 3", "got 1", "click 1", "got 3", "click 3", "got 2",
                                  "click 2", "got 1", "click 1"}));

    // A disabled option is passed over.
    f.opzione[1]->setEnabled(false);
    key(Qt::Key_Down);
    EXPECT_EQ(f.scelta(), 3);
    f.opzione[1]->setEnabled(true);

    // Space chooses the option that has the focus when another is chosen.
    f.opzione[0]->setValue(true);
    ASSERT_EQ(f.activeControl(), f.opzione[2]);
    f.log.clear();
    key(Qt::Key_Space);
    EXPECT_EQ(f.scelta(), 3);
    EXPECT_EQ(f.log, QStringList({"click 3"}));

    // The arrows on a tick box or a button move nothing.
    for (Control* c : std::initializer_list<Control*>{&f.spunta, &f.pulsante}) {
        ASSERT_TRUE(c->setFocus());
        QApplication::processEvents();
        for (Qt::Key k : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up}) {
            key(k);
            EXPECT_EQ(f.activeControl(), c);
            EXPECT_EQ(QApplication::focusWidget(), widgetOf(*c)) << c->name().toStdString() << " " << QTest::toString(k);
        }
    }
    f.unload();
}

// Each button of a message box answers its underlined letter, alone or with
// Alt, as the operators' boxes did.
TEST_F(uiQtKeys, MessageBoxesAnswerByTheirButtonsLetters) {
    struct Caso {
        int bottoni;
        Qt::Key tasto;
        Qt::KeyboardModifiers mod;
        int risposta;
    };
    const Caso casi[] = {
        {vk::vbYesNo, Qt::Key_S, Qt::NoModifier, vk::vbYes},          {vk::vbYesNo, Qt::Key_N, Qt::NoModifier, vk::vbNo},
        {vk::vbYesNo, Qt::Key_N, Qt::AltModifier, vk::vbNo},          {vk::vbYesNo, Qt::Key_S, Qt::AltModifier, vk::vbYes},
        {vk::vbYesNoCancel, Qt::Key_A, Qt::NoModifier, vk::vbCancel}, {vk::vbOKOnly, Qt::Key_O, Qt::NoModifier, vk::vbOK},
        {vk::vbOKCancel, Qt::Key_A, Qt::AltModifier, vk::vbCancel},   {vk::vbOKCancel, Qt::Key_O, Qt::NoModifier, vk::vbOK},
        {vk::vbRetryCancel, Qt::Key_R, Qt::NoModifier, vk::vbRetry},  {vk::vbAbortRetryIgnore, Qt::Key_I, Qt::NoModifier, vk::vbIgnore},
        {vk::vbAbortRetryIgnore, Qt::Key_T, Qt::AltModifier, vk::vbAbort},
    };
    Form sotto("Sotto");
    shown(sotto);
    for (const Caso& c : casi) {
        SCOPED_TRACE(QStringLiteral("%1 %2%3").arg(c.bottoni).arg(c.mod == Qt::AltModifier ? "Alt+" : "").arg(QTest::toString(c.tasto)).toStdString());
        // The default button is the last one, so that Enter could not give the answer by chance.
        const int ultimo = c.bottoni == vk::vbOKOnly ? 0 : c.bottoni == vk::vbYesNo || c.bottoni == vk::vbOKCancel || c.bottoni == vk::vbRetryCancel ? 1 : 2;
        bool premuto = false;
        std::function<void()> premi = [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible()) return QTimer::singleShot(10, premi);
            premuto = true;
            box->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(box));
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, c.tasto, c.mod);
            // Nothing answered by then: the box goes without an answer.
            QTimer::singleShot(2000, [box = QPointer<QWidget>(box)] {
                if (auto* d = qobject_cast<QDialog*>(box.data())) d->done(-1);
            });
        };
        QTimer::singleShot(0, premi);
        const int risposta = vk::MsgBox("SCEGLI", c.bottoni | (ultimo << 8), "PROVA");
        EXPECT_TRUE(premuto);
        EXPECT_EQ(risposta, c.risposta);
    }
    sotto.unload();
}

// Two filled fields whose entry selects their text, as the screens' fields do.
class Campi : public Form {
public:
    Campi() : Form("Campi") {
        resize(6000, 2400);
        for (TextBox* t : {&primo, &secondo}) {
            t->onGotFocus = [t] { t->setSelection(0, int(t->text().size())); };
            t->setText("1000");
        }
        primo.move(120, 120, 2400, 315);
        secondo.move(120, 600, 2400, 315);
    }
    TextBox& primo = add<TextBox>("primo");
    TextBox& secondo = add<TextBox>("secondo");
};

// A click that enters a field selects its whole text, as entering it by the
// keyboard does, so that typing replaces it; a second click places the caret
// at the pointer, and a drag that enters a field selects from where it began.
TEST_F(uiQtKeys, AFieldEnteredByAClickSelectsItsText) {
    Campi f;
    shown(f);
    ASSERT_EQ(f.activeControl(), &f.primo);
    auto* secondo = qobject_cast<QLineEdit*>(widgetOf(f.secondo));
    ASSERT_NE(secondo, nullptr);
    const QPoint dentro(secondo->width() / 2, secondo->height() / 2);
    QTest::mouseClick(secondo, Qt::LeftButton, Qt::NoModifier, dentro);
    ASSERT_EQ(f.activeControl(), &f.secondo);
    EXPECT_EQ(secondo->selectedText(), "1000");
    EXPECT_EQ(f.secondo.selText(), "1000");
    QTest::keyClicks(secondo, "6109");
    EXPECT_EQ(f.secondo.text(), "6109");

    // A second click in the field: the caret goes to the pointer.
    QTest::mouseClick(secondo, Qt::LeftButton, Qt::NoModifier, QPoint(1, dentro.y()));
    EXPECT_FALSE(secondo->hasSelectedText());
    EXPECT_EQ(f.secondo.selLength(), 0);
    EXPECT_EQ(f.secondo.caret(), 0);

    // A drag into the first field from its left edge selects what it ran over, not the whole text.
    auto* primo = qobject_cast<QLineEdit*>(widgetOf(f.primo));
    const QPoint inizio(1, dentro.y());
    const QPoint fine(2 + primo->fontMetrics().horizontalAdvance("10"), dentro.y());
    QTest::mousePress(primo, Qt::LeftButton, Qt::NoModifier, inizio);
    QMouseEvent muovi(QEvent::MouseMove, QPointF(fine), QPointF(primo->mapToGlobal(fine)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(primo, &muovi);
    QTest::mouseRelease(primo, Qt::LeftButton, Qt::NoModifier, fine);
    ASSERT_EQ(f.activeControl(), &f.primo);
    EXPECT_TRUE(primo->hasSelectedText());
    EXPECT_NE(primo->selectedText(), "1000");
    EXPECT_TRUE(QString("1000").startsWith(primo->selectedText())) << primo->selectedText().toStdString();
    EXPECT_EQ(f.primo.selText(), primo->selectedText());
    f.unload();
}

}  // namespace

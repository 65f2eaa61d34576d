// What the operator's keyboard does to a field, through the real Qt widgets
// (offscreen, real key, input-method and context-menu events): every
// character a field's class takes is typed as itself, the editing keys of a
// desktop text field work, pastes and composed characters pass the same
// filters, and nothing the company files cannot hold gets in.
#include "forms/engine/form_engine.h"

#include "common/stato.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/qt_backend.h"
#include "platform/ui/screen.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vk::fields;
using namespace vk::ui;

namespace {

// Drives one form of four fields by sending synthetic Qt events straight to its line edits, then
// compares the text held by the engine's box with the text shown by the widget. The form hands
// key-downs and key presses on to the engine, and logs menu picks and F2 in two lists the tests
// read. The tests walk tables of start text, input and expected text. entra refills the field
// before input is sent, so rows share one form but no text; the clipboard and the logs do carry
// over.
enum Campo { Nome = 1, Cifre = 2, Libero = 3, Importo = 4 };

// The cases lean on these widths and classes: Cifre holds 5, so "1234" with "567" typed after it
// ends as "12345". Nome names no key class, and its cases expect the default to turn letters
// capital. Cifre must stay right after Nome, where Enter is expected to land.
FieldTable tabella() {
    return {
        Field(Nome, "1", {}, 20).at(120, 120, 3000, 315),
        Field(Cifre, "1", {}, 5, KeyClass::Digits).at(120, 520, 1200, 315),
        Field(Libero, "2", {}, 12, KeyClass::AsTyped).at(120, 920, 2000, 315),
        Field(Importo, "2", {}, 9, KeyClass::Decimal).at(120, 1320, 1500, 315),
    };
}

// Fields on the engine, and two menu-bar entries: one that no key opens
// but its Alt letter, one with a shortcut.
class Chiavi : public Form {
public:
    Chiavi() : Form(QStringLiteral("Chiavi")) {
        // The engine gets its keys from the form's own handlers below, so the form has to see what
        // is typed in a field.
        setKeyPreview(true);
        resize(6000, 3000);
        taric.onClick = [this] { menu << "TARIC"; };
        salva.setShortcut(vbKeyF5, 0);
        salva.onClick = [this] { menu << "Salva"; };
    }
    // The letter after & is the Alt letter, here Alt+T. Both items are made before the
    // constructor's body runs, which hangs their handlers on them.
    MenuItem& taric = addMenu(QStringLiteral("Mu_taric"), QStringLiteral("&TARIC"));
    MenuItem& salva = addMenu(QStringLiteral("Mu_salva"), QStringLiteral("&Salva"));
    FormEngine motore{*this, tabella(), FormEngine::Screen{}, FormEngine::Options{}};
    QStringList menu, tasti;

protected:
    void onKeyDown(int& keyCode, int shift) override {
        // Noted before the engine gets the code, so the list tells what reached the form, whatever
        // the engine does with it. A key delivered twice would show as two entries.
        if (keyCode == vbKeyF2) tasti << "F2";
        motore.keyDown(keyCode, shift);
    }
    void onKeyPress(int& keyAscii) override { motore.keyPress(keyAscii); }
    // Releases are only logged; the engine is not told of them.
    void onKeyUp(int& keyCode, int) override {
        if (keyCode == vbKeyF2) tasti << "su F2";
    }
};

// One key as the X server hands it over: the key, its text, its modifiers.
struct Tasto {
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers mod = Qt::NoModifier;
};
// Without a key the character travels in the text alone, as a composed È does. One char16_t cannot
// hold an emoji, so those cases build their Tasto by hand.
Tasto car(char16_t c, Qt::Key key = Qt::Key_unknown) { return {key, QString(QChar(c))}; }
// c is the control character that comes with the key, the letter's place in the alphabet: 1 for A,
// 3 for C, 22 for V, 24 for X.
Tasto ctrl(Qt::Key key, char16_t c) { return {key, QString(QChar(c)), Qt::ControlModifier}; }
// Delete brings a text of its own, so a field that typed whatever text it was handed would insert
// 0x7F.
const Tasto kDelete{Qt::Key_Delete, QStringLiteral("\x7f")};
const Tasto kBack{Qt::Key_Backspace, QStringLiteral("\b")};
const Tasto kEnd{Qt::Key_End, {}};
const Tasto kLeft{Qt::Key_Left, {}};
const Tasto kShiftLeft{Qt::Key_Left, {}, Qt::ShiftModifier};
const Tasto kShiftInsert{Qt::Key_Insert, {}, Qt::ShiftModifier};

// Splits by UTF-16 unit, so it suits only characters of one unit; an emoji would become two half
// keys.
std::vector<Tasto> testo(const QString& s) {
    std::vector<Tasto> out;
    for (QChar c : s) {
        Qt::Key k = Qt::Key_unknown;
        // Key codes ignore case: 'c' gives Key_A + 2, Key_C, while the text keeps the small
        // letter. Accented letters are kept out because their distance from 'A' names no key; the
        // ones used here are mapped below.
        if (c.isLetter() && c.unicode() < 0x80) k = Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A'));
        else if (c.isDigit()) k = Qt::Key(Qt::Key_0 + (c.unicode() - '0'));
        else if (c == '\'') k = Qt::Key_Apostrophe;
        else if (c == '&') k = Qt::Key_Ampersand;
        else if (c == ' ') k = Qt::Key_Space;
        else if (c == '.') k = Qt::Key_Period;
        else if (c == QChar(0xE8)) k = Qt::Key_Egrave;
        else if (c == QChar(0xE0)) k = Qt::Key_Agrave;
        else if (c == QChar(0xF2)) k = Qt::Key_Ograve;
        out.push_back({k, QString(c)});
    }
    return out;
}

// Click sends a press and then a release, which the F2 test counts on. The event goes to w itself,
// wherever the focus is.
void premi(QWidget* w, const Tasto& t) { QTest::sendKeyEvent(QTest::Click, w, t.key, t.text, t.mod); }

class QtTasti : public ::testing::Test {
protected:
    void SetUp() override {
        installQtBackend();
        // f is a member, so form and engine are already built by now; the backend has to be in
        // place before the form is shown, since the tests work on its widgets.
        f.show();
    }
    void TearDown() override {
        // Unloaded while the Qt backend is still set; f itself is destroyed only after TearDown,
        // when no backend is left.
        f.unload();
        setBackend(nullptr);
        vk::setMessageBoxService(nullptr);
        setCommonDialogs(nullptr);
    }
    // The field with this text, caret at its end.
    QLineEdit* entra(int campo, const QString& prima) {
        TextBox& b = f.motore.box(campo);
        EXPECT_TRUE(b.setFocus());
        b.setText(prima);
        b.setSelStart(int(prima.size()));
        auto* w = qobject_cast<QLineEdit*>(widgetOf(b));
        // Keys sent straight to a widget would arrive even without the focus, so a field that
        // failed to take it would otherwise go unnoticed.
        EXPECT_EQ(windowOf(f)->focusWidget(), w);
        return w;
    }
    Chiavi f;
};

TEST_F(QtTasti, EveryKeyOfAFieldDoesWhatADesktopFieldDoes) {
    struct Caso {
        const char* nome;
        int campo;
        QString prima;
        std::vector<Tasto> tasti;
        QString dopo;
    };
    // In "ABC" two Lefts put the caret after A, so Delete takes B and leaves "AC"; with Shift they
    // select "BC", and x gives "AX". In the copy case End drops the selection: without it the
    // paste would replace "AB" with itself instead of giving "ABAB".
    const std::vector<Caso> casi = {
        {"apostrophe, & and dot in a name", Nome, "", testo("dell'orto & c."), "DELL'ORTO & C."},
        {"accented letters turn capital", Nome, "", testo(QString::fromUtf8("però è già")), QString::fromUtf8("PERÒ È GIÀ")},
        {"a composed capital", Nome, "", {car(0xC8)}, QString::fromUtf8("È")},
        {"as typed keeps the small letters", Libero, "", testo(QString::fromUtf8("dell'è à")), QString::fromUtf8("dell'è à")},
        {"digits only", Cifre, "", testo(QString::fromUtf8("1a'è2.3")), "123"},
        {"the width cuts", Cifre, "1234", testo("567"), "12345"},
        {"a decimal point becomes the comma", Importo, "", testo("12.5"), "12,5"},
        {"Delete deletes, never types 0x7F", Nome, "ABC", {kLeft, kLeft, kDelete}, "AC"},
        {"Delete in digits", Cifre, "123", {kLeft, kDelete}, "12"},
        {"Backspace", Nome, "ABC", {kBack}, "AB"},
        {"Shift+Left selects, typing replaces", Nome, "ABC", {kShiftLeft, kShiftLeft, car('x', Qt::Key_X)}, "AX"},
        {"End after Left", Nome, "ABC", {kLeft, kLeft, kEnd, car('d', Qt::Key_D)}, "ABCD"},
        {"Ctrl+A then a letter", Nome, "ABC", {ctrl(Qt::Key_A, 1), car('z', Qt::Key_Z)}, "Z"},
        {"Ctrl+A in digits", Cifre, "123", {ctrl(Qt::Key_A, 1), car('9', Qt::Key_9)}, "9"},
        {"Ctrl+A, Ctrl+C, End, Ctrl+V", Nome, "AB", {ctrl(Qt::Key_A, 1), ctrl(Qt::Key_C, 3), kEnd, ctrl(Qt::Key_V, 22)}, "ABAB"},
        {"Ctrl+A, Ctrl+X in digits", Cifre, "123", {ctrl(Qt::Key_A, 1), ctrl(Qt::Key_X, 24)}, ""},
        {"an emoji is refused", Nome, "A", {{Qt::Key_unknown, QString::fromUtf8("\U0001F600")}}, "A"},
        {"a character outside Windows-1252", Libero, "A", {{Qt::Key_unknown, QString::fromUtf8("ł")}}, "A"},
        {"the euro sign is held", Libero, "", {{Qt::Key_unknown, QString::fromUtf8("€")}}, QString::fromUtf8("€")},
    };
    for (const Caso& c : casi) {
        QLineEdit* w = entra(c.campo, c.prima);
        for (const Tasto& t : c.tasti) premi(w, t);
        // Box and widget are checked apart, since a filter could correct one and leave the other
        // behind.
        EXPECT_EQ(f.motore.box(c.campo).text(), c.dopo) << c.nome;
        EXPECT_EQ(w->text(), c.dopo) << c.nome;
    }
    // Holds only while no row after the Ctrl+X one copies or cuts.
    EXPECT_EQ(clipboardText(), "123");  // the last cut
    EXPECT_TRUE(f.menu.isEmpty()) << f.menu.join(' ').toStdString();  // no character opened a menu
}

TEST_F(QtTasti, FormKeysKeepTheirMeaningAndMenusAnswerOnlyToTheirKeys) {
    QLineEdit* w = entra(Nome, "");
    premi(w, car('\'', Qt::Key_Apostrophe));
    premi(w, car(0xE8, Qt::Key_Egrave));
    EXPECT_TRUE(f.menu.isEmpty());
    premi(w, {Qt::Key_F5, {}});
    premi(w, {Qt::Key_T, {}, Qt::AltModifier});
    // One entry each, in the order pressed: the apostrophe and è before them added none.
    EXPECT_EQ(f.menu, QStringList({"Salva", "TARIC"}));
    EXPECT_EQ(f.motore.box(Nome).text(), QString::fromUtf8("'È"));

    premi(w, {Qt::Key_F2, {}});  // a key no control takes reaches the form once, down and up
    EXPECT_EQ(f.tasti, QStringList({"F2", "su F2"}));
    premi(w, {Qt::Key_Return, QStringLiteral("\r")});  // Enter moves on, types nothing
    EXPECT_EQ(f.activeControl(), &f.motore.box(Cifre));
    EXPECT_EQ(f.motore.box(Nome).text(), QString::fromUtf8("'È"));
}

TEST_F(QtTasti, PastesAndComposedTextPassTheFieldsFilters) {
    struct Caso {
        const char* nome;
        int campo;
        QString prima, appunti, dopo;
    };
    // In the first row \r\n counts as one break and gives one space, the TAB gives another, \x1b
    // and \f vanish, and the space already there makes three. In digits the parting spaces are
    // dropped too: "12", "3", "4" and "5678" join, and the width leaves "12345".
    const std::vector<Caso> casi = {
        {"control characters go, a break or a TAB parts words", Nome, "", QString::fromUtf8("dell'orto\r\n\t\x1b\f sp\u00e0"), QString::fromUtf8("DELL'ORTO   SP\u00c0")},
        {"digits only, cut at the width", Cifre, "", QStringLiteral("12\t3a-4\r\n5678"), "12345"},
        {"an emoji goes whole", Libero, "", QString::fromUtf8("a\U0001F600b"), "ab"},
        {"into a full field nothing", Cifre, "12345", QStringLiteral("6"), "12345"},
    };
    for (const Caso& c : casi) {
        // Ctrl+V, Shift+Insert and the field's own menu paste alike.
        for (int via = 0; via < 3; ++via) {
            // Refilled for each way of pasting, or the second would add to what the first left.
            QLineEdit* w = entra(c.campo, c.prima);
            setClipboardText(c.appunti);
            if (via == 0) premi(w, ctrl(Qt::Key_V, 22));
            if (via == 1) premi(w, kShiftInsert);
            if (via == 2) {
                bool incollato = false;
                // Armed before the event is sent, because incollato is checked right after
                // sendEvent: this has to run while that call is still waiting on the open menu.
                // The captured locals are alive for the same reason.
                QTimer::singleShot(0, [&] {
                    QMenu* menu = nullptr;
                    for (QWidget* t : QApplication::topLevelWidgets())
                        if (auto* m = qobject_cast<QMenu*>(t); m && m->isVisible()) menu = m;
                    // With no menu on screen incollato stays false and the check below fails,
                    // instead of the row passing untested.
                    if (!menu) return;
                    for (QAction* a : menu->actions())
                        if (a->text() == QLatin1String("&Incolla")) {
                            a->trigger();
                            incollato = true;
                        }
                    // Closing the menu lets the waiting sendEvent return.
                    menu->close();
                });
                QContextMenuEvent evento(QContextMenuEvent::Keyboard, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
                QApplication::sendEvent(w, &evento);
                EXPECT_TRUE(incollato) << c.nome;
            }
            EXPECT_EQ(f.motore.box(c.campo).text(), c.dopo) << c.nome << " via " << via;
            EXPECT_EQ(w->text(), c.dopo) << c.nome << " via " << via;
        }
    }

    // An input method's commit (a dead key, a compose sequence) is typed.
    const struct {
        int campo;
        QString commit, dopo;
    } composti[] = {
        {Nome, QString::fromUtf8("è"), QString::fromUtf8("È")},
        {Nome, QString::fromUtf8("é\U0001F600"), QString::fromUtf8("É")},
        {Libero, QString::fromUtf8("é"), QString::fromUtf8("é")},
        {Cifre, QString::fromUtf8("é"), ""},
    };
    // A commit comes without a key event, so a filter hung on key presses alone would miss it. "é"
    // with an emoji after it leaves "É" in Nome: the refused character does not take the rest of
    // the commit with it.
    for (const auto& c : composti) {
        QLineEdit* w = entra(c.campo, "");
        QInputMethodEvent evento;
        evento.setCommitString(c.commit);
        QApplication::sendEvent(w, &evento);
        EXPECT_EQ(f.motore.box(c.campo).text(), c.dopo) << c.commit.toStdString();
        EXPECT_EQ(w->text(), c.dopo) << c.commit.toStdString();
    }
}

}  // namespace

/*
 * Drives the modal pop-up Fsalta with scripted keystrokes and checks the box number it leaves in
 * stato::ricerca.RiquadroScelto. Four of the five tests go through salta, which registers the
 * script, sets range and kind on the form, shows it and reads the shared result once it has
 * closed. Tables of cases separate entries that close the pop-up from entries it refuses. The
 * fifth test measures the controls without showing the form.
 */
#include "forms/dialogs/fsalta.h"
#include "common/stato.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

struct Editore {
    const char* tipo;
    int16_t min, max;
};
// Both limits are inclusive: the tests below accept 35 for T, 31 and 47 for C and 50 for P, and
// refuse 36, 30 and 49.
constexpr Editore kTestata{"T", 1, 35}, kArticoli{"C", 31, 47}, kPiede{"P", 50, 57}, kTributi{"U", 1, 9};

// Shows the pop-up for an editor with the operator's script; what it hands back.
int salta(const Editore& e, ScriptedOperator::Script script) {
    CheckedOperator op;
    op.onShow("Fsalta", std::move(script));
    Fsalta f;
    // The form needs its range and kind before showModal, because the script runs inside that call
    // and it returns only after the pop-up has closed.
    f.tFSmin = e.min;
    f.tFSmax = e.max;
    f.tFStip = QString::fromLatin1(e.tipo);
    f.showModal();
    EXPECT_FALSE(f.isLoaded());
    return stato::ricerca.RiquadroScelto;
}

TEST(GoToBox, AcceptedEntriesCloseThePopUpWithTheirBox) {
    struct Caso {
        Editore editore;
        const char* battuto;  // a digit entry ends with Enter, a letter ends it by itself
        int atteso;
    };
    // In the T editor 48 and 49 hand back 31 and 32, while 31 typed as such is refused by the next
    // test. The letters A to D stand for 33, 55, 56 and 57, small or capital. In 5A the digit
    // before the letter decides, so the result is 5.
    const Caso casi[] = {
        {kTestata, "5", 5},     {kTestata, "30", 30},   {kTestata, "48", 31}, {kTestata, "49", 32},
        {kTestata, "34", 34},   {kTestata, "35", 35},  // the header's masses and freight strips
        {kTestata, "a", 33},    {kTestata, "5A", 5},    {kArticoli, "A", 33}, {kArticoli, "31", 31},
        {kArticoli, "47", 47},  {kPiede, "b", 55},      {kPiede, "C", 56},    {kPiede, "d", 57},
        {kPiede, "50", 50},     {kTributi, "7", 7},
    };
    for (const Caso& c : casi) {
        const QString testo = QString::fromLatin1(c.battuto);
        const bool cifre = testo.back().isDigit();
        const int scelto = salta(c.editore, [&](FormDriver& d) {
            d.type(testo);
            if (cifre) {
                EXPECT_TRUE(d.form().isLoaded()) << c.battuto << ": a full box waits for Enter";
                d.press(vbKeyReturn);
            }
        });
        EXPECT_EQ(scelto, c.atteso) << c.editore.tipo << " " << c.battuto;
    }
}

TEST(GoToBox, RejectedEntriesEmptyTheBoxAndKeepThePopUpOpen) {
    struct Caso {
        Editore editore;
        const char* battuto;
        // Can be the refused number itself: 50 in the T editor stays as 50 and the letter B as 55,
        // while 33 and 36 leave 0. The value therefore counts only once the pop-up has closed.
        int respinto;  // what RiquadroScelto holds meanwhile
    };
    const Caso casi[] = {
        {kTestata, "33", 0},  {kTestata, "36", 0},  {kTestata, "31", 0},  {kTestata, "50", 50}, {kTestata, "B", 55},  {kTestata, "", 0},
        {kTestata, "-", 0},   {kArticoli, "30", 30}, {kArticoli, "D", 57}, {kPiede, "A", 33},
        {kPiede, "49", 49},   {kPiede, "58", 58},   {kPiede, "0", 0},
    };
    for (const Caso& c : casi) {
        const QString testo = QString::fromLatin1(c.battuto);
        const int scelto = salta(c.editore, [&](FormDriver& d) {
            d.type(testo);
            // The empty text is tested first, since back() on an empty QString is not allowed.
            if (testo.isEmpty() || testo.back().isDigit()) d.press(vbKeyReturn);
            EXPECT_TRUE(d.form().isLoaded()) << c.editore.tipo << " " << c.battuto;
            EXPECT_EQ(stato::ricerca.RiquadroScelto, c.respinto) << c.editore.tipo << " " << c.battuto;
            auto& box = d.get<TextBox>("Text1");
            EXPECT_EQ(box.text(), "") << c.battuto;
            EXPECT_EQ(d.focusedName(), "Text1") << c.battuto;
            // The operator tries again with an accepted box.
            d.type(QString::number(c.editore.min)).press(vbKeyReturn);
        });
        EXPECT_EQ(scelto, c.editore.min) << c.editore.tipo << " " << c.battuto;
    }
}

TEST(GoToBox, EscHandsBackNothingEvenAfterARejectedEntry) {
    EXPECT_EQ(salta(kTestata, [](FormDriver& d) { d.press(vbKeyEscape); }), 0);
    // 12 is below the minimum of 50 and is refused; as 49 showed, such a number can remain in
    // RiquadroScelto, so Esc has to set it to 0.
    EXPECT_EQ(salta(kPiede, [](FormDriver& d) { d.type("12").press(vbKeyReturn).press(vbKeyEscape); }), 0);
}

TEST(GoToBox, OpensAtTheMarkerWithThePromptOfItsKind) {
    stato::ricerca.SaltaLeft = 4321;
    stato::ricerca.SaltaTop = 1234;
    struct Caso {
        Editore editore;
        const char* prompt;
        int lunghezza;
    };
    for (const Caso& c : {Caso{kTestata, "Riquadro n.", 2}, Caso{kTributi, "Tributo n.", 1}}) {
        salta(c.editore, [&](FormDriver& d) {
            EXPECT_EQ(d.form().left(), 4321);
            EXPECT_EQ(d.form().top(), 1234);
            EXPECT_EQ(d.form().caption(), "POSIZIONAMENTO");
            EXPECT_EQ(d.get<Label>("Testo").caption(), c.prompt);
            EXPECT_EQ(d.get<TextBox>("Text1").maxLength(), c.lunghezza);
            EXPECT_EQ(d.focusedName(), "Text1");
            d.press(vbKeyEscape);
        });
    }
    // A single-character box: the second digit is not taken.
    EXPECT_EQ(salta(kTributi, [](FormDriver& d) { d.type("34").press(vbKeyReturn); }), 3);
    // The position is global and would otherwise carry over to later tests.
    stato::ricerca.SaltaLeft = stato::ricerca.SaltaTop = 0;
}

}  // namespace

TEST(GoToBox, ThePromptAndItsBoxLieInsideTheDialog) {
    Fsalta f;
    // The casts give the braced list one element type; a Label pointer next to a TextBox pointer
    // would not compile.
    for (const Control* c : {static_cast<const Control*>(&f.Testo), static_cast<const Control*>(&f.Text1)}) {
        EXPECT_LE(c->left() + c->width(), f.scaleWidth()) << c->displayName().toStdString();
        EXPECT_LE(c->top() + c->height(), f.scaleHeight()) << c->displayName().toStdString();
    }
}

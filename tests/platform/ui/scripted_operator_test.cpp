// The scripted operator holds tests to their script: boxes, dialogs and
// modal forms come as scripted, in order, or the test fails.
#include "platform/core/message_box.h"
#include "platform/ui/form.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace vk::ui;
using vk::MsgBox;

namespace {

// The script is queued up front and the calls below must come in the same order. A box is matched
// on part of its text: "salvato" answers the box "File salvato". Where a title is scripted, it
// follows the answer to give back.
TEST(uiScriptedOperator, AnswersBoxesAndDialogsInTurnAndRecordsThem) {
    CheckedOperator op;
    op.expectBox("ESCO ?", vk::vbNo, "USCITA FORZATA")
        .answerOpen(QStringLiteral("/tmp/a.txt"))
        .answerColor(std::nullopt)
        .expectBox("salvato", vk::vbOK);
    EXPECT_EQ(MsgBox("ESCO ?", vk::vbYesNo + vk::vbExclamation + vk::vbDefaultButton2, "USCITA FORZATA"), vk::vbNo);
    EXPECT_EQ(commonDialogs().openFile({"Apri modello"}), QStringLiteral("/tmp/a.txt"));
    // Passed by reference as the dialog's custom colours; an answer of nullopt stands for a dialog
    // that was cancelled.
    CustomColors custom{};
    EXPECT_EQ(commonDialogs().chooseColor(vbRed, custom), std::nullopt);
    MsgBox("File salvato");
    // An untitled box leaves its brackets empty, and the colour dialog has nothing after its
    // colon.
    EXPECT_EQ(op.log(), QStringList({"box [USCITA FORZATA] ESCO ?", "dialog open: Apri modello", "dialog colour: ",
                                     "box [] File salvato"}));
    // The default button is counted from 0, so vbDefaultButton2 is recorded as 1.
    EXPECT_EQ(op.boxes().front().defaultButton, 1);
}

TEST(uiScriptedOperator, UnscriptedBoxFailsTheTest) {
    // The macro wants exactly one non-fatal failure containing the given text. The operator lives
    // inside the statement so that whatever it reports on going out of scope is caught too.
    EXPECT_NONFATAL_FAILURE(
        {
            CheckedOperator op;
            MsgBox("TABELLA NON TROVATA");
        },
        "unexpected message box: [] TABELLA NON TROVATA");
}

TEST(uiScriptedOperator, ScriptedStepsThatNeverComeFailTheTest) {
    // Nothing is called after the scripting, so the failure can come only as the operator goes out
    // of scope.
    EXPECT_NONFATAL_FAILURE({ CheckedOperator op; op.expectBox("ELENCO LUNGO"); }, "never came: \"ELENCO LUNGO\"");
    EXPECT_NONFATAL_FAILURE({ CheckedOperator op; op.answerSave(std::nullopt); }, "save dialog never came");
    // The script names the form "GesTab" but the message gives it in lower case.
    EXPECT_NONFATAL_FAILURE({ CheckedOperator op; op.onShow("GesTab", [](FormDriver&) {}); },
                            "form gestab was never shown");
}

TEST(uiScriptedOperator, DialogOfTheWrongKindIsCancelledAndFails) {
    // The inner check on nullopt counts as well: if the save call returned a path, there would be
    // a second failure and the macro would reject the pair.
    EXPECT_NONFATAL_FAILURE(
        {
            CheckedOperator op;
            op.answerOpen(QStringLiteral("/tmp/x"));
            EXPECT_EQ(commonDialogs().saveFile({"Salva"}), std::nullopt);
        },
        "expected a open dialog, got a save dialog");
}

TEST(uiScriptedOperator, ModalFormWithoutScriptOrLeftOpenFailsAndIsClosed) {
    // Declared outside both statements so that its state can be read once each operator is gone,
    // and so that the same form is shown modal twice.
    Form popUp("Fsalta");
    EXPECT_NONFATAL_FAILURE(
        {
            CheckedOperator op;
            popUp.showModal();
        },
        "unscripted modal form Fsalta");
    EXPECT_FALSE(popUp.isLoaded());
    // Here the script runs but never unloads the form; showModal must still return, with the form
    // closed for it.
    EXPECT_NONFATAL_FAILURE(
        {
            CheckedOperator op;
            op.onShow("Fsalta", [](FormDriver&) {});
            popUp.showModal();
        },
        "still open after its script");
    EXPECT_FALSE(popUp.isLoaded());
}

// A pop-up menu: the operator goes down it by captions (or names) and the
// entry chosen is clicked before popupMenu returns; where the menu stood is
// recorded. A menu hidden from the bar still pops up and its entries click.
TEST(uiScriptedOperator, ChoosesAPopupEntryByItsCaptions) {
    Form f("FimTesta");
    MenuItem& base = f.addMenu("mubase", "BASE");
    MenuItem& archivi = f.addMenu("Mu_Archivi", "&Archivi", &base);
    MenuItem& cambi = f.addMenu("Mu_cmb", "&A) Valute e cambi", &archivi);
    MenuItem& filiali = f.addMenu("Mu_Filiali", "&S) Filiali", &archivi);
    MenuItem& stampanti = f.addMenu("Mu_stampanti", "&Stampanti", &base);
    MenuItem& abbina = f.addMenu("Mu_abbprt", "&Abbina Stampanti", &stampanti);
    base.setVisible(false);
    // "mubase" is the only top-level menu, so hiding it leaves the bar with no entries.
    EXPECT_TRUE(f.menuBar().empty());
    QStringList clicked;
    // The entry pointer is captured by value because the loop variable is gone by the time a
    // handler runs.
    for (MenuItem* m : {&cambi, &filiali, &abbina}) m->onClick = [&clicked, m] { clicked << m->name(); };
    f.show();

    CheckedOperator op;
    // One step for each popupMenu call below: a path by captions, written without the "&", and
    // checked against the menu's name; a path by names; and an empty path, which dismisses the
    // menu and gives nullptr.
    op.choosePopup({"Archivi", "S) Filiali"}, "mubase").choosePopup({"Mu_stampanti", "Mu_abbprt"}).choosePopup({});
    EXPECT_EQ(f.popupMenu(base, vbPopupMenuRightAlign, 19600, 3510), &filiali);
    EXPECT_EQ(f.popupMenu(base, vbPopupMenuLeftAlign, 0, 0), &abbina);
    EXPECT_EQ(f.popupMenu(base, vbPopupMenuLeftAlign, 0, 0), nullptr);  // dismissed
    EXPECT_EQ(clicked, QStringList({"Mu_Filiali", "Mu_abbprt"}));
    ASSERT_EQ(op.popups().size(), 3u);
    EXPECT_EQ(op.popups()[0].menu, QStringLiteral("mubase"));
    EXPECT_EQ(op.popups()[0].x, 19600);
    EXPECT_EQ(op.popups()[0].y, 3510);
    EXPECT_EQ(op.popups()[0].align, vbPopupMenuRightAlign);
    // An entry can also be clicked directly, with no pop-up and no scripted step left to use.
    EXPECT_TRUE(f.clickMenu(cambi));
    EXPECT_EQ(clicked.last(), QStringLiteral("Mu_cmb"));
}

TEST(uiScriptedOperator, PopupAgainstTheScriptFailsAndChoosesNothing) {
    Form f("FimTesta");
    MenuItem& base = f.addMenu("mubase", "BASE");
    MenuItem& archivi = f.addMenu("Mu_Archivi", "&Archivi", &base);
    MenuItem& cambi = f.addMenu("Mu_cmb", "&A) Valute e cambi", &archivi);
    int clicks = 0;
    cambi.onClick = [&] { ++clicks; };
    f.show();
    EXPECT_NONFATAL_FAILURE({ CheckedOperator op; f.popupMenu(base, 0, 0, 0); }, "unexpected pop-up menu mubase");
    EXPECT_NONFATAL_FAILURE(
        {
            CheckedOperator op;
            op.choosePopup({"Archivi", "Z) Nessuna"});
            f.popupMenu(base, 0, 0, 0);
        },
        "has no entry \"Z) Nessuna\"");
    // The path stops at "Archivi", which has entries of its own; a path has to end on an entry
    // that can be clicked.
    EXPECT_NONFATAL_FAILURE(
        {
            CheckedOperator op;
            op.choosePopup({"Archivi"});
            f.popupMenu(base, 0, 0, 0);
        },
        "opens a sub-menu");
    // Hidden only now, since the path below names the entry correctly and must fail for its state,
    // not for a missing caption.
    cambi.setVisible(false);
    EXPECT_NONFATAL_FAILURE(
        {
            CheckedOperator op;
            op.choosePopup({"Archivi", "A) Valute e cambi"});
            f.popupMenu(base, 0, 0, 0);
        },
        "is hidden or disabled");
    EXPECT_NONFATAL_FAILURE({ CheckedOperator op; op.choosePopup({"Archivi"}); }, "never came");
    // One count over all the cases above: none of the failed choices reached the handler.
    EXPECT_EQ(clicks, 0);
}

TEST(uiScriptedOperator, StandingScriptServesEveryShowThatHasNoScriptOfItsOwn) {
    CheckedOperator op;
    QStringList visti;
    op.onEveryShow("Fsalta", [&visti](FormDriver& d) {
        visti << QStringLiteral("sempre");
        d.form().unload();
    });
    // Registered after the standing script, yet it serves the first show and is then used up:
    // three shows give "proprio", "sempre", "sempre".
    op.onShow("Fsalta", [&visti](FormDriver& d) {
        visti << QStringLiteral("proprio");
        d.form().unload();
    });
    for (int volta = 0; volta < 3; ++volta) {
        // A new form on each pass: scripts find it by its name, not by the object.
        Form popUp("Fsalta");
        popUp.showModal();
    }
    EXPECT_EQ(visti, (QStringList{"proprio", "sempre", "sempre"}));
}

TEST(uiScriptedOperator, PutsThePreviousServicesBack) {
    vk::MessageBoxService* before = vk::messageBoxService();
    {
        ScriptedOperator op;
        EXPECT_EQ(vk::messageBoxService(), &op);
        // One object serves as both message box service and back-end, so both must be put back
        // when it goes.
        EXPECT_EQ(&backend(), &op);
        op.takeProblems();
    }
    EXPECT_EQ(vk::messageBoxService(), before);
    // Holds only if no back-end was installed when the test began, so a test that left one behind
    // would break this one.
    EXPECT_EQ(installedBackend(), nullptr);
}

}  // namespace

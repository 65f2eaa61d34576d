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

TEST(uiScriptedOperator, AnswersBoxesAndDialogsInTurnAndRecordsThem) {
    CheckedOperator op;
    op.expectBox("ESCO ?", vk::vbNo, "USCITA FORZATA")
        .answerOpen(QStringLiteral("/tmp/a.txt"))
        .answerColor(std::nullopt)
        .expectBox("salvato", vk::vbOK);
    EXPECT_EQ(MsgBox("ESCO ?", vk::vbYesNo + vk::vbExclamation + vk::vbDefaultButton2, "USCITA FORZATA"), vk::vbNo);
    EXPECT_EQ(commonDialogs().openFile({"Apri modello"}), QStringLiteral("/tmp/a.txt"));
    CustomColors custom{};
    EXPECT_EQ(commonDialogs().chooseColor(vbRed, custom), std::nullopt);
    MsgBox("File salvato");
    EXPECT_EQ(op.log(), QStringList({"box [USCITA FORZATA] ESCO ?", "dialog open: Apri modello", "dialog colour: ",
                                     "box [] File salvato"}));
    EXPECT_EQ(op.boxes().front().defaultButton, 1);
}

TEST(uiScriptedOperator, UnscriptedBoxFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            CheckedOperator op;
            MsgBox("TABELLA NON TROVATA");
        },
        "unexpected message box: [] TABELLA NON TROVATA");
}

TEST(uiScriptedOperator, ScriptedStepsThatNeverComeFailTheTest) {
    EXPECT_NONFATAL_FAILURE({ CheckedOperator op; op.expectBox("ELENCO LUNGO"); }, "never came: \"ELENCO LUNGO\"");
    EXPECT_NONFATAL_FAILURE({ CheckedOperator op; op.answerSave(std::nullopt); }, "save dialog never came");
    EXPECT_NONFATAL_FAILURE({ CheckedOperator op; op.onShow("GesTab", [](FormDriver&) {}); },
                            "form gestab was never shown");
}

TEST(uiScriptedOperator, DialogOfTheWrongKindIsCancelledAndFails) {
    EXPECT_NONFATAL_FAILURE(
        {
            CheckedOperator op;
            op.answerOpen(QStringLiteral("/tmp/x"));
            EXPECT_EQ(commonDialogs().saveFile({"Salva"}), std::nullopt);
        },
        "expected a open dialog, got a save dialog");
}

TEST(uiScriptedOperator, ModalFormWithoutScriptOrLeftOpenFailsAndIsClosed) {
    Form popUp("Fsalta");
    EXPECT_NONFATAL_FAILURE(
        {
            CheckedOperator op;
            popUp.showModal();
        },
        "unscripted modal form Fsalta");
    EXPECT_FALSE(popUp.isLoaded());
    EXPECT_NONFATAL_FAILURE(
        {
            CheckedOperator op;
            op.onShow("Fsalta", [](FormDriver&) {});
            popUp.showModal();
        },
        "still open after its script");
    EXPECT_FALSE(popUp.isLoaded());
}

TEST(uiScriptedOperator, StandingScriptServesEveryShowThatHasNoScriptOfItsOwn) {
    CheckedOperator op;
    QStringList visti;
    op.onEveryShow("Fsalta", [&visti](FormDriver& d) {
        visti << QStringLiteral("sempre");
        d.form().unload();
    });
    op.onShow("Fsalta", [&visti](FormDriver& d) {
        visti << QStringLiteral("proprio");
        d.form().unload();
    });
    for (int volta = 0; volta < 3; ++volta) {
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
        EXPECT_EQ(&backend(), &op);
        op.takeProblems();
    }
    EXPECT_EQ(vk::messageBoxService(), before);
    EXPECT_EQ(installedBackend(), nullptr);
}

}  // namespace

/*
 * Runs edit, insert, update and delete through the guards on a one-row table and checks the error
 * record each failure returns. That record carries number, text, title and box style, and tests as
 * false when the step succeeded. The steps share one recordset, so each must leave it ready for
 * the next.
 */
#include "common/record_guards.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

// The guards report a failure for the screen to show, and show nothing
// themselves: an unscripted box would fail the test.
TEST(RecordGuards, AFailureIsReturnedWithItsMessageAndNoWindow) {
    vk::test::TempFolder dir;
    vk::db::Workspace ws;
    auto db = ws.openDatabase(vk::test::makeDatabase(dir.file("t.mdb"), R"(
CREATE TABLE "Codici" ("CODICE" VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '', "Descrizione" VARCHAR(40));
CREATE UNIQUE INDEX "Codici_primaria" ON "Codici" ("CODICE");
INSERT INTO "Codici" VALUES ('A','uno');
)"));
    auto rs = db.openTable("Codici");
    vk::ScopedMessageBoxes boxes;

    EXPECT_FALSE(TentaModifica(*rs, "MODELLO"));
    // Ends the edit just opened, so that the insertion starts with none pending.
    rs->cancelUpdate();

    ASSERT_FALSE(TentaNuovo(*rs, "ARTICOLO 3"));
    // The column compares without case, so "a" collides with the stored "A" in the unique index
    // and the update fails with 3022.
    rs->setField("CODICE", "a");
    const ErroreDati doppio = TentaAggiorna(*rs, "ARTICOLO 3");
    EXPECT_EQ(doppio.numero, 3022);
    EXPECT_TRUE(doppio.testo.startsWith("ERRORE AGGIORNAMENTO\nARTICOLO 3\nErrore:  3022 - ")) << doppio.testo.toStdString();
    EXPECT_EQ(doppio.titolo, "VORKAN: ERRORE UPDATE");
    EXPECT_EQ(doppio.stile, vk::vbOKOnly | vk::vbCritical);
    // The failed update has dropped the new row, so the moves below need no cancelUpdate first.
    EXPECT_EQ(rs->editMode(), vk::db::EditMode::None);

    // Stepping past the last row leaves no current row, which is what makes the deletion fail with
    // 3021.
    rs->moveLast();
    rs->moveNext();
    const ErroreDati nessuna = TentaCancella(*rs, "NON CANCELLO X");
    EXPECT_EQ(nessuna.numero, 3021);
    EXPECT_EQ(nessuna.testo, "ERRORE CANCELLAZIONE\nNON CANCELLO X\nErrore:  3021 - Nessuna riga corrente");
    EXPECT_EQ(nessuna.titolo, "VORKAN: ERRORE DELETE");
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

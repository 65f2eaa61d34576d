#include "forms/dialogs/errori_dati.h"
#include "common/stato.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/db/db_error.h"
#include "platform/db/workspace.h"
#include "platform/db/recordset.h"
#include "tests/support/temp_folder.h"

#include <optional>
#include <sqlite3.h>

#include <gtest/gtest.h>

using vk::test::TempFolder;

namespace {
const char* kTable = R"(
CREATE TABLE "Codici" ("CODICE" VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '', "Descrizione" VARCHAR(40));
CREATE UNIQUE INDEX "Codici_primaria" ON "Codici" ("CODICE");
INSERT INTO "Codici" VALUES ('A','uno'),('B','due');
)";
}

TEST(RecordGuards, FailuresShowTheStandardBoxAndReturnTheEngineNumber) {
    TempFolder dir;
    vk::db::Workspace ws;
    auto db = ws.openDatabase(vk::test::makeDatabase(dir.file("t.mdb"), kTable));
    auto rs = db.openTable("Codici");
    vk::ScopedMessageBoxes boxes;
    stato::messaggi.RispostaMsg = 99;

    // Success shows nothing and leaves the last answer alone.
    EXPECT_EQ(ModificaRecord(*rs, "MODELLO"), 0);
    rs->setField("Descrizione", "primo");
    EXPECT_EQ(AggiornaRecord(*rs, "MODELLO"), 0);
    EXPECT_EQ(stato::messaggi.RispostaMsg, 99);

    // A duplicate key: the update box, and no pending add afterwards.
    boxes.expect("ERRORE AGGIORNAMENTO\nARTICOLO 3\nErrore:  3022 - ", vk::vbOK, "VORKAN: ERRORE UPDATE");
    EXPECT_EQ(NuovoRecord(*rs, "ARTICOLO 3"), 0);
    rs->setField("CODICE", "b");
    EXPECT_EQ(AggiornaRecord(*rs, "ARTICOLO 3"), 3022);
    EXPECT_EQ(rs->editMode(), vk::db::EditMode::None);
    EXPECT_EQ(stato::messaggi.RispostaMsg, vk::vbOK);
    EXPECT_EQ(boxes.shown().back().icon, vk::vbCritical);

    // Delete with no current record.
    rs->moveLast();
    rs->moveNext();
    boxes.expect("ERRORE CANCELLAZIONE\nNON CANCELLO X\nErrore:  3021 - No current record.", vk::vbOK,
                 "VORKAN: ERRORE DELETE");
    EXPECT_EQ(CancellaRecord(*rs, "NON CANCELLO X"), 3021);
    boxes.expect("ERRORE EDIT\nTESTATA BOLLA\nErrore:  3021", vk::vbOK, "VORKAN: ERRORE EDIT");
    EXPECT_EQ(ModificaRecord(*rs, "TESTATA BOLLA"), 3021);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

TEST(RecordGuards, AFailedCommitIsShownAsAFailedUpdateAndLeavesNoTransaction) {
    TempFolder dir;
    const QString path = vk::test::makeDatabase(dir.file("t.mdb"), kTable);
    stato::archivi.WsModelli().setBusyTimeout(100);
    auto db = stato::archivi.WsModelli().openDatabase(path);
    vk::ScopedMessageBoxes boxes;
    std::optional<vk::db::Transaction> t(std::in_place);
    db.execute("UPDATE Codici SET Descrizione = 'cambiata'");
    // Another program reads the file through the whole commit.
    sqlite3* lettore = nullptr;
    sqlite3_open(path.toUtf8().constData(), &lettore);
    sqlite3_exec(lettore, "BEGIN; SELECT count(*) FROM Codici;", nullptr, nullptr, nullptr);
    boxes.expect("ERRORE AGGIORNAMENTO\nTESTATA BOLLA\nErrore:  5 - database is locked", vk::vbOK,
                 "VORKAN: ERRORE UPDATE");
    EXPECT_EQ(ConfermaTransazione(*t, "TESTATA BOLLA"), 5);
    sqlite3_exec(lettore, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(lettore);
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    auto rs = db.openSnapshot("SELECT count(*) AS n FROM Codici WHERE Descrizione = 'cambiata'");
    EXPECT_EQ(rs->field("n").toInt(), 0);
    rs->close();

    // A statement that failed inside, its error let pass: the commit is
    // refused with that error, told, and nothing of the transaction stays.
    t.emplace();
    db.execute("UPDATE Codici SET Descrizione = 'cambiata'");
    try {
        db.execute("INSERT INTO Codici SELECT * FROM Codici");
    } catch (const vk::db::DbError&) {
        // a caller that lets the failure pass
    }
    boxes.expect("ERRORE AGGIORNAMENTO\nTESTATA BOLLA\nErrore:  3022", vk::vbOK, "VORKAN: ERRORE UPDATE");
    EXPECT_EQ(ConfermaTransazione(*t, "TESTATA BOLLA"), 3022);
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    rs = db.openSnapshot("SELECT count(*) AS n FROM Codici WHERE Descrizione = 'cambiata'");
    EXPECT_EQ(rs->field("n").toInt(), 0);
    rs->close();

    t.emplace();
    db.execute("UPDATE Codici SET Descrizione = 'cambiata'");
    EXPECT_EQ(ConfermaTransazione(*t, "TESTATA BOLLA"), 0);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
    db.close();
    stato::archivi.WsModelli().setBusyTimeout(5000);
}

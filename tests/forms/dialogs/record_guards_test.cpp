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
    boxes.expect("ERRORE CANCELLAZIONE\nNON CANCELLO X\nErrore:  3021 - Nessuna riga corrente", vk::vbOK,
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
    // Said in the program's words first: the archive is busy, the save may be repeated.
    boxes.expect("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA: RIPROVARE TRA POCO\n"
                 "ERRORE AGGIORNAMENTO\nTESTATA BOLLA\nErrore:  5 - Archivio bloccato da un altro programma",
                 vk::vbOK, "VORKAN: ERRORE UPDATE");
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

// A data operation whose table would not open is run again on Retry, in the
// open-failure box (text under the title, Retry the default); a Cancel is the
// table left closed, with nothing more to show. Other failures, and a
// look-up's answer, come back as they are.
TEST(OpenRetry, RetryRunsTheOperationAgainAndCancelLeavesTheTableClosed) {
    const ErroreDati chiusa = ErroreApertura("ERRORE IN APERTURA TABELLA ARTICOLI", 3078, "tabella assente");
    struct Caso {
        const char* nome;
        std::vector<ErroreDati> esiti;  // one per run
        std::vector<int> risposte;      // one per box
        int numero;                     // what the caller gets
        bool daMostrare;
    };
    const Caso casi[] = {
        {"retry, then open", {chiusa, {}}, {vk::vbRetry}, 0, false},
        {"retry, then cancel", {chiusa, chiusa}, {vk::vbRetry, vk::vbCancel}, vk::db::errNoCurrentRecord, false},
        {"retry, then its own failure", {chiusa, ErroreMotore(3022, "duplicato")}, {vk::vbRetry}, 3022, true},
        {"its own failure is not asked about", {ErroreMotore(3260, "bloccato")}, {}, 3260, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        vk::ScopedMessageBoxes boxes;
        for (int r : c.risposte) boxes.expect("tabella assente", r, "ERRORE IN APERTURA TABELLA ARTICOLI");
        size_t corse = 0;
        const ErroreDati e = RiprovaSeChiusa([&] { return c.esiti.at(corse++); });
        EXPECT_EQ(corse, c.esiti.size());
        EXPECT_EQ(e.numero, c.numero);
        EXPECT_EQ(e.daMostrare(), c.daMostrare);
        EXPECT_FALSE(e.riprovabile);
        for (const auto& box : boxes.shown()) {
            EXPECT_EQ(box.buttons, vk::vbRetryCancel);
            EXPECT_EQ(box.icon, vk::vbExclamation);
            EXPECT_EQ(box.defaultButton, 0);
        }
        if (!c.risposte.empty()) {
            EXPECT_EQ(stato::messaggi.RispostaMsg, c.risposte.back());
            EXPECT_EQ(stato::messaggi.TestoMessaggio, "ERRORE IN APERTURA TABELLA ARTICOLI");
        }
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
    }

    // A look-up: Retry runs it again, Cancel keeps what the failed one answered.
    for (const int risposta : {vk::vbRetry, vk::vbCancel}) {
        vk::ScopedMessageBoxes boxes;
        boxes.expect("tabella assente", risposta);
        int corse = 0;
        const double cambio = RiprovaRicerca([&](ErroreDati& e) {
            if (corse++ == 0) {
                e = chiusa;
                return 0.0;
            }
            return 1.25;
        });
        EXPECT_EQ(cambio, risposta == vk::vbRetry ? 1.25 : 0.0);
        EXPECT_EQ(corse, risposta == vk::vbRetry ? 2 : 1);
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
    }
}

// Opening, saving and leaving the header editor's model on a small company:
// new models and their kind, the lock between users, the footer row a header
// may lack, CONFERMA's one transaction and the removal of a new model.
#include "data/stato_dati.h"
#include "data/apertura_modello.h"
#include "data/rec_piede.h"
#include "data/salvataggio_modello.h"
#include "data/stato_dati.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "data/stato_dati.h"
#include "editor/header/modello_testata.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/data/company_fixture.h"

#include <gtest/gtest.h>

namespace {

QString valore(const QString& sql) {
    auto rs = stato::archivi.DbModelli.openSnapshot(sql);
    return rs->eof() ? QStringLiteral("<none>") : rs->field(rs->fieldName(0)).toString();
}

// Counts a model's rows in one table. ModelloBase is the parent and carries the key itself in
// BolKey; the other tables point back to it through BolBaseRif, so the column has to follow the
// table.
int righe(const char* tabella, int32_t modello) {
    const QString chiave = QLatin1String(tabella) == QLatin1String("ModelloBase") ? "BolKey" : "BolBaseRif";
    return valore(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3").arg(tabella, chiave).arg(modello)).toInt();
}

// Another operator on the same company: a workspace of its own under another name.
struct AltroOperatore {
    // The identity is set before the database is opened, and differs from this program's own, so
    // that the rows held here count as another user's. The refusal boxes are expected to show this
    // user name and PC.
    vk::db::Workspace ws;
    vk::db::Database db;
    std::unique_ptr<vk::db::Recordset> rs;
    explicit AltroOperatore(const vk::test::CompanyFixture& company) {
        ws.setIdentity(QStringLiteral("mrossi"), QStringLiteral("PC-DOGANA2"));
        db = ws.openDatabase(company.doganaPath());
    }
    // Opens the model as the header editor does.
    int16_t apri(int32_t modello) {
        // The recordset is kept in the member because the edit left open on it is what holds the
        // model; the hold lasts until an update or until this object goes. A second call replaces
        // the recordset, so one object holds one model at a time.
        rs = db.openTable(QStringLiteral("ModelloBase"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {modello});
        try {
            rs->edit();
        } catch (const vk::db::DbError& e) {
            // Returns 0 when the row is held, otherwise the database's error number. The tests
            // expect 3260 for a row that another user is editing. Only the edit is guarded: a
            // failure to open the table or to seek leaves as an exception.
            return int16_t(e.number());
        }
        return 0;
    }
    ~AltroOperatore() {
        // Released from the inside out: the recordset with its pending edit, then the database it
        // came from, then the workspace. Tests put this object in an inner block when they need
        // the model free again afterwards.
        rs.reset();
        db.close();
        ws.closeAll();
    }
};

}  // namespace

// The records are shared state that outlives a model, so a new one could inherit the fields of the
// last. The test fills them first, then checks that the opening clears them in the stored row,
// except for the authorisation chosen before it.
TEST(HeaderModel, ANewModelStartsClearedWithTheKindOfTheCatalogueButton) {
    vk::test::CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    // What an earlier model left in the records.
    stato::modello.RecTestata.BolDFS = QStringLiteral("S");
    stato::modello.RecTestata.BolSeriePS = QStringLiteral("REG1");
    stato::modello.RecTestata.BolEsentN = QStringLiteral("123");
    stato::modello.RecTestata.BolTotfattMoneta = QStringLiteral("USD");
    stato::modello.RecTestata.ImportiNolo[0] = 500;
    stato::modello.RecTestata.Bol07Autorizzazione = QStringLiteral("ED001");  // set by the catalogue for this model

    // Key 0 asks for a new model: PreparaModello creates the rows, puts the new key here and takes
    // the kind from TipoTestata. Both have to be set before each call.
    stato::modello.RifModello = 0;
    stato::modello.TipoTestata = QStringLiteral("S");
    ASSERT_EQ(PreparaModello(), 0);
    EXPECT_EQ(stato::modello.RifModello, 1);
    // State 0 marks a model created by this opening, while one opened by its key gets 2.
    // AbbandonaModello behaves differently for the two: it removes the first and leaves the second
    // in place.
    EXPECT_EQ(stato::modello.StatoModello, 0);
    EXPECT_TRUE(ModelloBloccato(1));
    // Four bars between S and 0.0 mean that the three text fields were emptied. BolTNTotImp has no
    // ifnull on purpose of the check: a NULL there would make the whole result NULL, so the total
    // must be stored as a real zero.
    EXPECT_EQ(valore("SELECT BolCumulativa || '|' || ifnull(BolDFS, '') || '|' || ifnull(BolSeriePS, '') || '|' || "
                     "ifnull(BolEsentN, '') || '|' || BolTNTotImp FROM ModelloBase"),
              QStringLiteral("S||||0.0"));
    EXPECT_EQ(stato::modello.RecTestata.Bol07Autorizzazione.testo(), QStringLiteral("ED001"));
    EXPECT_EQ(righe("ModelloPiede", 1), 1);
    // Kind S is titled CUMULATIVA. The title puts forty blanks between the number and the date,
    // and the day and month are expected in Italian.
    EXPECT_EQ(TitoloModello("DEMO", stato::modello.RecTestata.BolCumulativa, stato::modello.RifModello, QDate(2026, 12, 14)),
              QStringLiteral("(DEMO)  IMPORT - MODELLO CUMULATIVA N. 1") + QString(40, ' ') +
                  QStringLiteral("lunedì 14 dicembre 2026"));

    // The next one, from BOLLA, is single; the first lock was released by the opening.
    stato::modello.RifModello = 0;
    stato::modello.TipoTestata = QStringLiteral("N");
    ASSERT_EQ(PreparaModello(), 0);
    EXPECT_EQ(stato::modello.RifModello, 2);
    EXPECT_EQ(valore("SELECT group_concat(BolKey || BolCumulativa) FROM ModelloBase"), QStringLiteral("1S,2N"));
    AltroOperatore altro(company);
    // Model 1 can be taken because opening model 2 let it go, while model 2 answers 3260 because
    // this program still holds it. Checking both shows that the lock moved and was not merely
    // dropped or added to.
    EXPECT_EQ(altro.apri(1), 0);
    EXPECT_EQ(altro.apri(2), 3260);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

TEST(HeaderModel, ASaveThatLandsJustBeforeTheModelIsHeldIsWhatTheOperatorSeesAndKeeps) {
    vk::test::CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    company.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol08Destinatario1) VALUES (7, 'N', 'ROSSI SPA')");
    company.sql("INSERT INTO ModelloPiede (BolBaseRif, BolBDescrizione1) VALUES (7, 'PRIMA')");
    // Another operator saves the model and leaves it after this one has found
    // its rows and before it holds them.
    stato::servizi.PrimaDelBloccoModello = [&company] {
        stato::servizi.PrimaDelBloccoModello = nullptr;
        AltroOperatore altro(company);
        // An ASSERT inside a lambda leaves only the lambda, not the test. The checks after the
        // opening would then fail on the old values.
        ASSERT_EQ(altro.apri(7), 0);
        altro.rs->setField(QStringLiteral("Bol08Destinatario1"), QStringLiteral("BIANCHI SRL"));
        altro.rs->update();
        auto piede = altro.db.openTable(QStringLiteral("ModelloPiede"));
        piede->setIndex(QStringLiteral("primaria"));
        piede->seek(QStringLiteral("="), {7});
        piede->edit();
        piede->setField(QStringLiteral("BolBDescrizione1"), QStringLiteral("DOPO"));
        piede->update();
    };
    stato::modello.RifModello = 7;
    ASSERT_EQ(PreparaModello(), 0);
    // The hook clears itself when it runs, so an empty one proves that the opening reached that
    // point. Without this check the test could not tell a missed hook from a failed reread.
    EXPECT_FALSE(stato::servizi.PrimaDelBloccoModello) << "the other save ran";
    // The record's array counts from 0 and the columns from 1, so element 0 is Bol08Destinatario1.
    // The value must be the one saved from within the hook, which means that the rows are read
    // after the lock is taken.
    EXPECT_EQ(stato::modello.RecTestata.Bol08Destinatario[0].trimmed(), QStringLiteral("BIANCHI SRL"));
    EXPECT_EQ(stato::modello.RecPiede.BolBDescrizione[0].trimmed(), QStringLiteral("DOPO"));
    // Saved as shown, the other operator's change stays.
    ASSERT_EQ(SalvaTestataEPiede().numero, 0);
    // If the opening had kept the values it found before the lock, this save would have written
    // them back over the other operator's change without any message.
    EXPECT_EQ(valore("SELECT Bol08Destinatario1 FROM ModelloBase WHERE BolKey = 7"), QStringLiteral("BIANCHI SRL"));
    RilasciaModello();
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

TEST(HeaderModel, AModelHeldByAnotherOperatorIsRefusedAndAFooterlessHeaderGetsItsFooter) {
    vk::test::CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    // Model 7 has declared totals and a footer; model 8 has NULL totals and no footer. Opening
    // them in this order shows whether anything of 7 leaks into 8.
    company.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, BolTotQuadrArtic, BolTotQuadrNolo) VALUES "
                "(7, 'N', 3, 12.5), (8, 'N', NULL, NULL)");
    company.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (7)");
    {
        AltroOperatore altro(company);
        ASSERT_EQ(altro.apri(7), 0);
        stato::modello.RifModello = 7;
        // The expected box is registered before the call that shows it. The text may be only a
        // part of the message: other tests here give a line from its middle, or stop before the PC
        // name.
        boxes.expect(QStringLiteral("ATTENZIONE LA BOLLA  7  E' IN USO DALL'UTENTE  mrossi  SUL PC  PC-DOGANA2"));
        EXPECT_EQ(PreparaModello(), 3260);
        // A refused opening must not leave the model marked as held here, or a later save would
        // believe that it owns the row.
        EXPECT_FALSE(ModelloBloccato(7));
    }
    // Once the other operator has left, the model opens with its declared totals.
    stato::modello.RifModello = 7;
    ASSERT_EQ(PreparaModello(), 0);
    EXPECT_EQ(stato::modello.StatoModello, 2);
    EXPECT_EQ(stato::modello.TotaliDichiarati.BolTotQuadrArtic, 3);
    EXPECT_DOUBLE_EQ(stato::modello.TotaliDichiarati.BolTotQuadrNolo, 12.5);
    // Model 8 has no footer row: the opening gives it one.
    stato::modello.RifModello = 8;
    ASSERT_EQ(PreparaModello(), 0);
    EXPECT_EQ(righe("ModelloPiede", 8), 1);
    EXPECT_TRUE(ModelloBloccato(8));
    // The NULL total reads as 0 and not as the 3 left in the shared state by model 7.
    EXPECT_EQ(stato::modello.TotaliDichiarati.BolTotQuadrArtic, 0);
    // A key given whose rows are missing: created under it, of the catalogue's
    // kind, counted as existing.
    stato::modello.RifModello = 20;
    stato::modello.TipoTestata = QStringLiteral("S");
    ASSERT_EQ(PreparaModello(), 0);
    EXPECT_EQ(stato::modello.StatoModello, 2);
    EXPECT_EQ(valore("SELECT BolCumulativa FROM ModelloBase WHERE BolKey = 20"), QStringLiteral("S"));
    // Although its rows were created a moment ago, model 20 has state 2, so leaving it removes
    // nothing and keeps its key. Only a model opened with key 0 is deleted on leaving.
    EXPECT_EQ(AbbandonaModello(), 0);
    EXPECT_EQ(stato::modello.RifModello, 20);
    EXPECT_EQ(righe("ModelloBase", 20), 1);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

TEST(HeaderModel, LeavingANewModelRemovesAllItsRowsInOneTransaction) {
    vk::test::CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    // An existing model 4 makes the new key 5, and gives the removal a neighbour that must survive
    // it.
    company.sql("INSERT INTO ModelloBase (BolKey) VALUES (4)");
    stato::modello.RifModello = 0;
    stato::modello.TipoTestata = QStringLiteral("N");
    ASSERT_EQ(PreparaModello(), 0);
    ASSERT_EQ(stato::modello.RifModello, 5);
    // Each table gets three rows for model 5 and one for model 4. The rows of 4 would disappear if
    // a delete missed its condition on the model.
    for (const char* tabella : {"ModelloArticoli", "ModelloTributi"})
        company.sql(QStringLiteral("INSERT INTO %1 (BolBaseRif, Bol32Articolo) VALUES (5, 1), (5, 2), (5, 3), (4, 1)").arg(tabella));
    company.sql("INSERT INTO ModelloDocAll (BolBaseRif, BolBaseArt) VALUES (5, 1), (5, 3), (4, 1)");

    // A removal that fails takes nothing away.
    company.sql("CREATE TRIGGER no_delete BEFORE DELETE ON ModelloBase BEGIN SELECT RAISE(ABORT, 'refused'); END");
    boxes.expect(QStringLiteral("ERRORE CANCELLAZIONE\nMODELLO 5"), vk::vbOK, QStringLiteral("VORKAN: ERRORE DELETE"));
    EXPECT_NE(AbbandonaModello(), 0);
    // The key stays after a failure, so the same call can be repeated once the cause is gone; it
    // becomes 0 only when the rows are really removed.
    EXPECT_EQ(stato::modello.RifModello, 5);
    EXPECT_EQ(righe("ModelloArticoli", 5), 3);
    EXPECT_EQ(righe("ModelloDocAll", 5), 2);
    company.sql("DROP TRIGGER no_delete");

    EXPECT_EQ(AbbandonaModello(), 0);
    EXPECT_EQ(stato::modello.RifModello, 0);
    for (const char* tabella : {"ModelloBase", "ModelloPiede", "ModelloArticoli", "ModelloTributi", "ModelloDocAll"})
        EXPECT_EQ(righe(tabella, 5), 0) << tabella;
    EXPECT_EQ(righe("ModelloArticoli", 4), 1);
    EXPECT_EQ(righe("ModelloBase", 4), 1);
    EXPECT_EQ(DomandaAbbandono("*"), QStringLiteral("CONFERMI L'ABBANDONO DEL MODELLO?"));
    EXPECT_EQ(DomandaAbbandono("N"), QStringLiteral("CONFERMI L'ABBANDONO DELLA BOLLA?"));
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

TEST(HeaderModel, ConfirmationWritesEverythingInOneTransactionOrNothing) {
    vk::test::CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    company.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol05Articoli) VALUES (3, 'N', 2)");
    company.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (3)");
    // The gross weights 30 and 70 make the shares easy to follow: a freight of 100 splits into 30
    // and 70. BolANExtImp is left NULL so that an untouched row can be told from one given a share
    // of zero.
    company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol34POrigineA, Bol35Lordo) VALUES "
                "(3, 1, 'CN', 30), (3, 2, 'CN', 70)");
    // Each article pays a tax on a base of its own, which its freight does not change.
    company.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47Tributo1, Bol47Imponibile1, Bol47Aliquota1, "
                "Bol47Calcolo1, Bol47Pagamento1, Bol47TotaleImpA) VALUES (3, 1, 'X00S', 100, 10, '%', 'A', 10), "
                "(3, 2, 'X00S', 50, 10, '%', 'A', 5)");
    stato::modello.RifModello = 3;
    ASSERT_EQ(PreparaModello(), 0);
    stato::modello.StatoArticoli.NumeroArticoli = 2;
    stato::modello.RecTestata.ImportiNolo = {100, 100, 0, 0};
    stato::modello.RecTestata.MoneteNolo = {"EU", "EU", " ", " "};
    stato::modello.RecTestata.Bol02Speditore[0] = QStringLiteral("SPEDITORE");
    stato::modello.RecPiede.Bol54Luogo = QStringLiteral("MILANO");
    stato::modello.OrigineComune = QStringLiteral("US");
    StatoControlliTestata stato;
    // Asks CONFERMA to write OrigineComune on the articles. The flag is cleared only by a
    // confirmation that succeeds, so after a failure the next attempt still writes the origin.
    stato.OrigineDaScrivere = true;

    // The tax rows cannot be read: the articles whose freight changes are
    // not valued again, and nothing of the apportionment or the origin stays.
    company.sql("ALTER TABLE ModelloTributi RENAME TO TributiAltrove");
    boxes.expect(QStringLiteral("NOLI DEGLI ARTICOLI"));
    EXPECT_NE(ConfermaModello(stato), 0);
    // Origin and freight are read together: CNnull on both articles shows that neither step left a
    // trace, whichever of them ran first.
    EXPECT_EQ(valore("SELECT group_concat(Bol34POrigineA || ifnull(BolANExtImp, 'null')) FROM ModelloArticoli"),
              QStringLiteral("CNnull,CNnull"));
    EXPECT_EQ(valore("SELECT ifnull(Bol02Speditore1, '') FROM ModelloBase"), QString());
    EXPECT_TRUE(ModelloBloccato(3));  // still ours for the next CONFERMA
    EXPECT_TRUE(stato.OrigineDaScrivere);
    company.sql("ALTER TABLE TributiAltrove RENAME TO ModelloTributi");

    // The footer's edit was lost after a failed update: the next CONFERMA takes it again.
    stato::archivi.RsPiede->cancelUpdate();
    ASSERT_EQ(ConfermaModello(stato), 0);
    // The 100 is shared by gross weight, 100 x 30 / 100 = 30 and 100 x 70 / 100 = 70, and both
    // articles now carry the common origin.
    EXPECT_EQ(valore("SELECT group_concat(Bol34POrigineA || BolANExtImp) FROM ModelloArticoli"),
              QStringLiteral("US30.0,US70.0"));
    // The header's total is the sum of the articles' taxes, 10 + 5 = 15, and the payment code is
    // the A that both articles use.
    EXPECT_EQ(valore("SELECT Bol02Speditore1 || '|' || BolTotaleImpA || '|' || BolTotalePag FROM ModelloBase"),
              QStringLiteral("SPEDITORE|15.0|A"));
    EXPECT_EQ(valore("SELECT Bol54Luogo FROM ModelloPiede"), QStringLiteral("MILANO"));
    EXPECT_FALSE(stato.OrigineDaScrivere);
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// CONFERMA with a new freight: each article's duty base follows its new
// share in the same transaction; an article whose freight currency has no
// rate keeps its rows and is named for F9.
TEST(HeaderModel, ConfirmationValuesAgainTheArticlesWhoseFreightChanged) {
    vk::test::CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    company.sql("INSERT INTO TRIBUTI (CODICE, tipo, Segno, Tributo, MkBase0, MkBase1, MkBase2, MkBase3, MkBase4) VALUES "
                "('A00', 'D', '+', '', 'N', 'N', 'N', 'N', 'N')");
    // Under this delivery term the freight share enters the duty base, which is what ties the
    // apportionment to the tax rows in this test.
    company.sql("INSERT INTO RESE (CODICE, Descrizione, DAZIO1) VALUES ('CIF', 'CIF', '+F+E')");
    company.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol05Articoli) VALUES (3, 'N', 3)");
    company.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (3)");
    // Articles 1 and 2 have an invoice of 1000 at rate 1. Article 3 has currency XX at rate 0, so
    // it cannot be valued, and its zero weight gives it a zero share of the freight.
    company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol35Lordo, BolAnFatMon, BolANFatImp, BolANFatCmb) VALUES "
                "(3, 1, 30, 'EU', 1000, 1), (3, 2, 70, 'EU', 1000, 1), (3, 3, 0, 'XX', 200, 0)");
    company.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47Tributo1, Bol47Imponibile1, Bol47Aliquota1, "
                "Bol47Calcolo1, Bol47Pagamento1) VALUES (3, 1, 'A00', 1000, 10, '%', 'A'), (3, 2, 'A00', 1000, 10, '%', 'A'), "
                "(3, 3, 'A00', 7, 10, '%', 'A')");
    stato::modello.RifModello = 3;
    ASSERT_EQ(PreparaModello(), 0);
    stato::modello.StatoArticoli.NumeroArticoli = 3;
    stato::modello.RecTestata.Bol20ResaCoDice = "CIF";
    stato::esiti.RecResa.StatoResaScelto = 0;
    stato::modello.RecTestata.ImportiNolo = {100, 100, 0, 0};
    stato::modello.RecTestata.MoneteNolo = {"EU", "EU", " ", " "};
    StatoControlliTestata stato;
    // This box is a warning and not a failure: the confirmation still returns 0 and commits, and
    // the operator is told which article is left to be valued.
    boxes.expect(QStringLiteral("LIQUIDARE CON F9 PRIMA DELLA STAMPA: ARTICOLI 3"));
    ASSERT_EQ(ConfermaModello(stato), 0);
    EXPECT_EQ(valore("SELECT group_concat(BolANExtImp) FROM ModelloArticoli"), QStringLiteral("30.0,70.0,0.0"));
    // Article 1 has a base of 1000 + 30 = 1030 and 10% of it is 103; article 2 has 1070 and 107.
    // Article 3 keeps its old base of 7 and still has no tax amount.
    EXPECT_EQ(valore("SELECT group_concat(Bol47Imponibile1 || '/' || ifnull(Bol47Importo1, '')) FROM ModelloTributi"),
              QStringLiteral("1030.0/103.0,1070.0/107.0,7.0/"));
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// The freight of the second article cannot be written (as on a full disk, or
// when another writer kept the file): CONFERMA says so and changes nothing,
// the first article's new share included.
TEST(HeaderModel, ConfirmationWithAFailingApportionmentReportsItAndChangesNothing) {
    vk::test::CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    company.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol05Articoli) VALUES (3, 'N', 2)");
    company.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (3)");
    // The articles start with a share of 500 each, so a rollback has a definite old value to
    // restore and a half-written result would be visible.
    company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol35Lordo, BolANExtImp) VALUES "
                "(3, 1, 30, 500), (3, 2, 70, 500)");
    company.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47TotaleImpA) VALUES (3, 1, 10), (3, 2, 5)");
    // The trigger refuses article 2 alone, so the write for article 1 can succeed before the
    // failure. Its old 500 can then return only by undoing the transaction, since ABORT cancels no
    // more than the refused statement.
    company.sql("CREATE TRIGGER NoloRifiutato BEFORE UPDATE ON ModelloArticoli WHEN NEW.Bol32Articolo = 2 "
                "BEGIN SELECT RAISE(ABORT, 'scrittura rifiutata'); END");
    stato::modello.RifModello = 3;
    ASSERT_EQ(PreparaModello(), 0);
    stato::modello.StatoArticoli.NumeroArticoli = 2;
    stato::modello.RecTestata.ImportiNolo = {1001, 1001, 0, 0};
    stato::modello.RecTestata.MoneteNolo = {"EU", "EU", " ", " "};
    stato::modello.RecTestata.Bol02Speditore[0] = QStringLiteral("SPEDITORE");
    stato::modello.RecPiede.Bol54Luogo = QStringLiteral("MILANO");
    StatoControlliTestata stato;

    boxes.expect(QStringLiteral("NOLI DEGLI ARTICOLI"));
    EXPECT_NE(ConfermaModello(stato), 0);
    EXPECT_EQ(valore("SELECT group_concat(BolANExtImp) FROM ModelloArticoli"), QStringLiteral("500.0,500.0"));
    // A lone bar means that both the sender and the header's freight amount are still empty: the
    // header is part of the same transaction as the articles.
    EXPECT_EQ(valore("SELECT ifnull(Bol02Speditore1, '') || '|' || ifnull(BolTNExtImp, '') FROM ModelloBase"),
              QStringLiteral("|"));
    EXPECT_EQ(valore("SELECT ifnull(Bol54Luogo, '') FROM ModelloPiede"), QString());
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    EXPECT_TRUE(ModelloBloccato(3));

    company.sql("DROP TRIGGER NoloRifiutato");
    // Both pending edits are dropped, so the next confirmation has to take the header and the
    // footer again before it can write. The values typed by the operator are still in the shared
    // records, which is why nothing is filled in again.
    stato::archivi.RsPiede->cancelUpdate();
    stato::archivi.RsModelloBase->cancelUpdate();
    ASSERT_EQ(ConfermaModello(stato), 0);
    // 1001 x 30 / 100 = 300.3 and 1001 x 70 / 100 = 700.7: the shares keep their decimals and add
    // up to the full amount.
    EXPECT_EQ(valore("SELECT group_concat(BolANExtImp) FROM ModelloArticoli"), QStringLiteral("300.3,700.7"));
    EXPECT_EQ(valore("SELECT Bol02Speditore1 FROM ModelloBase"), QStringLiteral("SPEDITORE"));
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// A failure among CONFERMA's writes is told in the words of the step that
// failed, and only once its transaction is over: no other user waits on the
// files while the operator reads the box.
TEST(HeaderModel, AFailedConfirmationIsToldOnceItsTransactionIsOver) {
    vk::test::CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    // Stands in front of the scripted boxes: it notes how many transactions are open at the moment
    // a box appears, then passes the request on, so the expectations registered in boxes still
    // apply.
    struct Transazioni : vk::MessageBoxService {
        vk::MessageBoxService* avanti = nullptr;
        std::vector<int> aperte;  // the transactions open at each box
        int show(const vk::MessageBoxRequest& r) override {
            aperte.push_back(stato::archivi.WsModelli().transactionDepth());
            return avanti->show(r);
        }
    } transazioni;
    transazioni.avanti = &boxes;
    vk::setMessageBoxService(&transazioni);

    company.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol05Articoli) VALUES (3, 'N', 2)");
    company.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (3)");
    company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol34POrigineA, Bol35Lordo) VALUES "
                "(3, 1, 'CN', 30), (3, 2, 'CN', 70)");
    company.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47TotaleImpA) VALUES (3, 1, 10), (3, 2, 5)");
    stato::modello.RifModello = 3;
    ASSERT_EQ(PreparaModello(), 0);
    stato::modello.StatoArticoli.NumeroArticoli = 2;
    stato::modello.RecTestata.Bol02Speditore[0] = QStringLiteral("SPEDITORE");
    stato::modello.OrigineComune = QStringLiteral("US");

    // One way to make a step fail: the SQL that breaks it, the SQL that repairs it, whether
    // freight or origin is to be written, and the start of the message and the title expected.
    struct Caso {
        const char* guasto;
        const char* riparazione;
        bool nolo, origine;
        const char* testo;
        const char* titolo;
    };
    // UPDATE OF limits each trigger to one column, so only the step that writes it fails. The last
    // case asks for neither freight nor origin: with a new freight, the missing tax table would
    // already stop the revaluation and the box would speak of the freight instead of the totals.
    const Caso casi[] = {
        {"CREATE TRIGGER Rifiuto BEFORE UPDATE OF BolANExtImp ON ModelloArticoli BEGIN SELECT RAISE(ABORT, 'rifiutato'); END",
         "DROP TRIGGER Rifiuto", true, false, "ERRORE AGGIORNAMENTO\nNOLI DEGLI ARTICOLI\nErrore:  ", "VORKAN: ERRORE UPDATE"},
        {"CREATE TRIGGER Rifiuto BEFORE UPDATE OF Bol34POrigineA ON ModelloArticoli BEGIN SELECT RAISE(ABORT, 'rifiutato'); END",
         "DROP TRIGGER Rifiuto", false, true, "ERRORE AGGIORNAMENTO\nORIGINE DEGLI ARTICOLI\nErrore:  ", "VORKAN: ERRORE UPDATE"},
        {"ALTER TABLE ModelloTributi RENAME TO TributiAltrove", "ALTER TABLE TributiAltrove RENAME TO ModelloTributi", false,
         false, "ERRORE NEL CALCOLO DEI TOTALI DEL RIQUADRO 47\n", ""},
    };
    for (const Caso& c : casi) {
        company.sql(c.guasto);
        // Amounts and flag are set anew on each pass, because the shared records keep what the
        // previous case put there.
        stato::modello.RecTestata.ImportiNolo = {c.nolo ? 100.0 : 0.0, c.nolo ? 100.0 : 0.0, 0, 0};
        stato::modello.RecTestata.MoneteNolo = {"EU", "EU", " ", " "};
        StatoControlliTestata stato;
        stato.OrigineDaScrivere = c.origine;
        boxes.expect(QString::fromUtf8(c.testo), vk::vbOK, QString::fromUtf8(c.titolo));
        EXPECT_NE(ConfermaModello(stato), 0) << c.testo;
        // The list must hold exactly one zero: one box was shown, and no transaction was open
        // behind it. A box shown before the rollback would add a 1, and a second box a second
        // entry.
        ASSERT_EQ(transazioni.aperte, std::vector<int>{0}) << c.testo;
        // Only the start is compared, since the database's own error text may follow it.
        EXPECT_TRUE(boxes.shown().back().text.startsWith(QString::fromUtf8(c.testo))) << boxes.shown().back().text.toStdString();
        EXPECT_EQ(boxes.shown().back().title, QString::fromUtf8(c.titolo));
        EXPECT_EQ(boxes.shown().back().buttons, vk::vbOKOnly);
        EXPECT_EQ(boxes.shown().back().icon, vk::vbCritical);
        // Every case must leave the rows as they were, which also lets the next one start from the
        // same data without loading the model again.
        EXPECT_EQ(valore("SELECT group_concat(Bol34POrigineA || ifnull(BolANExtImp, 'null')) FROM ModelloArticoli"),
                  QStringLiteral("CNnull,CNnull"));
        EXPECT_EQ(valore("SELECT ifnull(Bol02Speditore1, '') FROM ModelloBase"), QString());
        EXPECT_TRUE(ModelloBloccato(3));
        transazioni.aperte.clear();
        // The repair has to come before the next case, as both triggers have the same name and the
        // table must be back under its own.
        company.sql(c.riparazione);
    }
    // The service is handed back before the local forwarder goes out of scope, as the program
    // would otherwise keep a pointer to a destroyed object.
    vk::setMessageBoxService(&boxes);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

TEST(HeaderModel, ASaveIsRefusedWhenAnotherOperatorHoldsTheModel) {
    vk::test::CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    company.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa) VALUES (9, 'N')");
    company.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (9)");
    stato::modello.RifModello = 9;
    ASSERT_EQ(PreparaModello(), 0);
    // The lock was lost (say, a failed edit at the opening) and another operator took the model.
    RilasciaModello();
    AltroOperatore altro(company);
    ASSERT_EQ(altro.apri(9), 0);
    stato::modello.RecTestata.Bol02Speditore[0] = QStringLiteral("MIO");
    StatoControlliTestata stato;
    boxes.expect(QStringLiteral("ATTENZIONE LA BOLLA  9  E' IN USO DALL'UTENTE  mrossi"));
    // Having lost its lock, the confirmation tries to take the model again before it writes. It
    // meets the other operator's edit, returns that error number and leaves the stored header as
    // it was.
    EXPECT_EQ(ConfermaModello(stato), 3260);
    EXPECT_EQ(valore("SELECT ifnull(Bol02Speditore1, '') FROM ModelloBase"), QString());
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

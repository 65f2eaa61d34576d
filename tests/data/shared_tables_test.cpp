/*
 * Checks how the shared recordsets kept in stato::archivi are opened, reused and closed, and what
 * comes back when a table cannot be opened. Each test builds a CompanyFixture, calls the open
 * functions or the data operations built on them, then inspects the returned ErroreDati together
 * with the global recordsets and their open flags. An ErroreDati that tests false means success.
 * Failures are provoked by dropping a table, removing a database file or passing an impossible
 * name, while ScopedMessageBoxes shows that nobody was asked anything.
 */
#include "data/tabelle_condivise.h"
#include "common/stato.h"
#include "data/apertura_modello.h"
#include "data/cambi_doganali.h"
#include "data/catalogo_modelli.h"
#include "data/numerazione_articoli.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_taric.h"
#include "data/salvataggio_modello.h"
#include "data/stato_dati.h"
#include "platform/core/scripted_message_boxes.h"
#include "tests/data/company_fixture.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using vk::test::CompanyFixture;

namespace {

// The open-failure report: its title, the engine's number, the text under
// the title, and the Retry/Cancel box it is to be asked in.
void controllaErrore(const ErroreDati& e, int numero, const QString& titolo, const QString& testo) {
    EXPECT_EQ(e.numero, numero);
    EXPECT_EQ(e.titolo, titolo);
    EXPECT_EQ(e.testo, testo);
    EXPECT_TRUE(e.riprovabile);
    // Compared as a whole, so an extra or missing flag fails as well as a wrong button set.
    EXPECT_EQ(e.stile, vk::vbRetryCancel | vk::vbExclamation | vk::vbDefaultButton1);
}

}  // namespace

// The kind number, not the table name, decides whether the look-up recordset is reopened: kind 1
// on RESE after kind 1 on NAZIONI leaves NAZIONI in place. Code that needs another table of the
// same kind must call ChiudiTabDoganale first, which sets the kind back to 0.
TEST(SharedTables, TheLookUpRecordsetKeepsItsKindUntilClosed) {
    CompanyFixture company;
    company.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione) VALUES ('400', 'US', 'STATI UNITI')");
    company.sql("INSERT INTO RESE (CODICE, Descrizione) VALUES ('FOB', 'FRANCO A BORDO')");

    EXPECT_FALSE(ApriTabDoganale(1, "NAZIONI"));
    ASSERT_EQ(stato::archivi.ModoTabellaCorrente, 1);
    EXPECT_FALSE(ApriTabDoganale(1, "RESE"));  // same kind: still on the earlier table
    EXPECT_EQ(stato::archivi.RsTabellaCorrente->tableName(), QStringLiteral("NAZIONI"));

    // Moving from kind 1 to kind 2 replaces the recordset without a close in between, and the
    // query's only row is the FOB inserted above.
    EXPECT_FALSE(ApriTabDoganale(2, "RESE", "SELECT CODICE FROM RESE"));
    EXPECT_EQ(stato::archivi.ModoTabellaCorrente, 2);
    EXPECT_EQ(stato::archivi.RsTabellaCorrente->field("CODICE").toString(), QStringLiteral("FOB"));
    ChiudiTabDoganale();
    EXPECT_EQ(stato::archivi.ModoTabellaCorrente, 0);
    ChiudiTabDoganale();  // closing twice is harmless
}

// A table that will not open is returned, never asked about: no box comes up
// (an unscripted one would fail), the table stays closed with its flag down,
// and the next call tries again.
TEST(SharedTables, OpenFailuresAreReturnedWithTheirTitleAndText) {
    CompanyFixture company;
    vk::ScopedMessageBoxes boxes;

    // A name outside the schema never reaches the database.
    ErroreDati e = ApriTabDoganale(1, "NAZIONI; DROP TABLE NAZIONI");
    controllaErrore(e, 3078, "ERRORE IN APERTURA TABELLA NAZIONI; DROP TABLE NAZIONI",
                    "3078: Tabella o query \"NAZIONI; DROP TABLE NAZIONI\" inesistente nell'archivio");
    EXPECT_FALSE(e.descrizione.isEmpty());
    EXPECT_EQ(stato::archivi.ModoTabellaCorrente, 0);
    EXPECT_FALSE(stato::archivi.RsTabellaCorrente);

    // The printers' database is missing: both of its tables report the file.
    QFile::remove(company.abbprtPath());
    const QString mancante = QStringLiteral("3024: File \"%1\" non trovato").arg(company.abbprtPath());
    // The second round repeats the call after a failure: had the first left a flag up or a
    // recordset behind, the next call would take the table as open and return no error.
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta);
        controllaErrore(ApriAbbinamentiStampanti(), 3024, "ERRORE IN APERTURA ABBINAMENTI STAMPANTI", mancante);
        EXPECT_FALSE(stato::archivi.RsStampantiAperto);
        EXPECT_FALSE(stato::archivi.RsStampanti);
    }
    // The colours' message stands as its own title.
    const QString colori = "ERRORE IN APERTURA TABELLA 'COLORI'\n" + mancante;
    controllaErrore(ApriTabColori(), 3024, colori, colori);
    EXPECT_FALSE(stato::archivi.RsColoriAperto);

    // Each shared table under its own title; the model tables' text is the
    // engine's words alone, the reference tables' after its number.
    struct Caso {
        // One open function with the table to drop and the report expected. numero tells whether
        // the text starts with the engine's number, and aperto points at the live flag, so it is
        // read after the call.
        std::function<ErroreDati()> apri;
        const char* tabella;
        const char* titolo;
        bool numero;
        const bool* aperto;
    };
    // Must stay a reference: with a copy, the addresses stored in the cases would point at flags
    // that the open functions never touch.
    const auto& a = stato::archivi;
    const Caso casi[] = {
        {ApriTabModelli, "TabellaModelli", "ERRORE IN APERTURA TABELLA MODELLI", false, &a.RsModelliAperto},
        {ApriModelloBase, "ModelloBase", "ERRORE IN APERTURA TABELLA TESTATA MODELLI", false, &a.RsModelloBaseAperto},
        {ApriModelloArticoli, "ModelloArticoli", "ERRORE IN APERTURA TABELLA ARTICOLI", false, &a.RsArticoliAperto},
        {ApriModelloTributi, "ModelloTributi", "ERRORE IN APERTURA TABELLA TRIBUTI", false, &a.RsTributiAperto},
        {ApriModelloPiede, "ModelloPiede", "ERRORE IN APERTURA TABELLA PIEDE BOLLA", false, &a.RsPiedeAperto},
        {ApriModelloDocAll, "ModelloDocAll", "ERRORE IN APERTURA TABELLA DOCUMENTI ALLEGATI", false, &a.RsDocAllAperto},
        {ApriTributi, "TRIBUTI", "ERRORE IN APERTURA TABELLA TRIBUTI", true, &a.CodiciTributoAperti},
        {ApriTabSerieSemplificata, "TabellaSerieSemplificata", "ERRORE IN APERTURA REGISTRO P.S.", true, &a.RsSerieSemplificataAperto},
        {ApriTabAutorizzEDI, "TabellaAutorizzEDI", "ERRORE IN APERTURA TABELLA AUTORIZZAZIONI", false, &a.RsAutorizzEDIAperto},
    };
    // The drops add up, as all cases share one company; each message must still name the table of
    // its own case.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tabella);
        company.sql(QStringLiteral("DROP TABLE %1").arg(c.tabella));
        const ErroreDati errore = c.apri();
        ASSERT_TRUE(errore);
        const QString parole = QStringLiteral("Tabella o query \"%1\" inesistente nell'archivio").arg(QLatin1String(c.tabella));
        // With numero set, an error 3078 on TRIBUTI would read "3078: Tabella o query "TRIBUTI"
        // inesistente nell'archivio"; without it the text starts at "Tabella". The number is taken
        // from the error itself, so no particular value is required here.
        const QString testo = c.numero ? QStringLiteral("%1: %2").arg(errore.numero).arg(parole) : parole;
        controllaErrore(errore, errore.numero, c.titolo, testo);
        EXPECT_FALSE(errore.descrizione.isEmpty());
        EXPECT_FALSE(*c.aperto);
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// The data operations that open a shared table first return its failure as
// it came, before anything else is done, for their caller to ask about and
// run again; they ask nothing themselves.
TEST(SharedTables, DataOperationsReturnTheOpenFailureOfTheirTables) {
    const QString testata = "ERRORE IN APERTURA TABELLA TESTATA MODELLI";
    const QString articoli = "ERRORE IN APERTURA TABELLA ARTICOLI";
    const QString cambi = "ERRORE IN APERTURA TABELLA CAMBIDOGANALI";
    // Adapts operations that report through an ErroreDati reference to the shape of those that
    // return one, so a single loop can run both. The operation is captured by value because the
    // returned lambda outlives this call.
    const auto risposta = [](auto operazione) {
        return [operazione] {
            ErroreDati e;
            operazione(e);
            return e;
        };
    };
    // tabella is the table dropped before the operation runs, and titolo the title its open
    // failure must carry through unchanged.
    struct Caso {
        const char* nome;
        const char* tabella;
        QString titolo;
        std::function<ErroreDati()> operazione;
    };
    const Caso casi[] = {
        {"BloccaModello", "ModelloBase", testata, [] { return BloccaModello(1); }},
        {"CreaRigheModello", "ModelloBase", testata, [] { return CreaRigheModello(); }},
        {"SalvaTestataEPiede", "ModelloPiede", "ERRORE IN APERTURA TABELLA PIEDE BOLLA", SalvaTestataEPiede},
        {"SalvaArticoloCorrente", "ModelloDocAll", "ERRORE IN APERTURA TABELLA DOCUMENTI ALLEGATI", SalvaArticoloCorrente},
        {"InserisciArticoloNumerato", "ModelloArticoli", articoli, [] { return InserisciArticoloNumerato(1, 1, 0, 0); }},
        {"EliminaArticoloNumerato", "ModelloTributi", "ERRORE IN APERTURA TABELLA TRIBUTI", [] { return EliminaArticoloNumerato(1, 1, 2); }},
        {"CopiaArticoliModello", "ModelloArticoli", articoli,
         [] { return CopiaArticoliModello(1, 2, 1, [](QString&, double) { ADD_FAILURE() << "a rate asked before the tables"; return 1.0; }); }},
        {"AggiornaTestateModello", "ModelloBase", testata,
         [] {
             // This operation returns a list of errors, and exactly one is expected. The empty
             // case is handled apart because front() on an empty vector is undefined, and
             // EXPECT_EQ does not stop the lambda.
             TipoModelloCorrente m;
             m.DicBolla = "1";
             const std::vector<ErroreDati> errori = AggiornaTestateModello(m);
             EXPECT_EQ(errori.size(), 1u);
             return errori.empty() ? ErroreDati{} : errori.front();
         }},
        {"CambioAllaData", "CAMBIDOGANALI", cambi, risposta([](ErroreDati& e) { EXPECT_FALSE(CambioAllaData("USD", 45000, e)); })},
        {"CercaInTabella", "RESE", "ERRORE IN APERTURA TABELLA RESE", risposta([](ErroreDati& e) {
             EXPECT_FALSE(CercaInTabella("RESE", "FOB", e));
         })},
        {"VerificaCodiceTabella", "RESE", "ERRORE IN APERTURA TABELLA RESE", risposta([](ErroreDati& e) {
             EXPECT_TRUE(VerificaCodiceTabella("RESE", "FOB", false, e).rifiutato);  // refused: nothing found
         })},
        {"LeggiUfficioUscita", "UFFICIUSCITA", "ERRORE IN APERTURA TABELLA UFFICIUSCITA",
         risposta([](ErroreDati& e) { EXPECT_FALSE(LeggiUfficioUscita("IT0001", e)); })},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // A new company for each case, so only that case's table is missing and nothing left open
        // by the previous operation can hide the failure.
        CompanyFixture company;
        vk::ScopedMessageBoxes boxes;
        company.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('400', 'US', 'STATI UNITI', 'USD')");
        company.sql(QStringLiteral("DROP TABLE %1").arg(c.tabella));
        const ErroreDati e = c.operazione();
        EXPECT_TRUE(e.riprovabile);
        EXPECT_EQ(e.titolo, c.titolo);
        EXPECT_NE(e.numero, 0);
        // Only the ending is compared, since some texts carry the number in front and others do
        // not.
        EXPECT_TRUE(e.testo.endsWith(QStringLiteral("Tabella o query \"%1\" inesistente nell'archivio").arg(QLatin1String(c.tabella))))
            << e.testo.toStdString();
        EXPECT_FALSE(e.descrizione.isEmpty());
        // A failed open must not leave a transaction pending on the models' workspace, or later
        // writes would end up inside it.
        EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
        EXPECT_TRUE(boxes.shown().empty());
    }
    // The customs rate gives 0 with the failure.
    CompanyFixture company;
    // Ties the ISO code US to the currency USD, so the missing rates table is what the call below
    // fails on.
    company.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('400', 'US', 'STATI UNITI', 'USD')");
    company.sql("DROP TABLE CAMBIDOGANALI");
    ErroreDati e;
    QString dollaro = "US";
    EXPECT_EQ(CambioDoganale(dollaro, stato::modello.DataAccettazioneScelta, e), 0);
    EXPECT_EQ(e.titolo, cambi);
    EXPECT_TRUE(e.riprovabile);
}

TEST(SharedTables, ModelTablesOpenOnTheirIndexAndReopenOnlyWhenAsked) {
    CompanyFixture company;
    // Inserted as 7 then 3, so finding 3 on the first record shows the rows are read in the order
    // of the index "primaria", not of insertion.
    company.sql("INSERT INTO ModelloBase (BolKey) VALUES (7), (3)");
    EXPECT_FALSE(ApriModelloBase());
    ASSERT_TRUE(stato::archivi.RsModelloBaseAperto);
    EXPECT_EQ(stato::archivi.RsModelloBase->index(), QStringLiteral("primaria"));
    EXPECT_EQ(stato::archivi.RsModelloBase->field("BolKey").toInt(), 3);
    // The raw pointer is kept only for comparison: the same address after a second open means the
    // recordset, and with it the current position, was not replaced.
    auto* before = stato::archivi.RsModelloBase.get();
    EXPECT_FALSE(ApriModelloBase());
    EXPECT_EQ(stato::archivi.RsModelloBase.get(), before);

    EXPECT_FALSE(ApriTabModelli());
    ASSERT_TRUE(stato::archivi.RsModelliAperto);
    EXPECT_EQ(stato::archivi.RsModelli->index(), QString());
    EXPECT_FALSE(ApriTabModelli());
    EXPECT_TRUE(stato::archivi.RsModelliAperto);

    // The printers' tables share one database handle; closing one keeps the other usable.
    EXPECT_FALSE(ApriAbbinamentiStampanti());
    EXPECT_FALSE(ApriTabColori());
    ASSERT_TRUE(stato::archivi.RsStampantiAperto && stato::archivi.RsColoriAperto);
    ChiudiTabColori();
    EXPECT_FALSE(stato::archivi.RsColoriAperto);
    // Reading the count uses the printers' recordset after the colours were closed, so it would
    // fail if that had closed the shared handle; 0 is right because no row was inserted.
    EXPECT_EQ(stato::archivi.RsStampanti->recordCount(), 0);
}

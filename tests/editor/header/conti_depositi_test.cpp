// Debit accounts and warehouses of boxes 48 and 49, on a small company.
#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "data/rec_piede.h"
#include "data/stato_dati.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "editor/header/conti_depositi.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/db/recordset.h"
#include "tests/data/company_fixture.h"

#include <QDate>
#include <gtest/gtest.h>

// Tests the look-ups of debit accounts and warehouses, first as a pure rule on dates and then
// through the company's tables. A valid account is copied from its row into the global header and
// footer records, so the tests put known values there beforehand to tell what is cleared from what
// is kept. A table is dropped only at the end of a test, after the checks that need it, and the
// message box is scripted before the call that raises it.
TEST(DebitAccounts, ValidityDatesAgainstToday) {
    const double oggi = 45000;
    // The optional stands for the result of the look-up: nullopt is a code without a row, a value
    // is a row with its two limits.
    auto conto = [](double dal, double al) {
        ContoDebito c;
        c.validita1 = dal;
        c.validita2 = al;
        return std::optional<ContoDebito>(c);
    };
    struct Caso {
        const char* nome;
        QString codice;
        std::optional<ContoDebito> conto;
        int esito;
    };
    // Both limits are inclusive and 0 means no limit: with today 45000, a start of 45001 gives 94
    // and an end of 44999 gives 95, while 45000 passes on either side. An end of 45000.4 still
    // belongs to today. The empty code passes although it has no row; any other code without a row
    // gives 66.
    const std::vector<Caso> casi = {
        {"empty code", "", std::nullopt, 0},
        {"unknown", "X", std::nullopt, 66},
        {"no limits", "X", conto(0, 0), 0},
        {"starts tomorrow", "X", conto(oggi + 1, 0), 94},
        {"started today", "X", conto(oggi, 0), 0},
        {"ended yesterday", "X", conto(0, oggi - 1), 95},
        {"ends today", "X", conto(0, oggi), 0},
        {"ends this evening (time of day)", "X", conto(0, oggi + 0.4), 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(EsitoContoDebito(c.codice, c.conto, oggi), c.esito);
    }
}

TEST(DebitAccounts, AValidAccountFillsTheHeaderCodesAndTheFooterPrincipal) {
    vk::test::CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    // ControllaContoDebito takes no date, so the rows must be laid around the real current day
    // rather than a fixed serial.
    const double oggi = SerialeDaData(QDate::currentDate());
    // The three bound values fill the question marks in order: F1 ends today, F2 starts tomorrow,
    // F3 ended yesterday. F1 also carries the three special texts for the footer lines: a full
    // stop, an empty string and a null.
    company.sql("INSERT INTO TabellaFidi (CODICE, Validita1, Validita2, CodFidoG, CodFidoF, ObbligPI, ObbligR1, ObbligR2, "
                "ObbligR3, ObbligRap) VALUES ('F1', 0, ?, 'G0001', 'F0001', '01234567890', 'SPEDIZIONI SPA', '.', '', NULL), "
                "('F2', ?, NULL, 'G2', 'F2', '', '', '', '', ''), ('F3', NULL, ?, 'G3', 'F3', '', '', '', '', '')",
                {oggi, oggi + 1, oggi - 1});
    // These earlier texts make the difference visible between a line that is cleared and one that
    // is left alone.
    stato::modello.RecPiede.Bol50Descrizione[1] = QStringLiteral("RIGA DUE");
    stato::modello.RecPiede.Bol50Descrizione[2] = QStringLiteral("RIGA TRE");
    stato::modello.RecPiede.Bol50Rappresentante = QStringLiteral("RAPPR");
    EXPECT_EQ(ControllaContoDebito("F1"), 0);
    EXPECT_EQ(stato::modello.RecTestata.BolContoDebitoG.testo(), QStringLiteral("G0001"));
    EXPECT_EQ(stato::modello.RecTestata.BolContoDebitoF.testo(), QStringLiteral("F0001"));
    EXPECT_EQ(stato::modello.RecPiede.Bol50ObbligatoPiva.trimmed(), QStringLiteral("01234567890"));
    EXPECT_EQ(stato::modello.RecPiede.Bol50Descrizione[0].trimmed(), QStringLiteral("SPEDIZIONI SPA"));
    EXPECT_TRUE(stato::modello.RecPiede.Bol50Descrizione[1].vuoto());                        // "." clears
    EXPECT_EQ(stato::modello.RecPiede.Bol50Descrizione[2].trimmed(), QStringLiteral("RIGA TRE"));  // blank keeps
    EXPECT_EQ(stato::modello.RecPiede.Bol50Rappresentante.trimmed(), QStringLiteral("RAPPR"));    // null keeps

    // A refused account also empties the header codes that F1 had just filled.
    EXPECT_EQ(ControllaContoDebito("F2"), 94);
    EXPECT_TRUE(stato::modello.RecTestata.BolContoDebitoG.vuoto());
    EXPECT_EQ(ControllaContoDebito("F3"), 95);
    EXPECT_EQ(ControllaContoDebito("NOPE"), 66);
    // The old code is put back first, so that the empty code is seen to clear it while still
    // returning 0.
    stato::modello.RecTestata.BolContoDebitoG = QStringLiteral("OLD");
    EXPECT_EQ(ControllaContoDebito(""), 0);
    EXPECT_TRUE(stato::modello.RecTestata.BolContoDebitoG.vuoto());
    // A table that cannot be read is asked about, never "unknown"; after
    // Cancel the header keeps the codes it had.
    company.sql("DROP TABLE TabellaFidi");
    stato::modello.RecTestata.BolContoDebitoG = QStringLiteral("OLD");
    boxes.expect(QStringLiteral("CONTO F1 NON LETTO"), vk::vbCancel, QStringLiteral("ERRORE IN APERTURA ARCHIVIO FIDI"));
    EXPECT_EQ(ControllaContoDebito("F1"), kContoNonLetto);
    EXPECT_EQ(stato::modello.RecTestata.BolContoDebitoG.trimmed(), QStringLiteral("OLD"));
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

TEST(Warehouses, CheckAndListOfTheConsignee) {
    vk::test::CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    company.sql("INSERT INTO TabellaDepositi (CODICE, Descrizione, Cliente, Regimi) VALUES "
                "('D1', 'GENERALE', 0, '37N'), ('D2', 'DI ROSSI', 25, '37'), ('D3', 'DI BIANCHI', 26, '71'), "
                "('D4', 'APERTO', 0, '')");
    struct Caso {
        const char* codice;
        const char* campo34;
        bool accettato;
    };
    // An empty code is accepted with a blank field 34 but refused with "7". D9 has no row and is
    // refused even when field 34 is blank.
    for (const Caso& c : {Caso{"", " ", true}, Caso{"", "7", false}, Caso{"D3", "7", true}, Caso{"D9", " ", false}}) {
        SCOPED_TRACE(std::string(c.codice) + "/" + c.campo34);
        EXPECT_EQ(ControllaDeposito(QString::fromLatin1(c.codice), QString::fromLatin1(c.campo34)), c.accettato);
    }

    auto elenco = [](int cliente) {
        QStringList righe;
        // The local vector keeps the list alive during the loop, after the returned temporary is
        // gone.
        const std::vector<VoceDeposito> voci = CaricaElencoDepositi(cliente).value();
        for (const VoceDeposito& v : voci)
            righe << v.segno + QLatin1Char('|') + v.codice + QLatin1Char('|') + v.regimi;
        return righe.join(QLatin1Char(';'));
    };
    // Without a client only the warehouses of client 0 are listed, and "37N" is shown as "NO".
    // Client 25 gets its own D2 first, marked C; D3 of client 26 stays out of both lists.
    EXPECT_EQ(elenco(0), QStringLiteral(" |D1|NO; |D4|"));
    EXPECT_EQ(elenco(25), QStringLiteral("C|D2|37; |D1|NO; |D4|"));

    // A table that cannot be read gives no list and no answer about a code.
    company.sql("DROP TABLE TabellaDepositi");
    boxes.expect(QStringLiteral("ELENCO DEPOSITI NON LETTO"), vk::vbCancel, QStringLiteral("ERRORE IN APERTURA TABELLA DEPOSITI"));
    EXPECT_FALSE(CaricaElencoDepositi(25).has_value());
    boxes.expect(QStringLiteral("DEPOSITO D1 NON LETTO"), vk::vbCancel, QStringLiteral("ERRORE IN APERTURA TABELLA DEPOSITI"));
    EXPECT_FALSE(ControllaDeposito("D1", " ").has_value());
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

TEST(Warehouses, TheArticlesOfTheModelTakeTheCommonOrigin) {
    vk::test::CompanyFixture company;
    // Article 3 starts with a null origin and model 5 is a bystander: the update must reach the
    // first and leave the second alone.
    company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol34POrigineA) VALUES "
                "(4, 1, 'CN'), (4, 2, 'CN'), (4, 3, NULL), (5, 1, 'CN')");
    EXPECT_EQ(ScriviOrigineArticoli(4, "US "), 0);
    // In SQL a null joined to a text is null and group_concat skips it, so an article left without
    // origin would be missing from the result. The ordered subquery fixes the sequence of the
    // rows.
    auto rs = stato::archivi.DbModelli.openSnapshot(
        QStringLiteral("SELECT group_concat(BolBaseRif || Bol34POrigineA, ',') FROM "
                       "(SELECT * FROM ModelloArticoli ORDER BY BolBaseRif, Bol32Articolo)"));
    EXPECT_EQ(rs->field(rs->fieldName(0)).toString(), QStringLiteral("4US,4US,4US,5CN"));
}

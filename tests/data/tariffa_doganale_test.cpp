// The tariff's rules and tables: the key of a code, the special rates set
// aside and written back, the description lines cleaned for the row, the
// explanation of a code from its prefixes, the search's word and grid code,
// the maintenance's load with its defaults and flow, and the two searches.
#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "data/tariffa_doganale.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/data/company_fixture.h"
#include "tests/support/altro_programma.h"

#include <QDate>
#include <gtest/gtest.h>

using vk::test::CompanyFixture;

// Checks the tariff functions at two levels. The first tests call the code, rate and text rules
// directly, without a database. The TariffTables tests insert rows into UNISUPPL, TARIC and
// TARICDES before each test and read them back through the load, the description lines and the
// searches. Some functions take the database handle or an open table, while the two searches take
// neither and pass each row to a callback whose return value says whether to go on. The expected
// values depend on details of the inserted rows, so a changed row can break several tests.
TEST(TariffRules, KeyOfACode) {
    const struct {
        const char* codice;
        const char* chiave;
    } casi[] = {{"01012100", "0101210000"}, {"  0101210010 ", "0101210010"}, {"", "0000000000"}, {"   ", "0000000000"},
                {"010121001099", "0101210010"}};
    // The key is trimmed, filled with zeros on the right up to ten digits and cut there:
    // "01012100" gains "00", while the twelve digits of "010121001099" lose their final "99". A
    // blank code gives ten zeros, not an empty key.
    for (const auto& c : casi) EXPECT_EQ(ChiaveTariffa(QString::fromLatin1(c.codice)), QString::fromLatin1(c.chiave)) << c.codice;
}

TEST(TariffRules, SpecialRatesAreSetAsideAndComeBackOnlyForZero) {
    const struct {
        double memorizzata, inVigore, mostrata, speciale;
    } iva[] = {{20, 22, 22, 0}, {20, 0, 20, 0}, {8888, 22, 0, 8888}, {9999, 22, 0, 9999}, {4, 22, 4, 0}, {8888.5, 22, 8888.5, 0}};
    // A stored 20 gives way to the rate in force (22) unless that rate is 0, while a 4 stays as
    // stored. 8888 and 9999 are shown as 0 and handed back through the last argument. The match is
    // exact, so 8888.5 passes as an ordinary rate.
    for (const auto& c : iva) {
        double speciale = 0;
        EXPECT_EQ(IvaCaricata(c.memorizzata, c.inVigore, speciale), c.mostrata) << c.memorizzata;
        EXPECT_EQ(speciale, c.speciale) << c.memorizzata;
    }
    double speciale = 0;
    EXPECT_EQ(DazioCaricato(20, speciale), 20);  // the duty has no rate in force
    EXPECT_EQ(DazioCaricato(9999, speciale), 0);
    EXPECT_EQ(speciale, 9999);
    // The way back: a rate still at 0 takes the value set aside, a rate typed over it (4) wins,
    // and with nothing set aside the 0 is written as it is.
    EXPECT_EQ(AliquotaDaScrivere(0, 8888), 8888);
    EXPECT_EQ(AliquotaDaScrivere(4, 8888), 4);
    EXPECT_EQ(AliquotaDaScrivere(0, 0), 0);
}

TEST(TariffRules, TextsOfTheFormsAndTheSearch) {
    EXPECT_EQ(RigaDescrizioneTariffa(QStringLiteral("CAVALLI\nVIVI   ")), QStringLiteral("CAVALLI VIVI"));
    // The line is cut at 43 characters. In the next case 42 X, a blank and a Y make 44, so the cut
    // leaves a blank at the end; the result has 42 characters because trailing blanks go after the
    // cut.
    EXPECT_EQ(RigaDescrizioneTariffa(QString(50, QLatin1Char('X'))), QString(43, QLatin1Char('X')));
    EXPECT_EQ(RigaDescrizioneTariffa(QString(42, QLatin1Char('X')) + QStringLiteral(" Y")), QString(42, QLatin1Char('X')));

    // Three blanks become two, and the text ends with a line feed.
    EXPECT_EQ(TestoGerarchico({QStringLiteral(" ANIMALI VIVI "), QStringLiteral("A   B")}), QStringLiteral("ANIMALI VIVI\nA  B\n"));
    // No lines give an empty text, without the line feed that otherwise closes it.
    EXPECT_EQ(TestoGerarchico({}), QString());
    // Here the trimmed lines are joined by blanks instead, and the blank after the last one stays.
    EXPECT_EQ(TestoComposto({QStringLiteral(" ANIMALI "), QStringLiteral("CAVALLI")}), QStringLiteral("ANIMALI CAVALLI "));

    const struct {
        const char* testo;
        const char* parola;
    } parole[] = {{"CAVALLI VIVI", "CAVALLI "}, {"CAVALLI", "CAVALLI"}, {"ABC   ", ""}, {" ABC", " ABC"},
                  {"D'ORO", "D\"ORO"},       {"  VIVI", "  "}};
    // The blank that ends the first word is kept, so that the search can tell "CAVALLI " from a
    // longer word. Trailing blanks alone after a word give an empty text, one leading blank does
    // not end the word, and an apostrophe becomes a double quote.
    for (const auto& p : parole) EXPECT_EQ(ParolaRicercaTariffa(QString::fromLatin1(p.testo)), QString::fromLatin1(p.parola)) << p.testo;

    // The grid shows a blank between the eighth and the ninth digit. A code without those last
    // digits is filled with blanks to ten characters.
    EXPECT_EQ(CodiceInGriglia(QStringLiteral("0101210010")), QStringLiteral("01012100 10"));
    EXPECT_EQ(CodiceInGriglia(QStringLiteral("0101")), QStringLiteral("0101      "));
    EXPECT_EQ(CodiceDaGriglia(QStringLiteral("01012100 10"), false), QStringLiteral("0101210010"));
    // With the flag set the last two digits are replaced by "00", whatever the grid shows.
    EXPECT_EQ(CodiceDaGriglia(QStringLiteral("01012100 10"), true), QStringLiteral("0101210000"));
    // Eight digits without the last two come back with their blanks, so the caller receives ten
    // characters that are not all digits. Six digits give an empty text.
    EXPECT_EQ(CodiceDaGriglia(QStringLiteral("01012100  "), false), QStringLiteral("01012100  "));
    EXPECT_EQ(CodiceDaGriglia(QStringLiteral("010121    "), false), QString());
}

namespace {

class TariffTables : public ::testing::Test {
protected:
    void SetUp() override {
        // The unit with an empty code matters: it is the match for the TARIC rows whose UNISUPPL
        // is empty, which the searches would otherwise drop as they drop unit ZZ.
        ditta.sql("INSERT INTO UNISUPPL (CODICE, Descrizione) VALUES ('', 'NESSUNA'), ('PZ', 'PEZZI')");
        // Each row serves a case: the first has a special duty, a start of 0 and a null expiry;
        // the second is not in use; the third names a unit that does not exist; the fourth ends in
        // 10 instead of 00.
        ditta.sql("INSERT INTO TARIC (CODICE, Descrizione, DESCRIZIONE2, SMENZIONIIM, SMENZIONIEX, UNISUPPL, IVA, DAZIO, IVAX, "
                  "DAZIOX, DOCUM1S, Inizio, Scadenza, Usata) VALUES "
                  "('0101210000', 'CAVALLI', 'RIPRODUTTORI', 'M1', 'X1', 'PZ', 20, 9999, '22 %', 'ESENTE', 'C400', 0, NULL, 'T'), "
                  "('0101290000', 'ALTRI CAVALLI', '', '', '', '', 10, 11.5, '10 %', '11,5 %', '', 44000, 44100, ''), "
                  "('0101291000', 'PER MACELLERIA', '', '', '', 'ZZ', 10, 0, '', '', '', 0, 0, 'T'), "
                  "('0102210010', 'BOVINI', '', '', '', '', 10, 0, '', '', '', 0, 0, 'T')");
        // For 0101 the line with progr 2 is inserted before progr 1, so the expected order can
        // only come from progr. The double blank after the comma is there for the text that
        // reduces blanks.
        ditta.sql("INSERT INTO TARICDES (CODICE, progr, Descrizione) VALUES ('01', 1, 'ANIMALI VIVI'), "
                  "('0101', 2, 'CAVALLI,  ASINI'), ('0101', 1, 'CAPITOLO'), ('010121', 1, 'RIPRODUTTORI DI RAZZA PURA'), "
                  "('0102', 1, 'ANIMALI VIVI DELLA SPECIE BOVINA')");
        db = stato::archivi.DbTabelle;
    }
    // Declared before db, so the handle is destroyed first and the company after it.
    CompanyFixture ditta;
    vk::db::Database db;
};

}  // namespace

TEST_F(TariffTables, MaintenanceLoadSetsAsideAndDefaults) {
    auto taric = db.openTable(QStringLiteral("TARIC"));
    // The load receives the table already open and placed on its key index; the caller has to do
    // both.
    taric->setIndex(QStringLiteral("primaria"));
    TariffaCaricata caricata = CaricaTariffa(*taric, QStringLiteral("01012100"), QStringLiteral("00"), false, 22);
    ASSERT_TRUE(caricata.trovata);
    // Both names are references into caricata, so after each later assignment to it they show the
    // newly loaded record without being bound again.
    const TipoRecTaric& r = caricata.rec;
    const AliquoteSpeciali& speciali = caricata.speciali;
    EXPECT_EQ(r.CODICE.testo(), QStringLiteral("0101210000"));
    // The row never sets DESCRIZIONE3: the null arrives as 43 blanks, the full width of a
    // description line.
    EXPECT_EQ(r.DESCRIZIONE3.testo(), QString(43, QLatin1Char(' ')));
    EXPECT_EQ(r.SMENZIONIIM, QStringLiteral("M1"));
    // The row stores 20, replaced by the 22 passed as the rate in force. The duty of 9999 is shown
    // as 0 and kept in DazioSpeciale.
    EXPECT_EQ(r.IVA, 22);
    EXPECT_EQ(r.DAZIO, 0);
    EXPECT_EQ(speciali.DazioSpeciale, 9999);
    EXPECT_EQ(r.DOCUM1S.trimmed(), QStringLiteral("C400"));
    EXPECT_TRUE(r.DOCUM2N.vuoto());
    // A start of 0 and a null expiry are read as the widest period, from 1 January 2007 to 31
    // December 2099.
    EXPECT_EQ(DataDaSeriale(r.Inizio), QDate(2007, 1, 1));
    EXPECT_EQ(DataDaSeriale(r.Scadenza), QDate(2099, 12, 31));
    EXPECT_EQ(r.Usata, QStringLiteral("T"));

    // The export flow reads its own mention; a short code is completed with zeros.
    caricata = CaricaTariffa(*taric, QStringLiteral("010121"), QString(), true, 22);
    ASSERT_TRUE(caricata.trovata);
    EXPECT_EQ(r.SMENZIONIIM, QStringLiteral("X1"));
    EXPECT_EQ(speciali.DazioSpeciale, 9999);

    // A code that is not in the table gives a cleared record, and nothing of the 9999 set aside by
    // the load before it.
    caricata = CaricaTariffa(*taric, QStringLiteral("99999999"), QStringLiteral("00"), false, 22);
    EXPECT_FALSE(caricata.trovata);
    EXPECT_TRUE(r.CODICE.vuoto());
    EXPECT_TRUE(r.Descrizione.vuoto());
    EXPECT_EQ(speciali.DazioSpeciale, 0);
}

// Another program holding the file after the table was opened: the load
// throws the engine's busy error, and never gives a cleared record for a
// code the table holds.
TEST_F(TariffTables, MaintenanceLoadThatCannotReadIsNoAnswerAboutTheCode) {
    auto taric = db.openTable(QStringLiteral("TARIC"));
    taric->setIndex(QStringLiteral("primaria"));
    vk::test::AltroProgramma altro(ditta.tabdogPath(), QString());
    ASSERT_TRUE(altro.blocca()) << altro.errore().toStdString();
    // A short wait makes the busy error arrive after 200 ms instead of holding the test up. The
    // setting is on the shared workspace, so it has to be put back below.
    stato::archivi.WsModelli().setBusyTimeout(200);
    try {
        CaricaTariffa(*taric, QStringLiteral("01012100"), QStringLiteral("00"), false, 22);
        ADD_FAILURE() << "the load answered";
    } catch (const vk::db::DbError& e) {
        EXPECT_EQ(e.number(), vk::db::errBusy);
    }
    stato::archivi.WsModelli().setBusyTimeout(5000);
    altro.libera();
    // The same open table answers once the other program has let go: the failed load has not
    // spoiled it, and no reopening is needed.
    EXPECT_TRUE(CaricaTariffa(*taric, QStringLiteral("01012100"), QStringLiteral("00"), false, 22).trovata);
}

TEST_F(TariffTables, FiscalTextsNeedTheUnitRow) {
    const auto dati = LeggiDatiFiscali(db, QStringLiteral("0101210000"));
    ASSERT_TRUE(dati);
    EXPECT_EQ(dati->Unita, QStringLiteral("PEZZI"));
    // The texts come from IVAX and DAZIOX, not from the numeric rates, which hold 20 and 9999 in
    // this row.
    EXPECT_EQ(dati->Iva, QStringLiteral("22 %"));
    EXPECT_EQ(dati->Dazio, QStringLiteral("ESENTE"));
    EXPECT_FALSE(LeggiDatiFiscali(db, QStringLiteral("0101291000")));  // unit ZZ is not in UNISUPPL
    EXPECT_FALSE(LeggiDatiFiscali(db, QStringLiteral("55")));
}

TEST_F(TariffTables, DescriptionLinesFromTheChapterDown) {
    // Each prefix that has lines (01, 0101, 010121) adds its own, from the shortest to the
    // longest.
    const QStringList attese{QStringLiteral("ANIMALI VIVI"), QStringLiteral("CAPITOLO"), QStringLiteral("CAVALLI,  ASINI"),
                             QStringLiteral("RIPRODUTTORI DI RAZZA PURA")};
    EXPECT_EQ(RigheDescrizioneTariffa(db, QStringLiteral("0101210000")), attese);
    // Read through the memory of a list, the same lines; a later code reuses the chapter.
    MemoriaDescrizioni memoria;
    EXPECT_EQ(RigheDescrizioneTariffa(db, QStringLiteral("0101210000"), &memoria), attese);
    // The table changes after the memory has read chapter 01. The old text in the next answer
    // proves that the chapter was not read again.
    ditta.sql("UPDATE TARICDES SET Descrizione = 'CAMBIATO' WHERE CODICE = '01'");
    EXPECT_EQ(RigheDescrizioneTariffa(db, QStringLiteral("0101290000"), &memoria).first(), QStringLiteral("ANIMALI VIVI"));
    EXPECT_TRUE(RigheDescrizioneTariffa(db, QStringLiteral("99")).isEmpty());
    EXPECT_EQ(TestoGerarchico(attese), QStringLiteral("ANIMALI VIVI\nCAPITOLO\nCAVALLI, ASINI\nRIPRODUTTORI DI RAZZA PURA\n"));
    // The lines under the digits of a search, read at once, answer every code below them.
    MemoriaDescrizioni sotto, sottoVoce;
    ditta.sql("UPDATE TARICDES SET Descrizione = 'ANIMALI VIVI' WHERE CODICE = '01'");
    LeggiDescrizioniSotto(db, QStringLiteral("01"), sotto);
    // Under a heading, the chapter above it too: the memory alone answers
    // for every code that begins with the digits.
    LeggiDescrizioniSotto(db, QStringLiteral("0101"), sottoVoce);
    // Without the table any read throws, so the answers that follow can come only from the two
    // memories.
    ditta.sql("DROP TABLE TARICDES");
    EXPECT_TRUE(MemoriaCompleta(sottoVoce, QStringLiteral("0101210000")));
    EXPECT_EQ(RigheInMemoria(sottoVoce, QStringLiteral("0101210000")), attese);
    // 0102 does not begin with the digits 0101 that were read, so the memory cannot vouch for it,
    // even though it holds chapter 01.
    EXPECT_FALSE(MemoriaCompleta(sottoVoce, QStringLiteral("0102210010")));
    EXPECT_FALSE(MemoriaCompleta(MemoriaDescrizioni{}, QStringLiteral("0101210000")));
    EXPECT_EQ(RigheDescrizioneTariffa(db, QStringLiteral("0101210000"), &sotto), attese);
    // No line exists for 0199 itself. The memory filled under 01 knows that too, and gives the
    // chapter's line without turning to the table.
    EXPECT_EQ(RigheDescrizioneTariffa(db, QStringLiteral("0199"), &sotto), QStringList{QStringLiteral("ANIMALI VIVI")});
    EXPECT_THROW(RigheDescrizioneTariffa(db, QStringLiteral("0101")), vk::db::DbError);
    // Chapter 02 was never read into this memory, so the call falls back on the table and fails.
    EXPECT_THROW(RigheDescrizioneTariffa(db, QStringLiteral("0299"), &sotto), vk::db::DbError);
}

TEST_F(TariffTables, SearchByCodeByFlowAndUse) {
    const auto codici = [](const QString& codice, bool esportazione, bool tutte) {
        QStringList trovati;
        CercaTariffaPerCodice(codice, esportazione, tutte, [&](const RigaRicercaTariffa& r) {
            trovati << r.CODICE;
            return true;
        });
        return trovati;
    };
    // In use only, and only with a unit UNISUPPL holds (ZZ is not there).
    EXPECT_EQ(codici(QStringLiteral("0101"), false, false), QStringList{QStringLiteral("0101210000")});
    EXPECT_EQ(codici(QStringLiteral("0101"), false, true), (QStringList{QStringLiteral("0101210000"), QStringLiteral("0101290000")}));
    EXPECT_EQ(codici(QStringLiteral("0101290000"), false, true), QStringList{QStringLiteral("0101290000")});
    // For export the row 0102210010 is left out although it begins with 01 and is in use, because
    // it does not end in 00.
    EXPECT_EQ(codici(QStringLiteral("01"), true, true), (QStringList{QStringLiteral("0101210000"), QStringLiteral("0101290000")}));
    EXPECT_EQ(codici(QStringLiteral("01022100"), true, true), QStringList());  // its only row ends in 10
    EXPECT_EQ(codici(QStringLiteral("0%"), false, true), QStringList());       // typed text matches itself
    QStringList primo;
    CercaTariffaPerCodice(QStringLiteral("01"), false, true, [&](const RigaRicercaTariffa& r) {
        primo << r.CODICE + QLatin1Char('|') + r.IVAX.toString() + QLatin1Char('|') + r.IIuni.toString();
        // Returning false stops the search: two rows match, but only the first one is delivered.
        return false;
    });
    EXPECT_EQ(primo, QStringList{QStringLiteral("0101210000|22 %|PEZZI")});
}

TEST_F(TariffTables, SearchByDescriptionWord) {
    QStringList trovati;
    CercaTariffaPerDescrizione(QStringLiteral("VIVI"), [&](const QString& codice, const QVariant& descrizione) {
        trovati << codice + QLatin1Char('|') + descrizione.toString();
        return true;
    });
    EXPECT_EQ(trovati, (QStringList{QStringLiteral("01|ANIMALI VIVI"), QStringLiteral("0102|ANIMALI VIVI DELLA SPECIE BOVINA")}));
    trovati.clear();
    // The trailing blank is part of the search. It finds "VIVI DELLA" under 0102, but not the
    // chapter's text, which ends with VIVI.
    CercaTariffaPerDescrizione(QStringLiteral("VIVI "), [&](const QString& codice, const QVariant&) {
        trovati << codice;
        return true;
    });
    EXPECT_EQ(trovati, QStringList{QStringLiteral("0102")});
}

TEST_F(TariffTables, UnitsAndMentionsAsTheMaintenanceListsThem) {
    // The unit with the empty code is not offered in the list.
    EXPECT_EQ(ElencoUnitaSupplementari(db), QStringList{QStringLiteral("PZ PEZZI")});
    ditta.sql("INSERT INTO TabellaMenzioni (MenzCodice, Menz31Descrizione1, Menz31Descrizione2, Menz44Descrizione5) VALUES "
              "('B2', ' MERCE ', NULL, 'FINE'), ('A1', 'UNO', '', '')");
    // The list is sorted by code, though B2 was inserted first. The code is filled to ten
    // characters before the dash, and the descriptions are trimmed and joined with nothing between
    // them, a null adding nothing: " MERCE " and "FINE" give "MERCEFINE".
    EXPECT_EQ(ElencoMenzioniTariffa(stato::archivi.DbModelli),
              (QStringList{QStringLiteral("A1         - UNO"), QStringLiteral("B2         - MERCEFINE")}));
}

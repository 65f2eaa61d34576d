// The rules of each model record's load, save, clear and prepare, on rows
// written straight into the company fixture.
#include "common/date_serial.h"
#include "common/number_text.h"
#include "data/rec_articolo.h"
#include "data/rec_documenti.h"
#include "data/rec_piede.h"
#include "data/modello_aperto.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "data/salvataggio_modello.h"
#include "data/stato_dati.h"
#include "editor/articles/tabella_fimcorpo.h"
#include "editor/header/tabella_fimtesta.h"
#include "data/tabelle_condivise.h"
#include "data/tipo_dichiarazione.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/db/recordset.h"
#include "tests/data/company_fixture.h"
#include "tests/data/stampa_qt.h"

#include <QDate>
#include <map>
#include <gtest/gtest.h>

using vk::test::CompanyFixture;

namespace {

// Places the shared recordset on the model's row and loads the global header record from it. The
// record is not cleared first, and null columns leave members as they were, so a test that needs a
// clean start calls AzzeraModello before. A failed ASSERT ends this function, not the test that
// called it.
void caricaTestata(int32_t chiave) {
    stato::modello.RifModello = chiave;
    ApriModelloBase();
    stato::archivi.RsModelloBase->seek(QStringLiteral("="), {chiave});
    ASSERT_FALSE(stato::archivi.RsModelloBase->noMatch());
    CaricaTestataModello();
}

// Loads one article by model and number. Besides the article record, the load may refresh the
// defaults taken from article 1 and the header's total of supplementary units. The recordset stays
// on the row, so a test can go on to edit it without another seek.
void caricaArticolo(int32_t chiave, int n) {
    ApriModelloArticoli();
    stato::archivi.RsArticoli->seek(QStringLiteral("="), {chiave, n});
    ASSERT_FALSE(stato::archivi.RsArticoli->noMatch());
    ArticoloDaTabella(*stato::archivi.RsArticoli, stato::modello.RecArticolo, stato::modello.DefaultArticolo,
                      stato::modello.RecTestata.TotaleSecondaUnita);
}

QString valore(const QString& sql) {
    auto rs = stato::archivi.DbModelli.openSnapshot(sql);
    return rs->eof() ? QStringLiteral("<none>") : rs->field(rs->fieldName(0)).toString();
}

}  // namespace

// Four suites, one for each kind of record. Each of their tests runs once for each database
// engine, which it hands to the company fixture through GetParam(). A rule that needs no database
// is a plain TEST, such as the one on preparing an article.
class HeaderRecord : public vk::test::OnEachEngine {};
VK_ON_EACH_ENGINE(HeaderRecord);
class ArticleRecord : public vk::test::OnEachEngine {};
VK_ON_EACH_ENGINE(ArticleRecord);
class TaxLines : public vk::test::OnEachEngine {};
VK_ON_EACH_ENGINE(TaxLines);
class FooterRecord : public vk::test::OnEachEngine {};
VK_ON_EACH_ENGINE(FooterRecord);

TEST_P(HeaderRecord, LoadDerivesBoxSevenSheetsAndTheInvoiceAmount) {
    CompanyFixture company(GetParam());
    // Two nations are enough: IT is what an untouched header falls back to, 400 is a foreign one.
    // The code 999 used further down is deliberately in neither row.
    company.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione) VALUES ('IT', 'IT', 'ITALIA'), ('400', 'US', 'STATI UNITI')");
    struct Caso {
        // colonne and valori are pasted into the INSERT, so they must match in number and order.
        // The other members are what the load must derive from them.
        const char* colonne;
        const char* valori;
        QString riquadro7;
        QString moneta;
        double euro, valuta;
        QString piva;
        QString paese, codicePaese;
    };
    // Box 7 is 32 characters wide: number 123 with letter K gives "000123/K" and 24 blanks,
    // without the letter "000123/" and 25 blanks. Number 0 gives all blanks, even with a letter in
    // the row.
    const Caso casi[] = {
        {"Bol07numero, Bol07CIN", "0, 'K'", QString(32, ' '), "EU", 0, 0, QString(16, ' '), "ITALIA", "IT "},
        {"Bol07numero, Bol07CIN, BolTotfattMoneta, BolTotfattImporto", "123, 'K', '400', 50",
         "000123/K" + QString(24, ' '), "400", 0, 50, QString(16, ' '), "ITALIA", "IT "},
        {"Bol07numero, BolTotfattImporto, Bol02SpeditorePiva", "123, 70, 'IT01234567890'",
         "000123/" + QString(25, ' '), "EU", 70, 0, "01234567890     ", "ITALIA", "IT "},
        {"Bol02SpeditorePiva, Bol17CasellaA", "'IT0123456789', '400'", QString(32, ' '), "EU", 0, 0,
         "IT0123456789    ", "STATI UNITI", "400"},
        {"Bol17CasellaA, Bol17PDestinazione", "'999', ''", QString(32, ' '), "EU", 0, 0, QString(16, ' '),
         QString(), QString()},
        {"Bol17PDestinazione", "'GIAPPONE'", QString(32, ' '), "EU", 0, 0, QString(16, ' '), "GIAPPONE", "IT "},
    };
    int chiave = 0;
    for (const Caso& c : casi) {
        ++chiave;
        company.sql(QStringLiteral("INSERT INTO ModelloBase (BolKey, %1) VALUES (%2, %3)")
                        .arg(QLatin1String(c.colonne)).arg(chiave).arg(QLatin1String(c.valori)));
        // Without this the columns a case does not name, being null, would show the values of the
        // case before.
        AzzeraModello();
        caricaTestata(chiave);
        SCOPED_TRACE(c.valori);
        EXPECT_EQ(stato::modello.RecTestata.TestoRiquadro7.testo(), c.riquadro7);
        EXPECT_EQ(stato::modello.RecTestata.BolTotfattMoneta, c.moneta);
        // One amount column feeds two members, and the currency decides which. With 400 the 50
        // goes to the foreign amount and the euro amount is 0; with no currency EU is assumed and
        // the 70 is in euro.
        EXPECT_EQ(stato::modello.RecTestata.ImportoFatturaEuro, c.euro);
        EXPECT_EQ(stato::modello.RecTestata.ImportoFatturaValuta, c.valuta);
        // The IT prefix is dropped when eleven digits follow it, so IT01234567890 becomes
        // 01234567890. IT0123456789 has ten and is kept whole. Either way the member is filled out
        // to 16 characters.
        EXPECT_EQ(stato::modello.RecTestata.Bol02SpeditorePiva.testo(), c.piva);
        // The destination's name comes from its code: 400 gives STATI UNITI, an unknown code with
        // an empty name gives blanks in both. A name in the row, GIAPPONE, is kept beside the
        // default code IT.
        EXPECT_EQ(stato::modello.RecTestata.Bol17PDestinazione.trimmed(), c.paese);
        EXPECT_EQ(stato::modello.RecTestata.Bol17CasellaA.testo(), TestoFisso(c.codicePaese, 3));
    }

    // Sheets: the base page carries one article, each continuation sheet three.
    for (auto [articoli, fogli] : {std::pair{0, 1}, {1, 1}, {2, 2}, {4, 2}, {5, 3}, {40, 14}}) {
        ++chiave;
        company.sql(QStringLiteral("INSERT INTO ModelloBase (BolKey, Bol05Articoli) VALUES (%1, %2)").arg(chiave).arg(articoli));
        caricaTestata(chiave);
        // For n articles, 1 + (n-1)/3 rounded up, and never less than 1. Five articles leave four
        // for the continuation sheets, which takes two of them, 3 in all; forty leave 39, which
        // takes 13, so 14.
        EXPECT_EQ(stato::modello.RecTestata.NumeroFogli, fogli) << articoli;
        EXPECT_EQ(stato::modello.StatoArticoli.NumeroArticoli, articoli);
    }
}

// Loading overlays the record and does not replace it. Row 1 and the clearing show that the
// members can be emptied; they are then filled by hand, and row 2, null in both columns, leaves
// them alone.
TEST_P(HeaderRecord, ANullColumnKeepsWhatTheFieldHeld) {
    CompanyFixture company(GetParam());
    company.sql("INSERT INTO ModelloBase (BolKey, BolDataAccettazione, Bol02Speditore1) VALUES (1, 45000, 'ROSSI'), (2, NULL, NULL)");
    caricaTestata(1);
    AzzeraModello();
    EXPECT_EQ(stato::modello.RecTestata.Bol02Speditore[0].testo(), QString(35, ' '));
    stato::modello.RecTestata.BolDataAccettazione = 45000;
    stato::modello.RecTestata.Bol02Speditore[0] = "ROSSI";
    caricaTestata(2);
    EXPECT_EQ(stato::modello.RecTestata.BolDataAccettazione, 45000);
    EXPECT_EQ(stato::modello.RecTestata.Bol02Speditore[0].trimmed(), QStringLiteral("ROSSI"));
}

// The row starts with values in columns the header's save does not own. After the save those must
// be unchanged, while the save's own columns show how blank or unreadable input is stored.
TEST_P(HeaderRecord, SaveRulesAndTheColumnsItDoesNotOwn) {
    CompanyFixture company(GetParam());
    vk::ScopedMessageBoxes boxes;
    company.sql("INSERT INTO ModelloBase (BolKey, BolGiorniLimite, BolDataLimite, BolFilialeDiPartenza, "
                "BolFilialeContabile, Bol07numero, Bol07Autorizzazione, BolAutorPS) "
                "VALUES (5, 30, 45100, 'MI', 'TO', 88, 'AB123', '000001 ')");
    // The save covers header and footer together, so the model has a footer row as well.
    company.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (5)");
    AzzeraModello();
    caricaTestata(5);
    // A blank cumulative flag is stored as N.
    stato::modello.RecTestata.BolCumulativa = " ";
    // With a blank document code its descriptions are not kept: the four RESTO below are stored as
    // empty texts.
    stato::modello.RecTestata.BolDocCod = " ";
    stato::modello.RecTestata.BolDocDes = {"RESTO", "RESTO", "RESTO", "RESTO"};
    // As the header form stores its fields 40 and 39.
    vk::fields::store(*vk::fields::findField(TabellaFimTesta(), 40), RecordFimTesta(), QStringLiteral("12A"));
    vk::fields::store(*vk::fields::findField(TabellaFimTesta(), 39), RecordFimTesta(), QStringLiteral(" "));
    // The leading blank is dropped on saving, so the column reads 7.
    stato::modello.RecTestata.Bol04Distinta = " 7";
    // The declaration date is saved from the date chosen, which is kept outside the header record.
    stato::modello.DataDichiarazioneScelta = 44000;
    ASSERT_EQ(SalvaTestataEPiede().numero, 0);
    auto col = [](const char* c) { return valore(QStringLiteral("SELECT %1 FROM ModelloBase WHERE BolKey = 5").arg(QLatin1String(c))); };
    EXPECT_EQ(col("BolCumulativa"), QStringLiteral("N"));
    EXPECT_EQ(col("BolDocDes1"), QString(""));
    EXPECT_EQ(col("BolDocDes4"), QString(""));
    EXPECT_EQ(col("Bol06TotaleColli"), QStringLiteral("0"));
    EXPECT_EQ(col("Bol05Articoli"), QStringLiteral("0"));
    EXPECT_EQ(col("Bol04Distinta"), QStringLiteral("7"));
    EXPECT_EQ(col("BolDataDichiarazione").toDouble(), 44000);
    // Written by other programs: kept as they were.
    EXPECT_EQ(col("BolGiorniLimite"), QStringLiteral("30"));
    EXPECT_EQ(col("BolDataLimite").toDouble(), 45100);
    EXPECT_EQ(col("BolFilialeDiPartenza"), QStringLiteral("MI"));
    EXPECT_EQ(col("BolFilialeContabile"), QStringLiteral("TO"));
    EXPECT_EQ(col("Bol07numero"), QStringLiteral("88"));
    // The blank at the end counts: had the save trimmed and rewritten the column, it would be
    // gone.
    EXPECT_EQ(col("BolAutorPS"), QStringLiteral("000001 "));
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// Boxes 5, 6, 22 and 23 are numbers apart from the totals the articles
// compute: a null column reads blank and 0 reads 0, each shown by its field as
// the number's text; the load starts the computed totals from the same
// columns; what the operator types is the box's own, read as a number, and is
// what the save writes (a blank box as 0), whatever the totals hold.
TEST_P(HeaderRecord, TheDeclaredBoxesAreNumbersApartFromTheComputedTotals) {
    CompanyFixture company(GetParam());
    vk::ScopedMessageBoxes boxes;
    company.sql("INSERT INTO ModelloBase (BolKey, Bol05Articoli, Bol06TotaleColli, Bol22ImportoFatturato, Bol23Cambio) "
                "VALUES (1, NULL, NULL, NULL, NULL), (2, 0, 0, 0, 0), (3, 3, 150, 1234.5, 1.0856)");
    company.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (3)");
    using vk::fields::findField;
    // Reads a field's text through the header form's own table of fields, so the text is the one
    // the form shows without opening the form.
    const auto mostrato = [](int campo) { return vk::fields::shownText(*findField(TabellaFimTesta(), campo), RecordFimTesta()); };
    // Fields 39, 40, 60 and 61 in this order, which are boxes 5, 6, 22 and 23. Three bars alone
    // therefore mean four blank fields.
    const auto mostrati = [&] { return QStringList{mostrato(39), mostrato(40), mostrato(60), mostrato(61)}.join('|'); };
    const struct {
        int chiave;
        std::optional<int32_t> articoli, colli;
        std::optional<double> importo, cambio;
        const char* testi;
    } letti[] = {{1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "|||"},
                 {2, 0, 0, 0.0, 0.0, "0|0|0|0"},
                 {3, 3, 150, 1234.5, 1.0856, "3|150|1234,5|1,0856"}};
    for (const auto& c : letti) {
        SCOPED_TRACE(c.chiave);
        AzzeraModello();
        caricaTestata(c.chiave);
        const TipoRecTestata& t = stato::modello.RecTestata;
        EXPECT_EQ(t.Bol05Articoli, c.articoli);
        EXPECT_EQ(t.Bol06TotaleColli, c.colli);
        EXPECT_EQ(t.Bol22ImportoFatturato, c.importo);
        EXPECT_EQ(t.Bol23Cambio, c.cambio);
        EXPECT_EQ(mostrati(), QString::fromLatin1(c.testi));
        // The computed totals are plain numbers and start at 0 for a null column as well as for a
        // 0; the box itself is what keeps the two apart.
        EXPECT_EQ(stato::modello.StatoArticoli.NumeroArticoli, c.articoli.value_or(0));
        EXPECT_EQ(t.TotaleColli, c.colli.value_or(0));
        EXPECT_EQ(t.ImportoFatturato, c.importo.value_or(0));
        EXPECT_EQ(t.ValoreCambio, c.cambio.value_or(0));
    }

    // Typed over model 3, whose computed totals say otherwise.
    auto& t = stato::modello.RecTestata;
    // Values that no typed case contains, so a save that took the totals instead of the boxes
    // would show in the columns.
    t.TotaleColli = 99;
    t.ImportoFatturato = 999;
    t.ValoreCambio = 9;
    // testi is what the fields show after storing, with a decimal comma; scritti is what the row
    // holds after the save, with a point. The row of blanks shows the difference that is lost on
    // saving: blank fields, but 0 in each column.
    const struct {
        const char *articoli, *colli, *importo, *cambio;
        std::optional<int32_t> numeroArticoli, numeroColli;
        std::optional<double> numeroImporto, numeroCambio;
        const char *testi, *scritti;
    } digitati[] = {
        {"", "", "", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "|||", "0|0|0|0"},
        {"0", "0", "0", "0", 0, 0, 0.0, 0.0, "0|0|0|0", "0|0|0|0"},
        // Leading zeros and a point for the separator read as the number they make.
        {"05", "0012", "1500,25", "1.5", 5, 12, 1500.25, 1.5, "5|12|1500,25|1,5", "5|12|1500.25|1.5"},
        // Separators and signs that make no number store 0.
        {"7", "120", "-", "1,2,3", 7, 120, 0.0, 0.0, "7|120|0|0", "7|120|0|0"},
        // As long as each field takes: every character counts.
        {"40", "1234567", "12345678901,25", "0,123456", 40, 1234567, 12345678901.25, 0.123456,
         "40|1234567|12345678901,25|0,123456", "40|1234567|12345678901.25|0.123456"},
    };
    for (const auto& d : digitati) {
        SCOPED_TRACE(d.testi);
        // Stores a text the way the form does, through the field's own conversion, so the cases
        // test how typed text is read as well as how it is saved.
        const auto scrivi = [](int campo, const char* testo) {
            vk::fields::store(*findField(TabellaFimTesta(), campo), RecordFimTesta(), QString::fromLatin1(testo));
        };
        scrivi(39, d.articoli);
        scrivi(40, d.colli);
        scrivi(60, d.importo);
        scrivi(61, d.cambio);
        EXPECT_EQ(t.Bol05Articoli, d.numeroArticoli);
        EXPECT_EQ(t.Bol06TotaleColli, d.numeroColli);
        EXPECT_EQ(t.Bol22ImportoFatturato, d.numeroImporto);
        EXPECT_EQ(t.Bol23Cambio, d.numeroCambio);
        EXPECT_EQ(mostrati(), QString::fromLatin1(d.testi));
        // The save finds its row by this key. Model 3 is the one of the three with a footer row.
        stato::modello.RifModello = 3;
        ASSERT_EQ(SalvaTestataEPiede().numero, 0);
        QStringList scritti;
        // Read back as numbers, so that the way an engine writes them as text does not matter.
        // Fifteen significant digits are needed: with the usual six, 12345678901.25 would come out
        // in exponent form.
        for (const char* colonna : {"Bol05Articoli", "Bol06TotaleColli", "Bol22ImportoFatturato", "Bol23Cambio"})
            scritti << QString::number(valore(QStringLiteral("SELECT %1 FROM ModelloBase WHERE BolKey = 3").arg(QLatin1String(colonna))).toDouble(),
                                       'g', 15);
        EXPECT_EQ(scritti.join('|'), QString::fromLatin1(d.scritti));
        // Neither storing the fields nor saving brings the boxes' values back into the totals.
        EXPECT_EQ(t.TotaleColli, 99);
        EXPECT_EQ(t.ImportoFatturato, 999);
        EXPECT_EQ(t.ValoreCambio, 9);
    }
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// Model 1 and its article fill the header, the defaults and the article record. After
// AzzeraModello they must match a record just built, except for the authorisation, which is meant
// to pass on to the next model.
TEST_P(HeaderRecord, ANewModelStartsFromNothingOfThePreviousOne) {
    CompanyFixture company(GetParam());
    company.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, BolDFS, BolSeriePS, BolPreavviso, BolEsentN, "
                "BolTotfattMoneta, BolContoDebitoG, BolTNTotImp, BolDataAccettazione, BolDataDichiarazione) "
                "VALUES (1, 'S', 'S', 'REG1', 4, 'ES9', '400', 'F0001', 500, 45000, 44990)");
    company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol37Regime, BolCntNum, BolCntSigla1, "
                "BolANExtImp) VALUES (1, 1, '4000', 1, 'MSCU1234565', 77)");
    caricaTestata(1);
    caricaArticolo(1, 1);
    // Set after the load, so that it is the one value in the record that must survive the
    // clearing.
    stato::modello.RecTestata.Bol07Autorizzazione = "ED001";  // what the catalogue hands over for the next model
    AzzeraModello();
    // A newly built record serves as the measure of empty, so a changed default for the cumulative
    // flag is followed here without touching the test.
    TipoRecTestata vuoto;
    vuoto.Bol07Autorizzazione = "ED001";
    EXPECT_EQ(stato::modello.RecTestata.BolCumulativa, vuoto.BolCumulativa);
    EXPECT_EQ(stato::modello.RecTestata.BolDFS.testo(), QStringLiteral(" "));
    EXPECT_TRUE(stato::modello.RecTestata.BolSeriePS.isEmpty());
    EXPECT_EQ(stato::modello.RecTestata.BolPreavviso, 0);
    EXPECT_TRUE(stato::modello.RecTestata.BolEsentN.isEmpty());
    EXPECT_TRUE(stato::modello.RecTestata.BolTotfattMoneta.isEmpty());
    EXPECT_EQ(stato::modello.RecTestata.BolContoDebitoG.testo(), QString(5, ' '));
    EXPECT_EQ(stato::modello.RecTestata.ImportiNolo[0], 0);
    EXPECT_EQ(stato::modello.RecTestata.Bol07Autorizzazione.testo(), QStringLiteral("ED001"));
    EXPECT_EQ(stato::modello.DataAccettazioneScelta, 0);
    EXPECT_EQ(stato::modello.DataDichiarazioneScelta, 0);
    // Loading article 1 had set this default to 4000. Left there, it would have filled the regime
    // of the new model's articles.
    EXPECT_EQ(stato::modello.DefaultArticolo.Bol37Regime.testo(), QString(4, ' '));
    EXPECT_EQ(stato::modello.RecArticolo.BolCntNum, 0);
    EXPECT_EQ(stato::modello.RecArticolo.RigheValore[1].Importo, 0);

    // The new model's rows are made from that record under a key taken in the same transaction.
    stato::modello.RifModello = 1;  // a stale key: another user's model has it
    stato::modello.TipoDichiarazione.DicCodice = "IMP";
    ASSERT_EQ(CreaRigheModello().numero, 0);
    // The stale 1 is not used again: the highest key present is 1, so the new model gets 2, and
    // RifModello is brought up to date with it.
    EXPECT_EQ(stato::modello.RifModello, 2);
    // IFNULL is needed since joining a null to a text gives null in SQL. "N//" then reads as the
    // default flag followed by two empty columns, with nothing of model 1's REG1 or ES9.
    EXPECT_EQ(valore("SELECT BolCumulativa || '/' || IFNULL(BolSeriePS, '') || '/' || IFNULL(BolEsentN, '') "
                     "FROM ModelloBase WHERE BolKey = 2"),
              QStringLiteral("N//"));
    EXPECT_EQ(stato::modello.RecTestata.Bol07Autorizzazione.testo(), QStringLiteral("ED001"));
    // The footer row is made together with the header's, under the same key.
    EXPECT_EQ(valore("SELECT COUNT(*) FROM ModelloPiede WHERE BolBaseRif = 2"), QStringLiteral("1"));
}

// Article 1 is loaded first because its load sets the defaults. Article 2 has no regime and no
// origin and takes 4000 and 400 from them, but keeps its own special regime B; article 3 keeps its
// own 4071.
TEST_P(ArticleRecord, ArticleOneGivesItsValuesToTheOthers) {
    CompanyFixture company(GetParam());
    company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol37Regime, Bol37RegimeSpeciale, "
                "Bol34POrigineA, Bol40PrecAllibramento, Bol40RegPrecedente) VALUES "
                "(1, 1, '4000', '', '400', 'X 1', ''), (1, 2, '', 'B', '', '', NULL), (1, 3, '4071', '', '', NULL, NULL)");
    AzzeraModello();
    caricaArticolo(1, 1);
    EXPECT_EQ(stato::modello.DefaultArticolo.Bol37Regime.testo(), QStringLiteral("4000"));
    EXPECT_EQ(stato::modello.DefaultArticolo.Bol37RegimeSpeciale.testo(), QStringLiteral(" "));
    // An empty column of article 1 gives a blank default as wide as the field, 35 characters.
    EXPECT_EQ(stato::modello.DefaultArticolo.Bol40RegPrecedente.testo(), QString(35, ' '));
    caricaArticolo(1, 2);
    EXPECT_EQ(stato::modello.RecArticolo.Bol37Regime.testo(), QStringLiteral("4000"));
    EXPECT_EQ(stato::modello.RecArticolo.Bol37RegimeSpeciale.testo(), QStringLiteral("B"));
    EXPECT_EQ(stato::modello.RecArticolo.Bol34POrigineA.testo(), QStringLiteral("400"));
    // The default is applied in memory only: the row of article 2 still has its empty regime.
    EXPECT_EQ(valore("SELECT Bol37Regime FROM ModelloArticoli WHERE Bol32Articolo = 2"), QString(""));
    // A null box-40 line reads as blank, never as what the previous article held.
    stato::modello.RecArticolo.Bol40PrecAllibramento = "PRIMA";
    stato::modello.RecArticolo.Bol40RegPrecedente = "PRIMA";
    // Article 1 had set this default to "X 1", which would otherwise fill the null line of article
    // 3 and hide whether it reads as blank.
    stato::modello.DefaultArticolo.Bol40PrecAllibramento.azzera();
    caricaArticolo(1, 3);
    EXPECT_EQ(stato::modello.RecArticolo.Bol37Regime.testo(), QStringLiteral("4071"));
    EXPECT_EQ(stato::modello.RecArticolo.Bol40PrecAllibramento.trimmed(), QString());
    EXPECT_EQ(stato::modello.RecArticolo.Bol40RegPrecedente.testo(), QString(35, ' '));
}

// Preparing the next article keeps what usually repeats, such as the regime and the goods
// description, and clears what belongs to one article: packages, masses, valued lines, containers
// and attached documents. The function works on the records passed to it, so no database is
// opened.
TEST(ArticleRecordRules, PrepareStartsANewArticleFromTheCurrentOne) {
    AzzeraModello();
    // A reference to the global record, so the checks on a see what each preparation did to it.
    auto& a = stato::modello.RecArticolo;
    // The number matters: article 1 is the one whose values become the defaults, and 4000 is
    // looked for there after the call.
    a.Bol32Articolo = "1";
    a.Bol37Regime = "4000";
    a.Bol31Descrizione[0] = "2 CARTONI";
    a.Bol31Descrizione1 = "VITI";
    // With packages counted, the line "2 CARTONI" is taken as describing them and is blanked
    // together with the count. The last part of the test leaves the count at zero, and the line
    // stays.
    a.BolQtaColli1 = 2;
    a.Bol35Lordo = 10;
    // Of the three similar lines this one alone is blanked: the match takes capitals and the blank
    // after the equals sign, so "ra= 123" and "RA=123" stay.
    a.Bol44Descrizione1 = "RA= 123";
    a.Bol44Descrizione2 = "ra= 123";
    a.Bol44Descrizione3 = "RA=123";
    a.Bol44Descrizione5 = "Y901 CERTIFICATO";
    a.RigheValore[1].Forzato = "S";
    a.RigheValore[1].Importo = 5;
    a.BolCntNum = 1;
    a.BolCntSigla = {CampoFisso<11>("MSCU1234565")};
    stato::modello.RecDocumenti.BolDocNum = 1;
    stato::modello.RecDocumenti.Documenti.resize(1);
    stato::modello.RecTestata.BolTotaleLordo = 30;
    stato::modello.DocCodDaApplicare = "Y901";

    PreparaNuovoArticolo(stato::modello.RecArticolo, stato::modello.DefaultArticolo, stato::modello.RecTestata,
                         stato::modello.DocCodDaApplicare, stato::modello.RecDocumenti);
    EXPECT_EQ(stato::modello.DefaultArticolo.Bol37Regime.testo(), QStringLiteral("4000"));  // article 1 refreshes the defaults
    EXPECT_EQ(a.Bol31Descrizione1.trimmed(), QStringLiteral("VITI"));
    EXPECT_TRUE(a.Bol31Descrizione[0].vuoto());
    EXPECT_EQ(a.BolQtaColli1, 0);
    EXPECT_FALSE(a.Bol35Lordo.has_value());
    // The header's total of 30 goes to 0; it is not reduced by the article's 10.
    EXPECT_EQ(stato::modello.RecTestata.BolTotaleLordo, 0);
    EXPECT_TRUE(a.Bol44Descrizione1.vuoto());
    EXPECT_EQ(a.Bol44Descrizione2.trimmed(), QStringLiteral("ra= 123"));
    EXPECT_EQ(a.Bol44Descrizione3.trimmed(), QStringLiteral("RA=123"));
    EXPECT_TRUE(a.Bol44Descrizione5.vuoto());
    EXPECT_EQ(a.RigheValore[1].Forzato.testo(), QStringLiteral(" "));
    EXPECT_EQ(a.RigheValore[1].Importo, 0);
    EXPECT_EQ(a.BolCntNum, 0);
    EXPECT_TRUE(a.BolCntSigla.empty());
    EXPECT_EQ(stato::modello.RecDocumenti.BolDocNum, 0);
    EXPECT_TRUE(stato::modello.DocCodDaApplicare.isEmpty());

    // The document code blanks line 5 once per header load.
    a.Bol44Descrizione5 = "ALTRO";
    PreparaNuovoArticolo(stato::modello.RecArticolo, stato::modello.DefaultArticolo, stato::modello.RecTestata,
                         stato::modello.DocCodDaApplicare, stato::modello.RecDocumenti);
    EXPECT_EQ(a.Bol44Descrizione5.trimmed(), QStringLiteral("ALTRO"));

    // Box-31 line 2 stays when no package was counted; a cleared article takes every default.
    a.Bol31Descrizione[0] = "TESTO";
    // Clears the article but not the defaults, so after the next preparation the regime 4000 can
    // come from nowhere else.
    AzzeraArticolo(stato::modello.RecArticolo, stato::modello.RecTributi);
    a.Bol31Descrizione[0] = "TESTO";
    PreparaNuovoArticolo(stato::modello.RecArticolo, stato::modello.DefaultArticolo, stato::modello.RecTestata,
                         stato::modello.DocCodDaApplicare, stato::modello.RecDocumenti);
    EXPECT_EQ(a.Bol31Descrizione[0].trimmed(), QStringLiteral("TESTO"));
    // A blank article number is not article 1, so the cleared record does not overwrite the
    // defaults with its blanks.
    EXPECT_TRUE(a.Bol32Articolo.vuoto());
    EXPECT_EQ(a.Bol37Regime.testo(), QStringLiteral("4000"));
}

// The count column decides how many elements are read, and it can disagree with the columns beside
// it. A null count reads as 0 even with a first container present, and 99 is held to 15, so the
// list has indexes 0 to 14.
TEST_P(ArticleRecord, NullOrOversizedCountsReadSafely) {
    CompanyFixture company(GetParam());
    company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, BolCntNum, BolCntSigla1) VALUES "
                "(1, 1, NULL, 'MSCU1234565'), (1, 2, 99, 'MSCU1234565')");
    company.sql("INSERT INTO ModelloDocAll (BolBaseRif, BolBaseArt, BolDocNum, BolDocCod1) VALUES (1, 1, NULL, 'N380'), (1, 2, 2, 'N380')");
    // Four containers of an earlier article: a null count must empty the list, and not keep it as
    // a null header column would.
    stato::modello.RecArticolo.BolCntNum = 4;
    stato::modello.RecArticolo.BolCntSigla.assign(4, CampoFisso<11>());
    caricaArticolo(1, 1);
    EXPECT_EQ(stato::modello.RecArticolo.BolCntNum, 0);
    EXPECT_TRUE(stato::modello.RecArticolo.BolCntSigla.empty());
    caricaArticolo(1, 2);
    EXPECT_EQ(stato::modello.RecArticolo.BolCntNum, 15);
    // The first element comes from the row; the rest of the fifteen have nothing in the row and
    // read as blank.
    EXPECT_EQ(stato::modello.RecArticolo.BolCntSigla[0].trimmed(), QStringLiteral("MSCU1234565"));
    EXPECT_TRUE(stato::modello.RecArticolo.BolCntSigla[14].vuoto());

    ApriModelloDocAll();
    DocAllegatiDaTabella(stato::archivi.RsDocAll.get(), 1, 1, stato::modello.RecDocumenti);
    EXPECT_EQ(stato::modello.RecDocumenti.BolDocNum, 0);
    DocAllegatiDaTabella(stato::archivi.RsDocAll.get(), 1, 2, stato::modello.RecDocumenti);
    // An assertion, because the next lines read the second document and the list must be that
    // long.
    ASSERT_EQ(stato::modello.RecDocumenti.BolDocNum, 2);
    EXPECT_EQ(stato::modello.RecDocumenti.Documenti[1].BolDocCod.testo(), QString(5, ' '));  // null code: blanks
    EXPECT_EQ(stato::modello.RecDocumenti.Documenti[1].BolDocAnno, 0);
    DocAllegatiDaTabella(stato::archivi.RsDocAll.get(), 1, 3, stato::modello.RecDocumenti);  // no row: no documents, nothing of article 2
    EXPECT_EQ(stato::modello.RecDocumenti.BolDocNum, 0);
}

// Boxes 42, 45 and 46 are numbers: their texts are derived, blank while the
// value is blank (a cleared article, a null column) and "0,00" for a value of
// 0; boxes 42 and 45 are kept to the cent; a blank value is written as 0, as
// the row always had it.
TEST_P(ArticleRecord, TheValuedAmountsAreNumbersTheirTextsDerived) {
    CompanyFixture company(GetParam());
    company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol42PrezzoArticolo, Bol45Aggiustamento, "
                "Bol46ValoreStatistico) VALUES (1, 1, NULL, NULL, NULL), (1, 2, 0, 0, 0), (1, 3, 1000.505, -12.3, 1234.5)");
    const struct {
        int articolo;
        // Prices and adjustments are rounded to the cent on loading, so 1000.505 becomes 1000.51.
        // The texts always carry two decimals: -12.3 is shown as "-12,30" and 1234.5 as "1234,50".
        std::optional<double> prezzo, aggiustamento, statistico;
        const char* testi;
    } casi[] = {{1, std::nullopt, std::nullopt, std::nullopt, "||"},
                {2, 0.0, 0.0, 0.0, "0,00|0,00|0,00"},
                {3, 1000.51, -12.3, 1234.5, "1000,51|-12,30|1234,50"}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.articolo);
        caricaArticolo(1, c.articolo);
        const TipoRecArticolo& a = stato::modello.RecArticolo;
        EXPECT_EQ(a.Bol42PrezzoArticolo, c.prezzo);
        EXPECT_EQ(a.Bol45Aggiustamento, c.aggiustamento);
        EXPECT_EQ(a.ValoreStatistico, c.statistico);
        EXPECT_EQ(TestoDueDecimali(a.Bol42PrezzoArticolo) + '|' + TestoDueDecimali(a.Bol45Aggiustamento) + '|' +
                      TestoValoreStatistico(a),
                  QString::fromLatin1(c.testi));
    }
    AzzeraArticolo(stato::modello.RecArticolo, stato::modello.RecTributi);
    EXPECT_EQ(TestoValoreStatistico(stato::modello.RecArticolo), QString());
    EXPECT_EQ(TestoDueDecimali(stato::modello.RecArticolo.Bol42PrezzoArticolo), QString());

    // Saved blank, the row holds 0.
    ApriModelloArticoli();
    // The loop left the recordset on article 3, so it must go back to article 1 before the row is
    // edited.
    stato::archivi.RsArticoli->seek(QStringLiteral("="), {1, 1});
    ASSERT_FALSE(stato::archivi.RsArticoli->noMatch());
    // The order is fixed: edit opens the row, ArticoloInTabella fills its columns and returns an
    // error number, 0 for none, and update writes the row.
    stato::archivi.RsArticoli->edit();
    ASSERT_EQ(ArticoloInTabella(*stato::archivi.RsArticoli, stato::modello.RecArticolo, stato::modello.RecTestata, 1, 1).numero, 0);
    stato::archivi.RsArticoli->update();
    for (const char* colonna : {"Bol42PrezzoArticolo", "Bol45Aggiustamento", "Bol46ValoreStatistico"}) {
        const QString scritto =
            valore(QStringLiteral("SELECT %1 FROM ModelloArticoli WHERE BolBaseRif = 1 AND Bol32Articolo = 1").arg(QLatin1String(colonna)));
        bool numero = false;
        // The value alone would prove nothing, because a text that is no number also converts to
        // 0. The flag checked next tells a stored 0 from an empty or null column.
        EXPECT_EQ(scritto.toDouble(&numero), 0.0) << colonna;
        EXPECT_TRUE(numero) << colonna << " holds [" << scritto.toStdString() << "]";
    }
}

// Boxes 35, 38 and 41 are numbers: a null column loads blank, 0 loads 0,
// and their fields show the number as the user's locale writes it (blank
// while blank). The article's supplementary units are also the header's
// total after a load. A field typed blank stores blank, which the row holds
// as 0; a field typed with decimals stores its number.
TEST_P(ArticleRecord, TheMassesAndUnitsAreNumbersTheirFieldTextsDerived) {
    CompanyFixture company(GetParam());
    company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol35Lordo, Bol38Netto, Bol41SecondaUnita) VALUES "
                "(1, 1, NULL, NULL, NULL), (1, 2, 0, 0, 0), (1, 3, 12.5, 10.25, 3)");
    using vk::fields::findField;
    // Fields 20, 25 and 29 of the article form, which are boxes 35, 38 and 41, joined with bars.
    const auto testi = [] {
        QStringList t;
        for (int campo : {20, 25, 29}) t << vk::fields::shownText(*findField(TabellaFimCorpo(), campo), RecordFimCorpo());
        return t.join('|');
    };
    const struct {
        int articolo;
        std::optional<double> lordo, netto, unita;
        const char* testi;
        double totaleUnita;  // the header's, 99 before the load
    } casi[] = {{1, std::nullopt, std::nullopt, std::nullopt, "||", 99},
                {2, 0.0, 0.0, 0.0, "0|0|0", 0},
                {3, 12.5, 10.25, 3.0, "12,5|10,25|3", 3}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.articolo);
        // Set again for each case, so that the 99 left by the null column cannot be confused with
        // a value from the case before.
        stato::modello.RecTestata.TotaleSecondaUnita = 99;
        caricaArticolo(1, c.articolo);
        const TipoRecArticolo& a = stato::modello.RecArticolo;
        EXPECT_EQ(a.Bol35Lordo, c.lordo);
        EXPECT_EQ(a.Bol38Netto, c.netto);
        EXPECT_EQ(a.Bol41SecondaUnita, c.unita);
        EXPECT_EQ(testi(), QString::fromLatin1(c.testi));
        EXPECT_EQ(stato::modello.RecTestata.TotaleSecondaUnita, c.totaleUnita);
    }

    // Typed into the fields of article 3 and saved: blank, 0 and decimals.
    const std::map<int, QString> digitati = {{20, QStringLiteral(" 7,50 ")}, {25, QString()}, {29, QStringLiteral("0")}};
    for (const auto& [campo, testo] : digitati) vk::fields::store(*findField(TabellaFimCorpo(), campo), RecordFimCorpo(), testo);
    const TipoRecArticolo& a = stato::modello.RecArticolo;
    EXPECT_EQ(a.Bol35Lordo, std::optional<double>(7.5));
    EXPECT_EQ(a.Bol38Netto, std::nullopt);
    EXPECT_EQ(a.Bol41SecondaUnita, std::optional<double>(0));
    EXPECT_EQ(testi(), QStringLiteral("7,5||0"));
    // No seek is needed: the last load of the loop left the recordset on article 3, the one being
    // saved.
    stato::archivi.RsArticoli->edit();
    ASSERT_EQ(ArticoloInTabella(*stato::archivi.RsArticoli, stato::modello.RecArticolo, stato::modello.RecTestata, 1, 3).numero, 0);
    stato::archivi.RsArticoli->update();
    // The blank net mass and the typed 0 end up alike in the row, so after a new load the net mass
    // would read 0 and no longer blank.
    const std::pair<const char*, double> righe[] = {{"Bol35Lordo", 7.5}, {"Bol38Netto", 0}, {"Bol41SecondaUnita", 0}};
    for (const auto& [colonna, atteso] : righe) {
        const QString scritto =
            valore(QStringLiteral("SELECT %1 FROM ModelloArticoli WHERE BolBaseRif = 1 AND Bol32Articolo = 3").arg(QLatin1String(colonna)));
        bool numero = false;
        EXPECT_EQ(scritto.toDouble(&numero), atteso) << colonna;
        EXPECT_TRUE(numero) << colonna << " holds [" << scritto.toStdString() << "]";
    }
}

// A null text or total column keeps the line's member; a null base, rate or
// amount is one left blank, and reads blank.
TEST_P(TaxLines, ANullColumnKeepsTheLineUnlessClearedFirstButANullAmountIsBlank) {
    CompanyFixture company(GetParam());
    company.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47Tributo1, Bol47Pagamento7, Bol47TotaleImp, "
                "Bol47Importo7, Bol47Aliquota1) VALUES (1, 1, 'A00', NULL, NULL, NULL, 0)");
    TipoRecTributi tributi;
    // Index 6 is the seventh line, the one whose columns end in 7 and are null in the row. The
    // members are filled beforehand to show which of them the load leaves alone.
    tributi.Bol47Pagamento[6] = "F";
    tributi.Bol47TotaleImp = 55;
    tributi.Bol47Importo[6] = 55;
    ApriModelloTributi();
    stato::archivi.RsTributi->seek(QStringLiteral("="), {1, 1});
    TributiDaTabella(*stato::archivi.RsTributi, tributi);
    EXPECT_EQ(tributi.Bol47Pagamento[6].testo(), QStringLiteral("F"));
    EXPECT_EQ(tributi.Bol47TotaleImp, 55);
    // The amount goes blank where the payment mode and the total beside it stay: the line must not
    // show an old amount as if it came from the row.
    EXPECT_EQ(tributi.Bol47Importo[6], std::nullopt);
    EXPECT_EQ(tributi.Bol47Aliquota[0], 0);
    EXPECT_EQ(tributi.Bol47Tributo[0].testo(), QStringLiteral("A00 "));
    AzzeraTributi(tributi);
    // The recordset is still on the row, so the same nulls are read again, now over blanks and a
    // total of 0.
    TributiDaTabella(*stato::archivi.RsTributi, tributi);
    EXPECT_EQ(tributi.Bol47Pagamento[6].testo(), QStringLiteral(" "));
    EXPECT_EQ(tributi.Bol47TotaleImp, 0);
}

// Description lines have a fixed width of 60: a short text is filled out with blanks and a longer
// one loses its tail.
TEST_P(FooterRecord, TextsAreRightTrimmedAndLongColumnsCut) {
    CompanyFixture company(GetParam());
    company.sql("CREATE TABLE prova (x INTEGER)");  // harmless: the footer reads its own table only
    company.sql("INSERT INTO ModelloPiede (BolBaseRif, BolBDescrizione1, Bol54Luogo) VALUES (3, 'X', NULL)");
    TipoRecPiede piede;
    piede.Bol54Luogo = "PRIMA";
    ApriModelloPiede();
    stato::archivi.RsPiede->seek(QStringLiteral("="), {3});
    PiedeDaTabella(*stato::archivi.RsPiede, piede);
    EXPECT_EQ(piede.Bol54Luogo.trimmed(), QStringLiteral("PRIMA"));  // not cleared: the null keeps it
    EXPECT_EQ(piede.BolBDescrizione[0].testo(), QStringLiteral("X") + QString(59, ' '));
    // Seventy characters are assigned directly, so the cut to 60 is made by the member itself and
    // does not depend on the load.
    piede.BolBDescrizione[1] = QString(70, 'B');
    EXPECT_EQ(piede.BolBDescrizione[1].testo(), QString(60, 'B'));
    // Clears the description lines and nothing else: the place, which is not one of them, must
    // still be there.
    AzzeraDescrizioniPiede(piede);
    EXPECT_TRUE(piede.BolBDescrizione[0].vuoto());
    EXPECT_EQ(piede.Bol54Luogo.trimmed(), QStringLiteral("PRIMA"));
}

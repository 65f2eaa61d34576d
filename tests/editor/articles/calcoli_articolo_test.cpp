// The article editor's computing procedures on the records of a small
// company: the liquidation (F9), the totals, the squaring, the remainders.
#include "common/number_text.h"
#include "editor/articles/calcoli_articolo.h"

#include "data/stato_dati.h"
#include "data/rec_articolo.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "data/tabelle_condivise.h"
#include "platform/core/scripted_message_boxes.h"
#include "tests/data/company_fixture.h"
#include "tests/data/stampa_qt.h"

#include <gtest/gtest.h>

using vk::test::CompanyFixture;

namespace {

// Runs the article's liquidation, totals, squaring, remainders and tax code look-up on the shared
// state in stato::modello and on the tables of a test company. Each test puts its input in that
// state, and in ModelloArticoli where stored articles count, calls the procedure and reads most of
// the results back from the same records. SetUp therefore clears the header, article and tax
// records and opens the tax table, which TearDown closes. The messages to the operator are
// scripted through boxes_, and many tests end by checking that it reports no problems.
class ArticleComputations : public ::testing::Test {
protected:
    void SetUp() override {
        // A00 is a duty with a blank Tributo and only its first base flag at S; B00 is a VAT with
        // every flag at N. The look-up test reads these same values back.
        company_.sql("INSERT INTO TRIBUTI (CODICE, tipo, Segno, Tributo, MkBase0, MkBase1, MkBase2, MkBase3, MkBase4) VALUES "
                     "('A00', 'D', '+', '', 'S', 'N', 'N', 'N', 'N'), ('B00', 'I', '+', 'B00', 'N', 'N', 'N', 'N', 'N')");
        company_.sql("INSERT INTO TARIC (CODICE, DAZIO, IVA) VALUES ('8471300000', 10, 22)");
        // State 2 of CIF: duty and VAT on invoice and extra-EU freight, the
        // statistical value on the invoice, the freight value the extra-EU one.
        company_.sql("INSERT INTO RESE (CODICE, Descrizione, DAZIO2, IVA2, RIQ462, RIQ122, DAZIO1) VALUES "
                     "('CIF', 'COSTO ASSICURAZIONE NOLO', '+F+E', '+F+E', '+F', '+E', '-E')");
        company_.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES "
                     "('400', 'US', 'STATI UNITI', 'USD'), ('001', 'IT', 'ITALIA', '')");
        // The model number also decides which model the articolo helper writes its rows to.
        stato::modello.RifModello = 1;
        stato::modello.RecTestata = TipoRecTestata{};
        stato::modello.RecArticolo = TipoRecArticolo{};
        stato::modello.RecTributi = TipoRecTributi{};
        // The look-ups work only while the table is open; once it is closed even a known code is
        // reported as absent.
        ApriTributi();
    }
    void TearDown() override {
        ChiudiTributi();
        // The squaring test stores here a lambda that refers to one of its local variables. Left
        // in place, a later call would write to a variable that no longer exists.
        stato::schermi.ScriviOrigineTestata = nullptr;
    }

    // Stores an article under the current RifModello. What the caller does not choose is fixed:
    // packages 2 and 1, net weight 1, second unit 3, freight value 5 and a freight exchange rate
    // of 0. The gross weight is a text with a decimal comma, as in "4,5".
    void articolo(int numero, const QString& lordo, const QString& moneta, double importo, double cambio,
                  const QString& origine = QString(), const QString& monetaNolo = QString(), double nolo = 0) {
        company_.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, BolQtaColli1, BolQtaColli2, Bol35Lordo, "
                     "Bol38Netto, Bol41SecondaUnita, BolValoreNolo, BolAnFatMon, BolANFatImp, BolANFatCmb, Bol34POrigineA, "
                     "BolANExtMon, BolANExtImp, BolANExtCmb) VALUES (?, ?, 2, 1, ?, '1', '3', 5, ?, ?, ?, ?, ?, ?, 0)",
                     {stato::modello.RifModello, numero, lordo, moneta, importo, cambio, origine, monetaNolo, nolo});
    }

    CompanyFixture company_;
    vk::ScopedMessageBoxes boxes_;
};

}  // namespace

TEST_F(ArticleComputations, F9OnTheRecords) {
    // Invoice 1300 at 1.3 = 1000.00, extra-EU freight 100: D = V = 1100. Duty
    // 1100 × 10% = 110 in mode A enters the VAT base: (1100 + 110) × 22% = 266.20.
    stato::modello.RecTestata.Bol20ResaCoDice = "CIF";
    // The choice counts from 0, so 1 takes state 2 of the delivery term, the columns DAZIO2, IVA2,
    // RIQ462 and RIQ122. The different pattern in DAZIO1 would show a choice off by one, since the
    // duty base would no longer be 1100.
    stato::esiti.RecResa.StatoResaScelto = 1;
    stato::modello.RecArticolo.Bol33Taric8 = "8471300000";
    stato::modello.RecArticolo.RigheValore[0] = {"400", 1300, 1.3, {}};
    stato::modello.RecArticolo.RigheValore[1] = {"EU", 100, 1, {}};
    // The rates as stored; a rate of 0 shows as "0", so the tariff's are not proposed.
    stato::modello.RecTributi.Bol47Tributo[0] = "B00";
    // The VAT row is given before the duty on purpose. The result has the duty first, since its
    // amount is needed for the VAT base.
    stato::modello.RecTributi.Bol47Aliquota[0] = 22;
    stato::modello.RecTributi.Bol47Calcolo[0] = "%";
    stato::modello.RecTributi.Bol47Tributo[1] = "A00";
    stato::modello.RecTributi.Bol47Aliquota[1] = 10;
    stato::modello.RecTributi.Bol47Calcolo[1] = "%";
    stato::modello.RecTributi.Bol47Tributo[2] = "B00S";  // forced: its base of 50 stays (50 × 22% = 11)
    stato::modello.RecTributi.Bol47Imponibile[2] = 50;
    stato::modello.RecTributi.Bol47Aliquota[2] = 22;
    stato::modello.RecTributi.Bol47Calcolo[2] = "%";

    const EsitoLiquidaArticolo e = LiquidaArticolo();
    EXPECT_FALSE(e.ResaMancante);
    const auto& t = stato::modello.RecTributi;
    // Codes come back filled with blanks to four characters, so a comparison with a plain "A00"
    // needs a trim.
    EXPECT_EQ(t.Bol47Tributo[0], QStringLiteral("A00 "));
    EXPECT_EQ(t.Bol47Imponibile[0], 1100);
    EXPECT_EQ(t.Bol47Aliquota[0], 10);
    EXPECT_EQ(t.Bol47Calcolo[0], QStringLiteral("%"));
    EXPECT_EQ(t.Bol47Importo[0], 110);
    EXPECT_EQ(t.Bol47Pagamento[0], QStringLiteral("A"));
    EXPECT_EQ(t.Bol47Tributo[1], QStringLiteral("B00 "));
    EXPECT_DOUBLE_EQ(t.Bol47Importo[1].value_or(0), 266.2);
    // The VAT base is the 1100 of invoice and freight plus the 110 of duty.
    EXPECT_EQ(t.Bol47Imponibile[1], 1210);
    EXPECT_EQ(t.Bol47Tributo[2], QStringLiteral("B00S"));
    EXPECT_EQ(t.Bol47Imponibile[2], 50);
    EXPECT_EQ(t.Bol47Importo[2], 11);
    // The total adds the forced row too: 110 + 266.20 + 11 = 387.20. The mode A of the rows
    // becomes the mode of the total.
    EXPECT_DOUBLE_EQ(t.Bol47TotaleImpA, 387.2);
    EXPECT_DOUBLE_EQ(t.Bol47TotaleImp, 387.2);
    EXPECT_EQ(t.Bol47TotalePag, QStringLiteral("A"));
    // The two values follow their own patterns: "+E" takes only the freight of 100, "+F" only the
    // invoice of 1300 / 1.3 = 1000.
    EXPECT_EQ(stato::modello.RecArticolo.BolValoreNolo, 100);
    EXPECT_EQ(stato::modello.RecArticolo.ValoreStatistico, 1000);
    EXPECT_EQ(TestoDueDecimali(stato::modello.RecArticolo.Bol42PrezzoArticolo), QStringLiteral("1000,00"));
    EXPECT_EQ(TestoValoreStatistico(stato::modello.RecArticolo).trimmed(), QStringLiteral("1000,00"));
    EXPECT_TRUE(boxes_.problems().isEmpty()) << boxes_.problems().join('\n').toStdString();
}

TEST_F(ArticleComputations, AMissingDeliveryTermBringsNoPatternsAndIsToldOnce) {
    stato::esiti.RecResa.StatoResaScelto = 1;
    stato::modello.RecArticolo.RigheValore[0] = {"EU", 1000, 1, {}};
    stato::modello.RecArticolo.RigheValore[1] = {"EU", 100, 1, {}};
    stato::modello.RecTestata.Bol20ResaCoDice = "CIF";
    // A first run with a valid term leaves a freight value of 100, so that the 0 expected later
    // proves it was cleared and not merely never set.
    LiquidaArticolo();
    EXPECT_EQ(stato::modello.RecArticolo.BolValoreNolo, 100);

    // The term is gone from the table: the freight of CIF no longer enters.
    stato::modello.RecTestata.Bol20ResaCoDice = "FOB";
    boxes_.expect("RESA FOB INESISTENTE", vk::vbOK, "VORKAN - ATTENZIONE");
    // The result reports the missing term on every run, while the message is shown only on the
    // first. Callers can rely on the flag, not on the box.
    EXPECT_TRUE(LiquidaArticolo().ResaMancante);
    EXPECT_EQ(stato::modello.RecArticolo.BolValoreNolo, 0);
    EXPECT_EQ(stato::modello.RecArticolo.ValoreStatistico, 0);
    EXPECT_TRUE(LiquidaArticolo().ResaMancante);  // not told again

    // No term at all is no missing term; but an invoice without one is not
    // valued (its base would be 0) and is told, once.
    stato::modello.RecTestata.Bol20ResaCoDice = "";
    stato::modifica.ResaVuotaSegnalata = false;  // as the article form's load leaves it
    boxes_.expect("RESA NON INDICATA NEL RIQUADRO 20 DELLA TESTATA", vk::vbOK, "VORKAN - ATTENZIONE");
    const EsitoLiquidaArticolo senzaResa = LiquidaArticolo();
    EXPECT_FALSE(senzaResa.ResaMancante);
    EXPECT_TRUE(senzaResa.ResaNonIndicata);
    EXPECT_TRUE(LiquidaArticolo().ResaNonIndicata);  // not told again
    // Without an invoice there is nothing the term would value.
    stato::modello.RecArticolo.RigheValore[0].Importo = 0;
    // The term is still blank and the freight row still holds 100: it is the invoice amount alone
    // that decides whether a blank term is reported.
    EXPECT_FALSE(LiquidaArticolo().ResaNonIndicata);
    EXPECT_TRUE(boxes_.problems().isEmpty()) << boxes_.problems().join('\n').toStdString();
}

TEST_F(ArticleComputations, NoRoomForThe405RowIsToldOnce) {
    // A VAT with a minus sign is one to deduct, which calls for a row 405 of its own among the
    // taxes.
    company_.sql("INSERT INTO TRIBUTI (CODICE, tipo, Segno) VALUES ('V07', 'I', '-')");
    // Every row is taken, with V07 in the fifth, so there is no place for the 405.
    for (int r = 0; r < kRigheTributi; ++r) stato::modello.RecTributi.Bol47Tributo[size_t(r)] = r == 4 ? "V07" : "A00";
    boxes_.expect("IVA A DEDURRE SENZA RIGA 405", vk::vbOK, "VORKAN - ATTENZIONE");
    EXPECT_TRUE(LiquidaArticolo().Calcolo.Riga405NonInserita);
    LiquidaArticolo();  // not told again
    // A row freed. The sort has put the VAT in the tenth row, so the first
    // liquidation only moves the free row last; the next one makes the room.
    stato::modello.RecTributi.Bol47Tributo[0] = "";
    EXPECT_TRUE(LiquidaArticolo().Calcolo.Riga405NonInserita);
    EXPECT_FALSE(LiquidaArticolo().Calcolo.Riga405NonInserita);
    // The 405 must be there exactly once, however many liquidations have run. The trim is needed
    // because the codes carry trailing blanks.
    int righe405 = 0;
    for (const auto& c : stato::modello.RecTributi.Bol47Tributo) righe405 += c.trimmed() == QLatin1String("405");
    EXPECT_EQ(righe405, 1);
    EXPECT_TRUE(boxes_.problems().isEmpty()) << boxes_.problems().join('\n').toStdString();
}

TEST_F(ArticleComputations, TotalsAfterACommand) {
    articolo(1, "10", "400", 130, 1.3);
    articolo(2, "4,5", "400", 260, 1.3);
    // The helper writes to the model in RifModello, so it is switched for one row and switched
    // back before the totals. The 99 of gross weight must not appear in them.
    stato::modello.RifModello = 2;
    articolo(1, "99", "EU", 1, 1);  // another model
    stato::modello.RifModello = 1;
    EXPECT_EQ(TotaliArticoli(), std::vector<int>{});
    const auto& h = stato::modello.RecTestata;
    EXPECT_EQ(h.TotaleArticoli, 2);
    EXPECT_EQ(h.NumeroFogli, 2);
    // Each article has 2 + 1 packages.
    EXPECT_EQ(h.TotaleColli, 6);
    EXPECT_DOUBLE_EQ(h.BolTotaleLordo, 14.5);
    EXPECT_DOUBLE_EQ(h.BolTNLordo, 14.5);
    // The sum of the freight values that the helper fixes at 5 for each article.
    EXPECT_EQ(h.ElementiValore, std::optional<double>(10));
    EXPECT_DOUBLE_EQ(h.TotaleSecondaUnita, 6);
    // The articles carry the code 400; the currency shown comes from ValutaCod of that row in
    // NAZIONI.
    EXPECT_EQ(h.BolTotfattMoneta, QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(h.ImportoFatturaValuta, 390);
    EXPECT_DOUBLE_EQ(h.ImportoFatturaEuro, 300);  // 130/1.3 + 260/1.3
    EXPECT_DOUBLE_EQ(h.ImportoFatturato, 390);
    // The total in currency over the total in euro: 390 / 300.
    EXPECT_DOUBLE_EQ(h.ValoreCambio, 1.3);
}

TEST_F(ArticleComputations, SquaringWithTheArticleOnTheForm) {
    articolo(1, "10", "EU", 100, 1, "IT", "EU", 30);
    articolo(2, "99", "EU", 999, 1, "DE", "EU", 999);  // the current one: its stored row is not read
    articolo(3, "5", "EU", 50, 1, "IT", "720", 1000);  // a freight without its rate
    // For article 2 the squaring takes the form's values instead of the stored row: weight, origin
    // and freight from the argument, the invoice of 20 from RecArticolo. The 99 and 999 in the
    // table would spoil every total if they were read.
    stato::modello.StatoArticoli.ArticoloCorrente = 2;
    stato::modello.RecTestata.MoneteNolo[0] = "EU";
    stato::modello.RecArticolo.RigheValore[0] = {"EU", 20, 1, {}};
    // A value no squaring would write, so that a handler never called is told apart from one
    // called with an empty text.
    QString origine = "?";
    stato::schermi.ScriviOrigineTestata = [&](const QString& t) { origine = t; };
    boxes_.expect("NOLO SENZA CAMBIO, ESCLUSO DAL CONTROVALORE: ARTICOLI 3", vk::vbOK, "VORKAN - ATTENZIONE");

    QuadraturaArticoli({"IT", 7, 2, 0, {"EU", "", ""}, {50, 0, 0}});
    EXPECT_EQ(stato::modello.RecTestata.TotaleArticoli, 3);
    EXPECT_DOUBLE_EQ(stato::modello.RecTestata.BolTotaleLordo, 22);  // 10 + 7 + 5
    EXPECT_DOUBLE_EQ(stato::modello.RecTestata.ImportoFatturaEuro, 170);  // 100 + 20 + 50
    // All three origins are IT, so the header gets the country's description from NAZIONI.
    EXPECT_EQ(origine, QStringLiteral("ITALIA"));
    EXPECT_DOUBLE_EQ(stato::modello.NoliArticoli.ImportoNoli[1], 1080);     // 30 + 1000 + 50 as stated
    EXPECT_DOUBLE_EQ(stato::modello.NoliArticoli.ControvaloreNoli[1], 80);  // 30 + 50: the 1000 has no rate
    // The freight stated on the form is also written into the current article's second value row,
    // with a rate of 1 for EU. The first row keeps the invoice.
    EXPECT_EQ(stato::modello.RecArticolo.RigheValore[1].Moneta, QStringLiteral("EU"));
    EXPECT_EQ(stato::modello.RecArticolo.RigheValore[1].Importo, 50);
    EXPECT_EQ(stato::modello.RecArticolo.RigheValore[1].Cambio, 1);

    // Unlike the delivery term, the missing rate is told at each squaring, so the box has to be
    // expected a second time.
    boxes_.expect("NOLO SENZA CAMBIO, ESCLUSO DAL CONTROVALORE: ARTICOLI 3");
    // Only the form's origin changes, to DE. Against the IT of the two stored articles this is
    // enough for the mixed text.
    QuadraturaArticoli({"DE", 7, 2, 0, {"", "", ""}, {0, 0, 0}});
    EXPECT_EQ(origine, QStringLiteral("ORIGINI DIVERSE"));
    EXPECT_TRUE(boxes_.problems().isEmpty()) << boxes_.problems().join('\n').toStdString();
}

TEST_F(ArticleComputations, RemaindersForTheLastArticle) {
    articolo(1, "6", "EU", 0, 1, "", "EU", 30);
    articolo(2, "3", "EU", 0, 1, "", "EU", 25);
    articolo(3, "1", "EU", 0, 1, "", "EU", 99);  // the last: not counted
    // The last article is the one that takes what is left, so only articles 1 and 2 are subtracted
    // from the header's totals.
    stato::modello.StatoArticoli.NumeroArticoli = 3;
    stato::modello.RecTestata.MoneteNolo = {"EU", "EU", "EU", ""};
    stato::modello.RecTestata.ImportiNolo = {100, 100, 0, 0};
    stato::modello.RecTestata.BolTNLordo = 20;
    stato::modello.RecTestata.BolTNNetto = 1;
    const auto r = ResiduiUltimoArticolo();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Lordo, QStringLiteral("11"));  // 20 - 6 - 3
    // The two stored net weights of 1 exceed the total of 1. The remainder would be -1, and it
    // stops at 0.
    EXPECT_EQ(r->Netto, QStringLiteral("0"));   // 1 - 1 - 1
    EXPECT_EQ(r->Importi[0], QStringLiteral("45"));  // 100 - 30 - 25
    stato::modello.RecTestata.ImportiNolo[0] = 0;
    // With the first freight amount at 0 there is no result at all, not even for the weights,
    // although the second amount is still 100.
    EXPECT_FALSE(ResiduiUltimoArticolo());
}

TEST_F(ArticleComputations, TaxCodeLookUp) {
    // Inserted after SetUp has opened the tax table, and still found by the look-up. It leaves
    // Tributo and the base flags null.
    company_.sql("INSERT INTO TRIBUTI (CODICE, tipo, Segno, Tributo) VALUES ('405', 'I', '+', NULL)");
    struct Caso {
        const char* codice;
        const char* tipo;
        const char* tributo;
        const char* basi;
    };
    const std::vector<Caso> casi = {
        {"A00", "D", "A00", "SNNNN"},  // a blank customs code: the code itself
        {"B00", "I", "B00", "NNNNN"},
        {"405", "I", "405", "     "},  // null flags read as blanks
        {" 405", " ", "   ", "NNNNN"},  // the key as received: a leading blank finds nothing
        {"ZZZ", " ", "   ", "NNNNN"},
    };
    for (const Caso& c : casi) {
        // An absent code is no error here: the caller supplies the record to use instead, with a
        // blank type, a Tributo of three blanks and five flags at N.
        const TipoRecTributo t = LeggiTributo(QLatin1String(c.codice)).oppure(CodiceTributoIgnoto());
        QString basi;
        for (const auto& m : t.MkBase) basi += m.testo();
        EXPECT_EQ(t.tipo.testo(), QLatin1String(c.tipo)) << c.codice;
        EXPECT_EQ(t.Tributo, QLatin1String(c.tributo)) << c.codice;
        EXPECT_EQ(basi, QLatin1String(c.basi)) << c.codice;
    }
    // With the table closed the look-up answers absent instead of throwing. TearDown will close it
    // once more, so ChiudiTributi has to accept a table already closed.
    ChiudiTributi();
    EXPECT_TRUE(LeggiTributo("A00").assente());
}

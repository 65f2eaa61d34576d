// The article form's freight upkeep driven by the scripted operator: the
// remainders proposed to the last article of a new model, and the freight
// shared out again (a gross-mass change, a new article), which values again
// the articles whose share changed, with their new tax bases.
#include "editor/articles/fimcorpo.h"

#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "print/fogli_complementari.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"
#include "tests/data/stampa_qt.h"

#include "tests/editor/articles/articolo_prova.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::test::CompanyFixture;

namespace {

class ArticleFreight : public ArticoloProva {
protected:
    void mostra(int articolo, int articoli, ScriptedOperator::Script script) {
        stato::modello.StatoArticoli.ArticoloCorrente = uint8_t(articolo);
        stato::modello.StatoArticoli.NumeroArticoli = uint8_t(articoli);
        op_.onShow("FimCorpo", std::move(script));
        MostraFimCorpo();
    }

    void articolo(int numero, double lordo, double netto) {
        company_.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol31Descrizione1, Bol35Lordo, Bol38Netto) "
                     "VALUES (1, ?, 'VITI', ?, ?)",
                     {numero, lordo, netto});
        company_.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo) VALUES (1, ?)", {numero});
    }

    // A header of delivery term CIF (duty on the invoice and the extra-EU
    // freight) whose total and extra-EU freight are 100 in `moneta`.
    void testataCif(const char* moneta) {
        company_.sql("INSERT INTO RESE (CODICE, Descrizione, DAZIO1) VALUES ('CIF', 'COSTO ASSICURAZIONE NOLO', '+F+E')");
        auto& t = stato::modello.RecTestata;
        t.Bol20ResaCoDice = "CIF";
        stato::esiti.RecResa.StatoResaScelto = 0;
        t.ImportiNolo = {100, 100, 0, 0};
        t.MoneteNolo = {moneta, moneta, "", ""};
    }

    // One value of each article row, "-" for a null one, in article order.
    QStringList colonna(const char* tabella, const char* nome) const {
        QStringList out;
        auto rs = stato::archivi.DbModelli.openSnapshot(
            QStringLiteral("SELECT %1 AS v FROM %2 WHERE BolBaseRif = 1 ORDER BY Bol32Articolo").arg(QLatin1String(nome), QLatin1String(tabella)),
            {});
        for (; !rs->eof(); rs->moveNext()) {
            const QVariant v = rs->field(QStringLiteral("v"));
            out << (v.isNull() ? QStringLiteral("-") : v.toString());
        }
        return out;
    }
};

}  // namespace

TEST_F(ArticleFreight, TheLastArticleOfANewModelIsProposedWhatTheOthersLeave) {
    stato::modello.StatoModello = 0;
    auto& t = stato::modello.RecTestata;
    t.ImportiNolo = {150, 100, 50, 0};
    t.MoneteNolo = {"EU", "EU", "EU", ""};
    t.BolTNLordo = 20;
    t.BolTNNetto = 4;
    articolo(1, 6, 5);
    articolo(2, 2, 0);
    articolo(3, 99, 1);
    // Article 1 carries 30 euro of extra-EU freight and 65 of national
    // freight in a currency at 1.3, which is 50 euro; article 2 freight in
    // that currency without a rate, which cannot be counted.
    company_.sql("UPDATE ModelloArticoli SET BolANExtMon = 'EU', BolANExtImp = 30, BolANExtCmb = 1, "
                 "BolANItaMon = '400', BolANItaImp = 65, BolANItaCmb = 1.3 WHERE Bol32Articolo = 1");
    company_.sql("UPDATE ModelloArticoli SET BolANCeeMon = '400', BolANCeeImp = 10, BolANCeeCmb = 0 WHERE Bol32Articolo = 2");
    op_.expectBox("NOLO SENZA CAMBIO, ESCLUSO DAL RESIDUO: ARTICOLI 2", vk::vbOK, "VORKAN - ATTENZIONE");
    mostra(3, 3, [&](FormDriver& d) {
        EXPECT_EQ(testo(d, 20), QStringLiteral("12"));  // 20 - 6 - 2, whatever the row holds
        EXPECT_EQ(testo(d, 25), QStringLiteral("0"));   // 4 - 5 is below 0
        EXPECT_EQ(testo(d, 33), QStringLiteral("EU"));
        EXPECT_EQ(testo(d, 34), QStringLiteral("70"));  // 100 - 30
        // 50 - 65 / 1.3 = 0: no amount, the currency still proposed.
        EXPECT_EQ(testo(d, 35), QStringLiteral("EU"));
        EXPECT_EQ(testo(d, 36), QString());
        EXPECT_EQ(testo(d, 38), QString());
        // In a new model a gross-mass change leaves the stored articles alone.
        scrivi(d, 20, "11");
        d.press(vbKeyReturn);
        EXPECT_EQ(colonna("ModelloArticoli", "BolANExtImp"), (QStringList{"30", "-", "-"}));
        EXPECT_EQ(colonna("ModelloArticoli", "Bol35Lordo"), (QStringList{"6", "2", "99"}));
        d.click("CmdA", 9);
    });
    // Article 1 is not the last: shown as stored.
    mostra(1, 3, [&](FormDriver& d) {
        EXPECT_EQ(testo(d, 20), QStringLiteral("6"));
        d.click("CmdA", 9);
    });
}

TEST_F(ArticleFreight, AGrossMassChangeValuesTheOtherArticlesAgainAndKeepsThisOnesEdits) {
    stato::modello.StatoModello = 2;
    // The duty is 10% of the invoice plus the extra-EU freight.
    company_.sql("INSERT INTO TRIBUTI (CODICE, tipo, Segno, Tributo, MkBase0, MkBase1, MkBase2, MkBase3, MkBase4) VALUES "
                 "('A00', 'D', '+', '', 'N', 'N', 'N', 'N', 'N')");
    testataCif("EU");
    for (int n = 1; n <= 3; ++n) articolo(n, 10, 8);
    company_.sql("UPDATE ModelloArticoli SET BolAnFatMon = 'EU', BolANFatImp = 1000, BolANFatCmb = 1");
    company_.sql("UPDATE ModelloTributi SET Bol47Tributo1 = 'A00 ', Bol47Aliquota1 = 10, Bol47Calcolo1 = '%', Bol47Imponibile1 = 0");

    mostra(2, 3, [&](FormDriver& d) {
        scrivi(d, 7, "NUOVA RIGA");
        scrivi(d, 20, "20");
        d.press(vbKeyReturn);
        // Shares of 100 over 10 + 20 + 10: 25, 50 and the last 100 - 75.
        EXPECT_EQ(colonna("ModelloArticoli", "BolANExtImp"), (QStringList{"25", "50", "25"}));
        EXPECT_EQ(colonna("ModelloArticoli", "Bol35Lordo"), (QStringList{"10", "20", "10"}));
        // Every article whose freight changed is valued again from its row:
        // duty base 1000 + its share, amount a tenth of it. Article 2's row
        // has its share but not the line typed on the form, which is not saved.
        EXPECT_EQ(colonna("ModelloTributi", "Bol47Imponibile1"), (QStringList{"1025", "1050", "1025"}));
        EXPECT_EQ(colonna("ModelloTributi", "Bol47Importo1"), (QStringList{"102.5", "105", "102.5"}));
        EXPECT_EQ(colonna("ModelloArticoli", "Bol31Descrizione3"), (QStringList{"-", "-", "-"}));
        // The form still shows article 2 with its unsaved line, its new
        // freight and the duty liquidated on it: 1000 + 50.
        EXPECT_EQ(d.form().caption(), QStringLiteral("BOLLA N. 1      ARTICOLO N.  2  su  3"));
        EXPECT_EQ(testo(d, 0), QStringLiteral("2"));
        EXPECT_EQ(testo(d, 7), QStringLiteral("NUOVA RIGA"));
        EXPECT_EQ(testo(d, 20), QStringLiteral("20"));
        EXPECT_EQ(testo(d, 34), QStringLiteral("50,00"));
        EXPECT_EQ(testo(d, 46), QStringLiteral("1050,00"));
        EXPECT_EQ(testo(d, 48), QStringLiteral("105,00"));
        // To article 3 by its number and back: the recorded gross mass stays.
        scrivi(d, 0, "3");
        d.press(vbKeyReturn);
        scrivi(d, 0, "2");
        d.press(vbKeyReturn);
        EXPECT_EQ(testo(d, 20), QStringLiteral("20"));
        // USCITA puts back 10 and shares again: 33.33, 33.33, 100 - 66.66.
        d.click("CmdA", 9);
    });
    EXPECT_EQ(colonna("ModelloArticoli", "Bol35Lordo"), (QStringList{"10", "10", "10"}));
    EXPECT_EQ(colonna("ModelloArticoli", "BolANExtImp"), (QStringList{"33.33", "33.33", "33.34"}));
    EXPECT_EQ(colonna("ModelloTributi", "Bol47Imponibile1"), (QStringList{"1033.33", "1033.33", "1033.34"}));
}

// A new two-article model whose header carries 800 US of extra-EU freight:
// article 1, kept alone, takes the whole freight into its duty base; when
// article 2 comes, the freight is shared out again (640 and 160) and both
// articles are valued and liquidated again in the same transaction, so that
// the box 47 printed for each holds its own share.
TEST_F(ArticleFreight, ASecondArticleSharesTheFreightAndEachArticlesDutyBaseFollowsItsShare) {
    company_.sql("INSERT INTO TRIBUTI (CODICE, tipo, Segno, Tributo, MkBase0, MkBase1, MkBase2, MkBase3, MkBase4) VALUES "
                 "('A00', 'D', '+', '', 'N', 'N', 'N', 'N', 'N')");
    company_.sql("INSERT INTO RESE (CODICE, Descrizione, DAZIO2) VALUES ('CIF', 'COSTO ASSICURAZIONE NOLO', '+F+E')");
    company_.sql("INSERT INTO TIPIPAGAMENTO (CODICE, Descrizione) VALUES ('A', 'CONTANTI')");
    company_.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('400', 'US', 'STATI UNITI', 'US')");
    company_.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio, CmbNazione) VALUES ('US', 32874, 1, '400'), "
                 "('US', 45292, 1.25, NULL)");
    stato::modello.RecTestata.Bol20ResaCoDice = "CIF";
    stato::esiti.RecResa.StatoResaScelto = 1;
    auto& t = stato::modello.RecTestata;
    t.ImportiNolo = {800, 800, 0, 0};
    t.MoneteNolo = {"US", "US", "", ""};
    const auto articolo = [](FormDriver& d, const char* descrizione, const char* lordo, const char* fattura) {
        scrivi(d, 5, descrizione);
        scrivi(d, 20, lordo);
        scrivi(d, 25, "1");
        scrivi(d, 31, "US");
        scrivi(d, 32, fattura);
        scrivi(d, 45, "A00");
        scrivi(d, 47, "10%");
        d.press(vbKeyF9);
    };
    mostra(1, 1, [&](FormDriver& d) {
        // The only article is proposed the whole freight: its base is
        // (1000 + 800) / 1.25.
        EXPECT_EQ(testo(d, 34), QStringLiteral("800"));
        articolo(d, "VITI", "10", "1000");
        EXPECT_EQ(testo(d, 46), QStringLiteral("1440,00"));
        op_.expectBox("Eseguo la duplica del singolo attuale", vk::vbNo, "DUPLICA");
        d.click("CmdA", 5);
        EXPECT_EQ(d.form().caption(), QStringLiteral("BOLLA N. 1      ARTICOLO N.  2  su  2"));
        articolo(d, "DADI", "2,5", "500");
        d.click("CmdA", 0);
    });
    // 800 over 10 and 2.5: 640 and the last 160; the bases (1000 + 640) /
    // 1.25 and (500 + 160) / 1.25.
    EXPECT_EQ(colonna("ModelloArticoli", "BolANExtImp"), (QStringList{"640", "160"}));
    EXPECT_EQ(colonna("ModelloTributi", "Bol47Imponibile1"), (QStringList{"1312", "528"}));
    EXPECT_EQ(colonna("ModelloTributi", "Bol47Importo1"), (QStringList{"131.2", "52.8"}));
    EXPECT_EQ(colonna("ModelloTributi", "Bol47TotaleImp"), (QStringList{"131.2", "52.8"}));
    EXPECT_EQ(colonna("ModelloArticoli", "Bol42PrezzoArticolo"), (QStringList{"800", "400"}));

    // Box 47 as each article prints it, from its stored rows.
    ApriModelloTributi();
    QStringList stampate;
    for (int n = 1; n <= 2; ++n) {
        stato::archivi.RsTributi->seek(QStringLiteral("="), {1, n});
        ASSERT_FALSE(stato::archivi.RsTributi->noMatch());
        TributiDaTabella(*stato::archivi.RsTributi, stato::modello.RecTributi);
        stampate << ColonnaRiquadro47(&stato::modello.RecTributi).first().trimmed();
    }
    ChiudiModelloTributi();
    EXPECT_EQ(stampate, (QStringList{"A00   1312.00       10%    131.20 A", "A00    528.00       10%     52.80 A"}));
}

// An existing model whose box 5 names one article more than it stores: the
// new article past the last stored one ("+ >" reaches it so) proposes the
// header's currencies ("US").
// The gross mass typed there shares the freight out again over the stored
// article; the new one, which has no row to take a share from, keeps what it
// proposes, and the invoice typed next is valued at the currency's rate.
TEST_F(ArticleFreight, ANewArticleKeepsItsProposedCurrenciesWhenItsGrossMassSharesTheFreight) {
    stato::modello.StatoModello = 2;
    company_.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('400', 'US', 'STATI UNITI', 'US')");
    company_.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio, CmbNazione) VALUES ('US', 45292, 1.172, NULL)");
    testataCif("US");
    // What the header editor proposes: box 22's currency and its freight currencies.
    stato::modello.MoneteArticolo = {"US", "US", "", ""};
    articolo(1, 10, 8);
    company_.sql("UPDATE ModelloArticoli SET BolAnFatMon = 'US', BolANFatImp = 1000, BolANFatCmb = 1.172");
    mostra(2, 2, [&](FormDriver& d) {
        EXPECT_EQ(d.form().caption(), QStringLiteral("BOLLA N. 1      ARTICOLO N.  2  su  2"));
        EXPECT_EQ(testo(d, 31), QStringLiteral("US"));
        EXPECT_EQ(testo(d, 33), QStringLiteral("US"));
        scrivi(d, 20, "30");
        d.press(vbKeyReturn);
        // 100 over 10 and 30: the stored article takes its quarter.
        EXPECT_EQ(colonna("ModelloArticoli", "BolANExtImp"), QStringList{"25"});
        EXPECT_EQ(testo(d, 31), QStringLiteral("US"));
        EXPECT_EQ(testo(d, 33), QStringLiteral("US"));
        scrivi(d, 32, "8000");
        d.press(vbKeyReturn);
        // 8000 / 1.172, not 8000 taken as euro.
        EXPECT_EQ(d.get<Label>("lbValFatt").caption().trimmed(), QStringLiteral("6825,94"));
        d.click("CmdA", FimCorpo::Uscita);
    });
}

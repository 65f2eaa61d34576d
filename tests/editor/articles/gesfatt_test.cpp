// The invoice value pop-up, driven by the scripted operator on a small company.
#include "common/number_text.h"
#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "editor/articles/gesfatt.h"
#include "platform/core/message_box.h"
#include "reference/accounts/gescambi.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::test::CompanyFixture;

namespace {

class InvoiceValue : public ::testing::Test {
protected:
    void SetUp() override {
        stato::modello.RecArticolo = TipoRecArticolo{};
        stato::modello.RecTestata = TipoRecTestata{};
        stato::modello.DataAccettazioneScelta = SerialeDaData(QDate(2026, 3, 10));
        company_.sql("INSERT INTO NAZIONI (CODICE, Descrizione, CodiceISO, ValutaCod) VALUES ('400', 'STATI UNITI', 'US', 'USD')");
        company_.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('USD', ?, 1), ('USD', ?, 1.25), ('USD', ?, 1.5)",
                     {SerialeDaData(QDate(1990, 1, 1)), SerialeDaData(QDate(2026, 3, 1)), SerialeDaData(QDate(2026, 4, 1))});
    }

    void mostra(ScriptedOperator::Script script) {
        op_.onShow("GesFatt", std::move(script));
        MostraGesFatt();
    }

    CompanyFixture company_;
    CheckedOperator op_;
};

}  // namespace

TEST_F(InvoiceValue, ForeignCurrencyByNumericCodeConfermaWritesTheRecord) {
    stato::modello.RecTestata.Bol22MonetaFatturato = "EU";
    mostra([this](FormDriver& d) {
        EXPECT_EQ(d.form().caption(), QStringLiteral("VALORE FATTURA DELL'ARTICOLO"));
        // Amount 0: the header's currency, the euro, at rate 1.
        EXPECT_EQ(d.get<TextBox>("Ftxt", 1).text(), QStringLiteral("EU "));
        EXPECT_EQ(d.get<TextBox>("Ftxt", 4).text(), QStringLiteral("1,000000"));
        EXPECT_EQ(d.get<Label>("LbData").caption(), QStringLiteral("(10/03/2026)"));
        // A numeric country code becomes its ISO code once its rate is found
        // (three characters fill the field and move on).
        d.type("400");
        EXPECT_EQ(d.focusedName(), QStringLiteral("Ftxt(2)"));
        EXPECT_EQ(d.get<TextBox>("Ftxt", 1).text(), QStringLiteral("US"));
        EXPECT_EQ(d.get<TextBox>("Ftxt", 4).text(), QStringLiteral("1,250000"));
        EXPECT_EQ(d.get<Label>("LbData").caption(), QStringLiteral("(01/03/2026)"));
        d.type("1000").press(vbKeyReturn).type("20").press(vbKeyReturn);
        // Amount ÷ rate + freight.
        EXPECT_EQ(d.get<TextBox>("ValStat").text(), QStringLiteral("820,00"));
        EXPECT_EQ(TestoDueDecimali(stato::modello.RecArticolo.Bol42PrezzoArticolo), QStringLiteral("800,00"));
        // A rate changed by hand asks; No puts the rate in use back.
        op_.expectBox("CAMBIO MODIFICATO: CONFERMI?", vk::vbNo, "CAMBIO FORZATO");
        d.type("2").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), QStringLiteral("Ftxt(4)"));
        EXPECT_EQ(d.get<TextBox>("Ftxt", 4).text(), QStringLiteral("1,250000"));
        d.click("CONFERMA");
    });
    const auto& a = stato::modello.RecArticolo;
    EXPECT_EQ(a.RigheValore[0].Moneta, QStringLiteral("US "));
    EXPECT_DOUBLE_EQ(a.RigheValore[0].Importo, 1000);
    EXPECT_DOUBLE_EQ(a.RigheValore[0].Cambio, 1.25);
    EXPECT_DOUBLE_EQ(a.BolValoreNolo, 20);
    EXPECT_DOUBLE_EQ(a.ValoreStatistico.value_or(0), 820);
}

TEST_F(InvoiceValue, RefusedFieldsAndUscita) {
    auto& f = stato::modello.RecArticolo.RigheValore[0];
    f.Moneta = "EU";
    f.Importo = 50;
    f.Cambio = 1;
    mostra([this](FormDriver& d) {
        // A currency without a rate at the date is refused and keeps the focus.
        op_.expectBox("MONETA FATTURA ERRATA", vk::vbOK, "VORKAN - ERRORE N. 1");
        d.type("XX").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), QStringLiteral("Ftxt(1)"));
        d.press(vbKeyBack).press(vbKeyBack).type("EU").press(vbKeyReturn).type("100").press(vbKeyReturn);
        EXPECT_EQ(d.get<TextBox>("ValStat").text(), QStringLiteral("100,00"));
        // What is no number is refused, with its own message.
        op_.expectBox("IMPORTO NOLO TROPPO ELEVATO", vk::vbOK, "VORKAN - ERRORE N. 3");
        d.type(",,").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), QStringLiteral("Ftxt(3)"));
        d.click("USCITA");
    });
    // USCITA keeps the item price computed on the way, nothing else.
    EXPECT_EQ(TestoDueDecimali(stato::modello.RecArticolo.Bol42PrezzoArticolo), QStringLiteral("100,00"));
    EXPECT_DOUBLE_EQ(f.Importo, 50);
}

// A currency without a rate at the acceptance date brings up the rates at
// that date; the rate typed there is the invoice's at once.
TEST_F(InvoiceValue, ARateTypedOnTheRatesScreenIsTakenAtOnce) {
    company_.sql("INSERT INTO NAZIONI (CODICE, Descrizione, CodiceISO, ValutaCod) VALUES ('006', 'REGNO UNITO', 'GB', 'GBP')");
    company_.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio, CmbNazione) VALUES ('GBP', ?, 1, '006')",
                 {SerialeDaData(QDate(1990, 1, 1))});
    InstallaGestioneCambi();
    op_.onShow("GesCambi", [](FormDriver& g) {
        g.focus("tdbgCambi");
        g.clickLine("tdbgCambi", 1).type("0,8").press(vbKeyReturn);
        g.click("Cmdc", 1).click("Cmdc", 0);
    });
    mostra([](FormDriver& d) {
        d.type("GB").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), QStringLiteral("Ftxt(2)"));
        EXPECT_EQ(d.get<TextBox>("Ftxt", 4).text().trimmed(), QStringLiteral("0,800000"));
        d.type("1000").press(vbKeyReturn);
        EXPECT_EQ(d.get<TextBox>("ValStat").text(), QStringLiteral("1250,00"));
        d.click("CONFERMA");
    });
    EXPECT_DOUBLE_EQ(stato::modello.RecArticolo.RigheValore[0].Cambio, 0.8);
    stato::schermi.MostraGestioneCambi = nullptr;
}

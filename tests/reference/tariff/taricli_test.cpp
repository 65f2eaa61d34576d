// The tariff codes per client: the choice mode on the declaration's parties,
// the upkeep mode on a client found by identifier or name, adding and
// deleting codes, the sort by the heading, the export flow's eight digits and
// the failure of the tariff table.
#include "reference/tariff/taricli.h"

#include "data/stato_dati.h"
#include "platform/ui/keys.h"
#include "tests/data/company_fixture.h"
#include "tests/reference/valore_sql.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

class TaricCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql("INSERT INTO Clienti (CliCodice, CliRagsoc, CliAcronimo, CliPartitaIva, CliCodiceFiscale) VALUES "
                  "(42, 'ROSSI SPA', 'ROSSI', '01234567897', ''), (7, 'BIANCHI SRL', 'BIANCHI', '09876543210', '')");
        ditta.sql("INSERT INTO TARIC (CODICE, Descrizione, SMENZIONIIM) VALUES ('8471300000', 'ELABORATORI PORTATILI', ''), "
                  "('8517120000', 'TELEFONI CELLULARI', ''), ('9403000000', '', ''), ('6403000000', 'CALZATURE', '')");
        ditta.sql("INSERT INTO TARICCLI (TcCliente, TcTaric) VALUES (42, '84713000'), (42, '8517120000'), (7, '64030000')");
        stato::modello.RecTestata.BolSpKdest = 0;
        stato::modello.RecTestata.BolSpKmitt = 0;
    }
    void TearDown() override {
        stato::schermi.MostraRicercaTariffa = nullptr;
        stato::schermi.MostraManutenzioneTariffa = nullptr;
    }
    void mostra(ScriptedOperator::Script script) {
        op.onShow("TaricCli", std::move(script));
        MostraTaricCli();
    }
    static QStringList codici(TaricCli& f) {
        QStringList out;
        for (int r = 1; r < f.GridRic.rows(); ++r) out << f.GridRic.textMatrix(r, 0) + QLatin1Char('|') + f.GridRic.textMatrix(r, 1);
        return out;
    }
    QString valore(const QString& sql) const { return valoreSql(stato::archivi.DbModelli, sql); }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(TaricCliTest, BothPartiesListTheConsigneeAndADoubleClickHandsTheCodeBack) {
    stato::modello.RecTestata.BolSpKdest = 42;
    stato::modello.RecTestata.BolSpKmitt = 7;
    mostra([](FormDriver& d) {
        auto& f = static_cast<TaricCli&>(d.form());
        EXPECT_EQ(f.caption(), "TARIFFA DOGANALE DEL CLIENTE");
        EXPECT_TRUE(f.modoScelta());
        EXPECT_TRUE(f.OptionDestinatario.value());
        EXPECT_TRUE(f.OptionMittente.enabled());
        EXPECT_EQ(f.Txt(1).text(), "01234567897");  // no fiscal code: the VAT number
        EXPECT_EQ(f.Txt(2).text(), "ROSSI SPA");
        EXPECT_FALSE(f.Txt(1).enabled());
        EXPECT_EQ(f.GridRic.textMatrix(0, 0), "   CODICE");
        EXPECT_EQ(codici(f), (QStringList{"84713000 |ELABORATORI PORTATILI", "8517120000 |TELEFONI CELLULARI"}));
        d.click(f.OptionMittente);
        EXPECT_EQ(f.Txt(2).text(), "BIANCHI SRL");
        EXPECT_EQ(codici(f), (QStringList{"64030000 |CALZATURE"}));
        d.click(f.OptionDestinatario);
        d.doubleClickLine("GridRic", 1);
    });
    EXPECT_EQ(stato::messaggi.CampoErrato, 1);
    EXPECT_EQ(stato::esiti.RecTaric.CODICE.testo(), "8471300000");
}

TEST_F(TaricCliTest, OnlyTheSenderAndAClientWithoutCodes) {
    stato::modello.RecTestata.BolSpKmitt = 99;
    ditta.sql("INSERT INTO Clienti (CliCodice, CliRagsoc, CliAcronimo) VALUES (99, 'VERDI', 'VERDI')");
    mostra([](FormDriver& d) {
        auto& f = static_cast<TaricCli&>(d.form());
        EXPECT_TRUE(f.OptionMittente.value());
        EXPECT_FALSE(f.OptionMittente.enabled());
        EXPECT_FALSE(f.OptionDestinatario.enabled());
        ASSERT_EQ(f.GridRic.rows(), 2);  // the headings and one blank row
        EXPECT_EQ(f.GridRic.textMatrix(1, 0), QString());
        d.doubleClickLine("GridRic", 1);  // the blank row holds no code: nothing happens
        EXPECT_TRUE(f.isLoaded());
        // CONFERMA with only the blank that AGGIUNGI left stores nothing.
        d.click("Cmde", 1).click("cmdAdd", 1);
        EXPECT_EQ(f.GridRic.rows(), 2);
        // AGGIUNGI leaves the caret at the start of an empty code: all ten digits go in.
        d.click("Cmde", 1);
        EXPECT_EQ(d.focusedName(), "Txt(3)");
        d.type("8471300000");
        EXPECT_EQ(f.Txt3.text(), "8471300000");
        d.click("cmdAdd", 0);
        d.press(vbKeyF2);
    });
    EXPECT_EQ(stato::messaggi.CampoErrato, 0);
}

TEST_F(TaricCliTest, UpkeepFindsTheClientAddsAndDeletesCodes) {
    std::vector<QString> ricerche;
    stato::schermi.MostraRicercaTariffa = [&ricerche] {
        ricerche.push_back(stato::ricerca.CodiceRicerca);
        stato::esiti.RecTaric.CODICE = QStringLiteral("9403000000");
        stato::esiti.RecTaric.Descrizione = QStringLiteral("MOBILI");
    };
    int manutenzioni = 0;
    stato::schermi.MostraManutenzioneTariffa = [&manutenzioni] { ++manutenzioni; };
    op.expectBox("PARTITA IVA DEL CLIENTE NON INDICATA", vk::vbOK, "VORKAN - ERRORE (1)");
    op.expectBox("CODICE MERCE INESISTENTE", vk::vbOK, "VORKAN - ERRORE (3)");
    mostra([&](FormDriver& d) {
        auto& f = static_cast<TaricCli&>(d.form());
        EXPECT_FALSE(f.modoScelta());
        EXPECT_TRUE(f.Txt(1).enabled());
        EXPECT_FALSE(f.GridRic.visible());
        d.focus("Txt", 1).type("11111111111").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Txt(1)");
        d.focus("Txt", 1).type("01234567897").press(vbKeyReturn);
        EXPECT_EQ(f.cliente(), 42);
        EXPECT_EQ(d.focusedName(), "Cmde(0)");
        EXPECT_TRUE(f.GridRic.visible());
        EXPECT_EQ(f.Txt(2).text(), "ROSSI SPA");

        // AGGIUNGI: a code missing from the tariff, then one of nine digits, which opens the search.
        d.click("Cmde", 1);
        EXPECT_TRUE(f.Picture1.visible());
        EXPECT_FALSE(f.cmdAddElimina.visible());
        EXPECT_FALSE(f.pctBase.enabled());
        EXPECT_EQ(d.focusedName(), "Txt(3)");
        EXPECT_EQ(f.Txt(3).text(), "");
        d.type("1234567890").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Txt(3)");
        f.Txt(3).setText(QString());
        d.type("940300000").press(vbKeyReturn);
        ASSERT_EQ(ricerche.size(), 1u);
        EXPECT_EQ(ricerche[0], "940300000");
        EXPECT_EQ(f.Txt(3).text(), "9403000000");
        EXPECT_EQ(f.Txt(4).text(), "MOBILI");
        // The code taken from the search is checked when the field is next left: it has no descriptions.
        d.focus("Txt", 3).press(vbKeyReturn);
        EXPECT_EQ(manutenzioni, 1);
        d.click("cmdAdd", 1);
        EXPECT_FALSE(f.Picture1.visible());
        EXPECT_TRUE(f.pctBase.enabled());
        EXPECT_EQ(codici(f), (QStringList{"84713000 |ELABORATORI PORTATILI", "8517120000 |TELEFONI CELLULARI",
                                          "9403000000 |"}));
        // The same code again: nothing new, no message.
        d.click("Cmde", 1);
        f.Txt(3).setText(QStringLiteral("9403000000"));
        d.click("cmdAdd", 1);
        EXPECT_EQ(f.GridRic.rows(), 4);

        // A double click opens the code for deleting; ELIMINA deletes at once.
        d.doubleClickLine("GridRic", 1);
        EXPECT_TRUE(f.Picture1.visible());
        EXPECT_TRUE(f.cmdAddElimina.visible());
        EXPECT_EQ(f.Txt(3).text(), "84713000 ");
        EXPECT_EQ(f.Txt(4).text(), "ELABORATORI PORTATILI");
        d.click("cmdAdd", 2);
        EXPECT_EQ(f.GridRic.rows(), 3);
        d.click("Cmde", 0);
    });
    EXPECT_EQ(valore("SELECT group_concat(TcTaric) AS v FROM (SELECT TcTaric FROM TARICCLI WHERE TcCliente = 42 ORDER BY 1)"),
              "8517120000,9403000000");
}

TEST_F(TaricCliTest, ANameThatFindsNoClientAndTheHeadingSort) {
    op.expectBox("CLIENTE INESISTENTE", vk::vbOK, "VORKAN - ERRORE (2)");
    mostra([](FormDriver& d) {
        auto& f = static_cast<TaricCli&>(d.form());
        // Leaving a blank client field refreshes the list and goes to USCITA; from there the name.
        d.press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Cmde(0)");
        // With no field in use Up does nothing, and Down goes to the first field.
        d.press(vbKeyUp);
        EXPECT_EQ(d.focusedName(), "Cmde(0)");
        d.press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "Txt(1)");
        d.press(vbKeyReturn);
        d.focus("Txt", 2).type("neri").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Txt(2)");
        f.Txt(2).setText(QString());
        d.type("ross").press(vbKeyReturn);
        EXPECT_EQ(f.cliente(), 42);
        // The right button on the heading: descending; again: no change; the left one: ascending.
        f.mouseDown(f.GridRic, vbRightButton, 0, 2000, 100);
        f.mouseUp(f.GridRic, vbRightButton, 0, 2000, 100);
        EXPECT_EQ(f.GridRic.textMatrix(1, 0), "8517120000 ");
        f.mouseDown(f.GridRic, vbLeftButton, 0, 0, 100);
        f.mouseUp(f.GridRic, vbLeftButton, 0, 0, 100);
        EXPECT_EQ(f.GridRic.textMatrix(1, 0), "84713000 ");
        d.click("Cmde", 0);
    });
}

TEST_F(TaricCliTest, TheExportFlowTakesEightDigitsAndHandsBackTenCharacters) {
    stato::impostazioni.TipoFlusso = QStringLiteral("E");
    stato::modello.RecTestata.BolSpKdest = 42;
    mostra([](FormDriver& d) {
        auto& f = static_cast<TaricCli&>(d.form());
        EXPECT_EQ(f.Txt(3).maxLength(), 8);
        EXPECT_EQ(f.GridRic.colWidth(0), 850);
        d.click("Cmde", 1);
        f.Txt(3).setText(QString());
        d.type("64030000").press(vbKeyReturn);
        EXPECT_EQ(f.Txt(4).text(), "CALZATURE");
        d.click("cmdAdd", 1);
        d.doubleClickLine("GridRic", 1);
    });
    EXPECT_EQ(valore("SELECT TcTaric AS v FROM TARICCLI WHERE TcCliente = 42 AND TcTaric LIKE '6403%'"), "64030000");
    EXPECT_EQ(stato::messaggi.CampoErrato, 1);
    EXPECT_EQ(stato::esiti.RecTaric.CODICE.testo(), "6403000000");
}

TEST_F(TaricCliTest, TheWidthStaysTheFormsOwnAndTheHeightAtLeastItsMinimum) {
    mostra([](FormDriver& d) {
        auto& f = static_cast<TaricCli&>(d.form());
        f.windowResized(9000, 3000);
        EXPECT_EQ(f.width(), 7200);
        EXPECT_EQ(f.height(), 5000);
        f.windowResized(6000, 8000);
        EXPECT_EQ(f.width(), 7200);
        EXPECT_EQ(f.height(), 8000);
        EXPECT_EQ(f.GridRic.height(), f.scaleHeight() - f.GridRic.top());
        d.click("Cmde", 0);
    });
}

TEST_F(TaricCliTest, ATariffTableThatCannotBeOpenedClosesTheFormWithNine) {
    ditta.sql("DROP TABLE TARIC");
    MostraTaricCli();
    EXPECT_EQ(stato::messaggi.CampoErrato, 9);
}

TEST_F(TaricCliTest, NineDigitsLeftWithEnterOpenTheSearchAlsoWhenTypedOverARefusedCode) {
    std::vector<QString> ricerche;
    stato::schermi.MostraRicercaTariffa = [&ricerche] {
        ricerche.push_back(stato::ricerca.CodiceRicerca);
        stato::esiti.RecTaric.CODICE = QString();  // left without a choice
    };
    op.expectBox("CODICE MERCE INESISTENTE", vk::vbOK, "VORKAN - ERRORE (3)");
    mostra([&](FormDriver& d) {
        auto& f = static_cast<TaricCli&>(d.form());
        d.focus("Txt", 1).type("01234567897").press(vbKeyReturn);
        d.click("Cmde", 1);
        d.type("847130000").press(vbKeyReturn);
        ASSERT_EQ(ricerche.size(), 1u);
        EXPECT_EQ(ricerche[0], "847130000");
        d.click("cmdAdd", 0);
        // Ten digits the tariff does not hold are refused, the text selected;
        // nine typed over it open the search again.
        d.click("Cmde", 1);
        d.type("1234567890").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Txt(3)");
        d.type("940300000");
        EXPECT_EQ(f.Txt(3).text(), "940300000");
        d.press(vbKeyReturn);
        ASSERT_EQ(ricerche.size(), 2u);
        EXPECT_EQ(ricerche[1], "940300000");
        d.click("cmdAdd", 0);
        d.click("Cmde", 0);
    });
}

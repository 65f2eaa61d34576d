// The declared totals pop-up, driven by the scripted operator.
#include "data/stato_dati.h"
#include "data/rec_testata.h"
#include "editor/articles/calcoli_articolo.h"
#include "editor/articles/totalges.h"
#include "tests/data/stampa_qt.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

class DeclaredTotals : public ::testing::Test {
protected:
    void SetUp() override {
        // A new model: nothing declared but the header's freight, 150.
        stato::modello.TotaliDichiarati = TipoTotaliDichiarati{};
        stato::modello.TotaliDichiarati.BolTotQuadrNolo = 150;
        stato::modello.RecTestata = TipoRecTestata{};
        stato::modello.RecTestata.TotaleArticoli = 3;
        stato::modello.RecTestata.TotaleColli = 12;
        stato::modello.RecTestata.BolTotaleLordo = 1250.5;
        stato::modello.RecTestata.BolTotaleNetto = 1000;
        stato::modello.RecTestata.TotaleSecondaUnita = 7;
        stato::modello.RecTestata.BolTotfattMoneta = "EU";
        stato::modello.RecTestata.ImportoFatturaValuta = 999;
        stato::modello.RecTestata.ImportoFatturaEuro = 4321.1;
        stato::modello.NoliArticoli = TotaliNoli{};
        stato::modello.NoliArticoli.TotaleNoli = 149.99;
    }

    // Shows the pop-up with the operator's script.
    void mostra(ScriptedOperator::Script script) {
        op_.onShow("TotalGes", std::move(script));
        TotalGes f;
        f.AltezzaArticoli = 6000;
        f.showModal();
        EXPECT_FALSE(f.isLoaded());
    }

    static QStringList riga(FormDriver& d, const char* nome) {
        QStringList out;
        for (int n = 1; n <= 7; ++n) out << d.get<TextBox>(nome, n).text();
        return out;
    }

    CheckedOperator op_;
};

}  // namespace

TEST_F(DeclaredTotals, ShowsBothRowsAndUscitaKeepsTheDeclaredOnes) {
    mostra([](FormDriver& d) {
        EXPECT_EQ(d.form().caption(), QStringLiteral("IMPOSTAZIONE VALORI TOTALI  PER QUADRATURA"));
        EXPECT_EQ(riga(d, "Txt"), (QStringList{"0", "0", "0,00", "0,00", "0,00", "0,00", "150,00"}));
        EXPECT_EQ(riga(d, "Tot"), (QStringList{"3", "12", "1250,50", "1000,00", "7,00", "4321,10", "149,99"}));
        EXPECT_EQ(d.focusedName(), QStringLiteral("Txt(1)"));
        d.type("9").press(vbKeyReturn).type("44");
        d.click("USCITA");
    });
    EXPECT_EQ(stato::modello.TotaliDichiarati.BolTotQuadrArtic, 0);
    EXPECT_EQ(stato::modello.TotaliDichiarati.BolTotQuadrColli, 0);
    EXPECT_EQ(stato::modello.TotaliDichiarati.BolTotQuadrNolo, 150);
}

TEST_F(DeclaredTotals, ConfermaStoresAllSevenBoxes) {
    mostra([](FormDriver& d) {
        // Each box is entered in full (its text selected on entry) and Enter
        // moves on; box 7 is typed last and CONFERMA stores the row.
        for (const char* testo : {"3", "12", "1250,5", "1000", "7", "4321,1", "140"}) d.type(testo).press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), QStringLiteral("Command1(1)"));
        d.click("CONFERMA");
    });
    const auto& t = stato::modello.TotaliDichiarati;
    EXPECT_EQ(t.BolTotQuadrArtic, 3);
    EXPECT_EQ(t.BolTotQuadrColli, 12);
    EXPECT_DOUBLE_EQ(t.BolTotQuadrLordo, 1250.5);
    EXPECT_DOUBLE_EQ(t.BolTotQuadrNetto, 1000);
    EXPECT_DOUBLE_EQ(t.BolTotQuadrIIuni, 7);
    EXPECT_DOUBLE_EQ(t.BolTotQuadrFatt, 4321.1);
    EXPECT_DOUBLE_EQ(t.BolTotQuadrNolo, 140);
}

TEST_F(DeclaredTotals, MovingAmongTheBoxes) {
    stato::modello.TotaliDichiarati.BolTotQuadrColli = 4;
    mostra([](FormDriver& d) {
        d.press(vbKeyUp);
        EXPECT_EQ(d.focusedName(), QStringLiteral("Txt(7)"));
        d.press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), QStringLiteral("Txt(1)"));
        d.press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), QStringLiteral("Txt(2)"));
        // A box filled to its last character moves on by itself.
        d.type("1234567");
        EXPECT_EQ(d.focusedName(), QStringLiteral("Txt(3)"));
        // Letters are refused in the number boxes.
        d.type("a5b");
        EXPECT_EQ(d.get<TextBox>("Txt", 3).text(), QStringLiteral("5"));
        // F2 leaves as USCITA does.
        d.press(vbKeyF2);
    });
    EXPECT_EQ(stato::modello.TotaliDichiarati.BolTotQuadrColli, 4);
}

TEST_F(DeclaredTotals, EmptyAndWrongBoxes) {
    mostra([this](FormDriver& d) {
        // An emptied checked box takes "0"; boxes 1 and 7 are not checked.
        d.focus("Txt", 3).press(vbKeyDelete).press(vbKeyReturn);
        EXPECT_EQ(d.get<TextBox>("Txt", 3).text(), QStringLiteral("0"));
        d.focus("Txt", 1).press(vbKeyDelete).press(vbKeyReturn);
        EXPECT_EQ(d.get<TextBox>("Txt", 1).text(), QString());
        d.focus("Txt", 7).type("-").press(vbKeyUp);
        EXPECT_EQ(d.get<TextBox>("Txt", 7).text(), QStringLiteral("-"));

        // What is no number keeps the focus in its box, each time it is left.
        op_.expectBox("MASSA NETTA TROPPO ELEVATA", vk::vbOK, "VORKAN - ERRORE N. 4");
        op_.expectBox("MASSA NETTA TROPPO ELEVATA", vk::vbOK, "VORKAN - ERRORE N. 4");
        d.focus("Txt", 4).type("1,2,3").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), QStringLiteral("Txt(4)"));
        d.focus("Txt", 5);
        EXPECT_EQ(d.focusedName(), QStringLiteral("Txt(4)"));
        // USCITA leaves without checking.
        d.click("USCITA");
    });
    EXPECT_EQ(stato::modello.TotaliDichiarati.BolTotQuadrNolo, 150);
}

TEST_F(DeclaredTotals, UncheckedBoxesReachConfermaAsZero) {
    mostra([](FormDriver& d) {
        d.focus("Txt", 1).press(vbKeyDelete);
        d.focus("Txt", 7).type("-");
        d.click("CONFERMA");
    });
    EXPECT_EQ(stato::modello.TotaliDichiarati.BolTotQuadrArtic, 0);
    EXPECT_EQ(stato::modello.TotaliDichiarati.BolTotQuadrNolo, 0);
}

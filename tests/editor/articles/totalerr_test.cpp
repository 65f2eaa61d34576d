// The squaring errors and totals display pop-ups, driven by the scripted operator.
#include "data/stato_dati.h"
#include "editor/articles/calcoli_articolo.h"
#include "editor/articles/righe_totali.h"
#include "editor/articles/totalerr.h"
#include "editor/articles/totalok.h"
#include "platform/db/recordset.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::test::CompanyFixture;

namespace {

// Drives the two totals pop-ups with scripted clicks and checks what they display, return and
// write back. SetUp loads the global stato::modello with computed header and freight totals and
// clears the declared ones. Each test then sets its own figures, registers a script with onShow,
// and only after that calls MostraTotalErr or MostraTotalOk, because the script has to be waiting
// when the form appears. The button clicked decides the return value: 1 for correcting the
// articles, 0 for the others. Results are read from the same global model and, for forced totals,
// from the model's row in BollaBase.
class SquaringPopups : public ::testing::Test {
protected:
    void SetUp() override {
        stato::modello.RifModello = 7;
        stato::modello.TotaliDichiarati = TipoTotaliDichiarati{};
        auto& t = stato::modello.RecTestata;
        t = TipoRecTestata{};
        t.TotaleArticoli = 3;
        t.TotaleColli = 12;
        // The half cent exercises rounding: 1250.505 is displayed as 1250,51 and forced into the
        // declared totals as 1250.51.
        t.BolTotaleLordo = 1250.505;
        t.BolTotaleNetto = 1000;
        t.TotaleSecondaUnita = 7;
        t.BolTotfattMoneta = "EU";
        // With the invoice currency at "EU" the pop-ups take ImportoFatturaEuro, so 999 must not
        // turn up in any expected row.
        t.ImportoFatturaValuta = 999;
        t.ImportoFatturaEuro = 4321.104;
        stato::modello.NoliArticoli = TotaliNoli{};
        stato::modello.NoliArticoli.MonetaNoli = "EU";
        stato::modello.NoliArticoli.ImportoNoli = {0, 100, 30, 20};
        stato::modello.NoliArticoli.ControvaloreNoli = {0, 100, 30, 20};
        stato::modello.NoliArticoli.TotaleNoli = 150;
        stato::modello.NoliArticoli.ControvaloreNoliEuro = {0, 100, 30, 20};
        stato::modello.NoliArticoli.TotaleNoliEuro = 150;
    }

    static QStringList riga(FormDriver& d, const char* nome) {
        QStringList out;
        for (int n = 1; n <= 7; ++n) out << d.get<TextBox>(nome, n).text();
        return out;
    }
    static QList<bool> marcati(FormDriver& d) {
        QList<bool> out;
        // A box counts as marked only when its background is exactly this colour; any other colour
        // reads as unmarked.
        for (int n = 1; n <= 7; ++n) out << (d.get<TextBox>("Tot", n).backColor() == 0xC0C0FF);
        return out;
    }

    CompanyFixture company_;
    CheckedOperator op_;
};

}  // namespace

TEST_F(SquaringPopups, TotalErrMarksTheDifferencesAndCorreggiHandsBackOne) {
    // A reference into the global model, so the checks made after the pop-up closes see whatever
    // it wrote there.
    auto& d = stato::modello.TotaliDichiarati;
    // Gross mass differs in the third decimal, the invoice by less than half a cent.
    d = TipoTotaliDichiarati{3, 11, 1250.5, 0, 7, 4321.1, 150};
    op_.onShow("TotalErr", [](FormDriver& f) {
        EXPECT_EQ(f.form().caption(), QStringLiteral("ERRORI DI QUADRATURA"));
        EXPECT_EQ(riga(f, "Txt"), (QStringList{"3", "11", "1250,50", "0,00", "7,00", "4321,10", "150,00"}));
        EXPECT_EQ(riga(f, "Tot"), (QStringList{"3", "12", "1250,51", "1000,00", "7,00", "4321,10", "150,00"}));
        // Packages differ (11 against 12) and so does the gross mass (1250,50 against 1250,51).
        // The net mass stays unmarked although 0 faces 1000, because a declared zero counts as not
        // declared.
        EXPECT_EQ(marcati(f), (QList<bool>{false, true, true, false, false, false, false}));
        f.click("&CORREGGI GLI ARTICOLI");
    });
    EXPECT_EQ(MostraTotalErr(6000), 1);
    EXPECT_EQ(d.BolTotQuadrColli, 11);

    // Nothing declared marks nothing; ACCETTA writes nothing.
    d = TipoTotaliDichiarati{};
    op_.onShow("TotalErr", [](FormDriver& f) {
        EXPECT_EQ(marcati(f), QList<bool>(7, false));
        f.click("&ACCETTA I VALORI");
    });
    EXPECT_EQ(MostraTotalErr(6000), 0);
    EXPECT_EQ(d.BolTotQuadrArtic, 0);
}

TEST_F(SquaringPopups, ForzaWritesTheComputedRowEverywhere) {
    company_.sql("INSERT INTO BollaBase (BolKey, BolTotQuadrColli) VALUES (7, 1)");
    // The header's own split, 90 + 40 + 20, differs from the articles' 100 + 30 + 20 though both
    // add up to 150. This tells the sources apart: the saved BolTNExtImp must be 90, from the
    // header, not 100.
    stato::modello.RecTestata.ImportiNolo = {0, 90, 40, 20};
    QString noloTestata;
    op_.onShow("TotalErr", [](FormDriver& f) { f.click("&FORZA I CALCOLATI"); });
    // The callback receives the new freight total as text, "150" without decimals, alongside the
    // numeric copy in ImportiNolo[0].
    EXPECT_EQ(MostraTotalErr(6000, [&](const QString& t) { noloTestata = t; }), 0);
    const auto& d = stato::modello.TotaliDichiarati;
    EXPECT_EQ(d.BolTotQuadrArtic, 3);
    EXPECT_EQ(d.BolTotQuadrColli, 12);
    EXPECT_DOUBLE_EQ(d.BolTotQuadrLordo, 1250.51);
    EXPECT_DOUBLE_EQ(d.BolTotQuadrFatt, 4321.1);
    EXPECT_DOUBLE_EQ(d.BolTotQuadrNolo, 150);
    EXPECT_DOUBLE_EQ(stato::modello.RecTestata.ImportiNolo[0], 150);
    EXPECT_EQ(noloTestata, QStringLiteral("150"));
    auto rs = stato::archivi.DbModelli.openSnapshot(
        QStringLiteral("SELECT BolTotQuadrColli, BolTotQuadrLordo, BolTNTotImp, BolTNExtImp FROM BollaBase WHERE BolKey = 7"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->field("BolTotQuadrColli").toInt(), 12);
    EXPECT_DOUBLE_EQ(rs->field("BolTotQuadrLordo").toDouble(), 1250.51);
    EXPECT_DOUBLE_EQ(rs->field("BolTNTotImp").toDouble(), 150);
    EXPECT_DOUBLE_EQ(rs->field("BolTNExtImp").toDouble(), 90);

    // No row for the model: the totals still change, silently.
    stato::modello.RifModello = 8;
    // Cleared first, so the 12 found afterwards can only come from this run and not from the
    // forcing above.
    stato::modello.TotaliDichiarati = TipoTotaliDichiarati{};
    op_.onShow("TotalErr", [](FormDriver& f) { f.click("&FORZA I CALCOLATI"); });
    EXPECT_EQ(MostraTotalErr(6000), 0);
    EXPECT_EQ(stato::modello.TotaliDichiarati.BolTotQuadrColli, 12);

    // A table the engine refuses: the message, and the totals stay set.
    company_.sql("DROP TABLE BollaBase");
    stato::modello.TotaliDichiarati = TipoTotaliDichiarati{};
    // The failed write changes neither the return value, still 0, nor the totals already set in
    // memory.
    op_.expectBox("ERRORE NELL'AGGIORNAMENTO DEI TOTALI GENERALI");
    op_.onShow("TotalErr", [](FormDriver& f) { f.click("&FORZA I CALCOLATI"); });
    EXPECT_EQ(MostraTotalErr(6000), 0);
    EXPECT_EQ(stato::modello.TotaliDichiarati.BolTotQuadrArtic, 3);
}

TEST_F(SquaringPopups, TotalOkShowsTheTotalsAndTheEuroFrameOnlyWhenNeeded) {
    op_.onShow("TotalOk", [](FormDriver& f) {
        EXPECT_EQ(f.form().caption(), QStringLiteral("VALORI TOTALI DELLA BOLLA"));
        QStringList valori;
        // Labels 0 to 6 hold the seven totals, 7 to 9 the freight by type, 10 and 11 the
        // currencies, and 12 to 16 repeat invoice and freight in euro. Each caption ends in a
        // space.
        for (int i = 0; i < 17; ++i) valori << f.get<Label>("lbTot", i).caption();
        // The invoice's common currency is the euro: its total in euro.
        EXPECT_EQ(valori, (QStringList{"3 ", "12 ", "1250,51 ", "1000,00 ", "7,00 ", "4321,10 ", "150,00 ", "100,00 ", "30,00 ",
                                       "20,00 ", "EU ", "EU ", "4321,10 ", "150,00 ", "100,00 ", "30,00 ", "20,00 "}));
        EXPECT_FALSE(f.get<Frame>("Frame1").visible());
        f.click("&CORREGGI GLI ARTICOLI");
    });
    EXPECT_EQ(MostraTotalOk(), 1);

    // The invoice stays in euro, so one foreign currency, here the freight's, is enough to bring
    // up the euro frame.
    stato::modello.NoliArticoli.MonetaNoli = "USD";
    op_.onShow("TotalOk", [](FormDriver& f) {
        EXPECT_TRUE(f.get<Frame>("Frame1").visible());
        f.click("&CONFERMA");
    });
    EXPECT_EQ(MostraTotalOk(), 0);
}

// Both pop-ups read a declared count through the one rounding rule.
TEST(DeclaredTotalText, CountsRoundHalvesAwayFromZeroAndAnythingElseIsZero) {
    // The comma is the decimal sign and outer blanks are ignored. 3000000000 exceeds the int32_t
    // maximum of 2147483647 and gives 0 instead of wrapping round.
    const std::pair<const char*, int32_t> casi[] = {
        {"2,5", 3}, {"-2,5", -3}, {"2,49", 2}, {" 7 ", 7}, {"", 0}, {"abc", 0}, {"3000000000", 0},
    };
    for (const auto& [testo, atteso] : casi) EXPECT_EQ(TotaleDichiaratoIntero(testo), atteso) << testo;
    EXPECT_DOUBLE_EQ(TotaleDichiarato(" 1250,5 "), 1250.5);
}

// The ports and airports: the pair of two places stored once, smaller code
// first, from either place; the list of a place's pairs; the other place's
// check on the code of its own field; the port search; refused writes.
#include "reference/geography/aggaerop.h"
#include "tests/reference/geography/lista_coppie.h"

#include "data/percentuali_nolo.h"
#include "data/stato_dati.h"
#include "platform/db/workspace.h"
#include "platform/ui/keys.h"
#include "search/cercaapt.h"
#include "tests/data/company_fixture.h"
#include "tests/reference/valore_sql.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::vbOK;
using vk::vbYes;

namespace {

class AeroportiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql("INSERT INTO AEROPORTI (CODICE, Descrizione, NazIstat) VALUES ('A99', 'ANCONA', '086'), ('B12', 'BARI', '086'), "
                  "('10', 'DIECI', '400'), ('9', 'NOVE', '400'), ('SOLO', 'SOLITARIO', '086')");
        ditta.sql("INSERT INTO Percentuali (Codice1, Codice2, Percento) VALUES ('9', '9', 50), ('10', 'X1', 20)");
        stato::ricerca.CodiceRicerca.clear();
    }
    void TearDown() override { stato::schermi.MostraRicercaPorti = nullptr; }
    std::string coppie() const {
        return valoreSql(stato::archivi.DbTabelle,
                         QStringLiteral("SELECT group_concat(r, ',') AS v FROM (SELECT Codice1 || '+' || Codice2 || '=' || "
                                        "Percento AS r FROM Percentuali ORDER BY Codice1, Codice2)"))
            .toStdString();
    }
    static AggAerop& form(FormDriver& d) { return static_cast<AggAerop&>(d.form()); }
    static std::string lista(const AggAerop& f) { return vk::test::ListaCoppie(f); }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

// The stored percentage of a pair, read without a failure.
double percentuale(const QString& a, const QString& b) {
    ErroreDati errore;
    const double p = LeggiPercentualeAeroporti(a, b, errore);
    EXPECT_FALSE(errore) << errore.testo.toStdString();
    return p;
}

}  // namespace

TEST_F(AeroportiTest, APairIsStoredOnceSmallerCodeFirstFromEitherPlaceAndListed) {
    op.onShow("AggAerop", [](FormDriver& d) {
        auto& f = form(d);
        EXPECT_EQ(f.caption(), "PORTI/AEROPORTI");
        d.type("b12").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE AEROPORTI");
        EXPECT_EQ(lista(f), " //");  // no pairs: the header and one blank row
        d.press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        EXPECT_EQ(f.StatusBar1.panelText(1), " F4=Ricerca");
        f.Btxt(2).setText("A99");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(3).text(), "ANCONA");
        EXPECT_EQ(f.Btxt(4).text(), "0");
        d.press(vbKeyReturn);
        f.Btxt(4).setText("");
        d.type("0x15").press(vbKeyReturn);  // letters are not typed
        EXPECT_EQ(d.focusedName(), "Command1");
        d.click("Command1");
        EXPECT_EQ(f.Btxt(2).text(), " ");
        EXPECT_EQ(lista(f), "A99/ANCONA/15");
        // From the other place the same pair is found and changed.
        d.click("Cmdv", 3).focus("Cod1").type("A99").press(vbKeyReturn);
        EXPECT_EQ(lista(f), "B12/BARI/15");
        d.click("GridRic");
        EXPECT_EQ(f.Btxt(2).text(), "B12");
        EXPECT_EQ(f.Btxt(4).text(), "15");
        f.Btxt(4).setText("007");
        d.click("Command1");
        EXPECT_EQ(lista(f), "B12/BARI/7");
        // Paired with itself: listed once; a pair whose other place is unknown: one blank as its name.
        d.click("Cmdv", 3).focus("Cod1").type("9").press(vbKeyReturn);
        EXPECT_EQ(lista(f), "9/NOVE/50");
        d.click("Cmdv", 3).focus("Cod1").type("10").press(vbKeyReturn);
        EXPECT_EQ(lista(f), "X1/ /20");
        // "10" with "9": "10" is the smaller text.
        f.Btxt(2).setText("9");
        f.Btxt(4).setText("30");
        d.click("Command1");
        EXPECT_EQ(lista(f), "9/NOVE/30,X1/ /20");
        d.click("Cmdv", 0);
    });
    MostraAggAerop();
    EXPECT_EQ(coppie(), "10+9=30.0,10+X1=20.0,9+9=50.0,A99+B12=7.0");
}

TEST_F(AeroportiTest, TheOtherPlaceIsCheckedOnItsOwnCodeAndTheRowKeepsItsPairsWhenDeleted) {
    op.onShow("AggAerop", [this](FormDriver& d) {
        auto& f = form(d);
        d.type("B12").press(vbKeyReturn).press(vbKeyReturn);
        // A blank code is accepted: no name, percentage 0.
        d.press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(3).text(), "");
        EXPECT_EQ(f.Btxt(4).text(), "0");
        op.expectBox("AEROPORTO INESISTENTE", vbOK, "VORKAN - ERRORE (2)");
        d.focus("Btxt", 2);
        f.Btxt(2).setText("ZZZ");
        d.press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        op.check();
        // The name's check reads the code of the pair, not the code last looked up elsewhere.
        f.Btxt(2).setText("A99");
        d.press(vbKeyReturn);
        f.Btxt(2).setText("ZZZ");
        op.expectBox("AEROPORTO INESISTENTE", vbOK, "VORKAN - ERRORE (3)");
        d.press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Btxt(3)");
        op.check();
        f.Btxt(2).setText("A99");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(2).text(), "A99");
        d.focus("Btxt", 4).type("12").click("Command1");
        // Deleting the place leaves its pairs; the code made again lists them.
        op.expectBox("CONFERMI LA CANCELLAZIONE DELL'AEROPORTO", vbYes);
        d.click("Cmdv", 2);
        op.expectBox("AEROPORTO INESISTENTE: INSERISCI", vbYes);
        d.focus("Cod1").type("B12").press(vbKeyReturn).type("BARI PALESE").click("Cmdv", 1);
        EXPECT_EQ(f.Cod1.text(), "B12");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(1).text(), "BARI PALESE");
        EXPECT_EQ(lista(f), "A99/ANCONA/12");
        d.click("Cmdv", 0);
    });
    MostraAggAerop();
    // The form's own box: centred in 40 columns, OK only, the critical icon.
    for (const auto& b : op.boxes()) {
        if (!b.title.startsWith(QLatin1String("VORKAN - ERRORE"))) continue;
        EXPECT_EQ(b.text, QString(10, QLatin1Char(' ')) + QStringLiteral("AEROPORTO INESISTENTE"));
        EXPECT_EQ(b.buttons, vk::vbOKOnly);
        EXPECT_EQ(b.icon, vk::vbCritical);
    }
}

TEST_F(AeroportiTest, APairIsKeptUnderThePlacesStoredCodesAndOldRowsWithABlankOrLowerCaseAreStillFound) {
    // Written before the codes were kept as the places are: a blank before a
    // code, lower case (and so the other order).
    ditta.sql("INSERT INTO Percentuali (Codice1, Codice2, Percento) VALUES (' B12', 'SOLO', 25), ('b12', 'a99', 35)");
    op.expectBox("AEROPORTO INESISTENTE: INSERISCI", vbYes);
    op.onShow("AggAerop", [](FormDriver& d) {
        auto& f = form(d);
        d.type("b12").press(vbKeyReturn);
        EXPECT_EQ(lista(f), "SOLO/SOLITARIO/25,A99/ANCONA/35");
        // Leaving the other place shows the old row's percentage; IMPOSTA changes that row.
        d.focus("Btxt", 2).type("A99").press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(4).text(), "35");
        d.press(vbKeyReturn);
        f.Btxt(4).setText("40");
        d.click("Command1");
        EXPECT_EQ(lista(f), "SOLO/SOLITARIO/25,A99/ANCONA/40");
        // A new place typed with a blank first: its pair goes under the code it is stored under.
        d.click("Cmdv", 3).focus("Cod1").type(" c77").press(vbKeyReturn).type("CENTO");
        d.focus("Btxt", 2).type("a99").press(vbKeyReturn);
        d.focus("Btxt", 4);
        f.Btxt(4).setText("");
        d.type("15").click("Command1");
        d.click("Cmdv", 1);
        // Opened again as typed the first time.
        d.focus("Cod1");
        f.Cod1.setText("");
        d.type(" c77").press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(1).text(), "CENTO");
        EXPECT_EQ(lista(f), "A99/ANCONA/15");
        d.click("Cmdv", 0);
    });
    MostraAggAerop();
    EXPECT_EQ(coppie(), " B12+SOLO=25.0,10+X1=20.0,9+9=50.0,A99+C77=15.0,b12+a99=40.0");
    EXPECT_EQ(percentuale("c77 ", " A99"), 15);
    EXPECT_EQ(percentuale("SOLO", "b12"), 25);
}

TEST_F(AeroportiTest, APercentagesTableThatWillNotOpenClosesTheFormAfterItsBox) {
    ditta.sql("DROP TABLE Percentuali");
    op.expectBox("", vk::vbRetry, "ERRORE IN APERTURA TABELLA PERCENTUALI");
    op.expectBox("", vk::vbCancel, "ERRORE IN APERTURA TABELLA PERCENTUALI");
    MostraAggAerop();  // no form is shown
    EXPECT_EQ(op.boxes().size(), 2u);
}

TEST_F(AeroportiTest, ThePortSearchFillsTheKeyOrThePairAndLeftWithoutChoiceKeepsTheCode) {
    QString scelto = "A99";
    QString partenza;
    stato::schermi.MostraRicercaPorti = [&] {
        partenza = stato::ricerca.CodiceRicerca + QLatin1Char('/') + stato::ricerca.DescrizioneRicerca;
        if (scelto.isEmpty()) return;
        stato::ricerca.CodiceRicerca = scelto;
        stato::ricerca.DescrizioneRicerca = scelto == "A99" ? QStringLiteral("ANCONA") : QStringLiteral("BARI");
    };
    ditta.sql("INSERT INTO Percentuali (Codice1, Codice2, Percento) VALUES ('A99', 'B12', 40)");
    op.onShow("AggAerop", [&](FormDriver& d) {
        auto& f = form(d);
        d.type("a").press(vbKeyF4);
        EXPECT_EQ(partenza, "A/");
        EXPECT_EQ(f.caption(), "VARIAZIONE AEROPORTI");
        EXPECT_EQ(f.Btxt(1).text(), "ANCONA");
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        scelto = "B12";
        f.Btxt(2).setText("b");
        d.press(vbKeyF4);
        EXPECT_EQ(partenza, "b/");
        EXPECT_EQ(f.Btxt(2).text(), "B12");
        EXPECT_EQ(f.Btxt(3).text(), "BARI");
        EXPECT_EQ(f.Btxt(4).text(), "40");
        scelto.clear();
        f.Btxt(2).setText(" B12 ");
        f.Btxt(3).setText("X");
        d.press(vbKeyF4);
        EXPECT_EQ(f.Btxt(2).text(), "B12");
        EXPECT_EQ(f.Btxt(3).text(), "");
        EXPECT_EQ(f.Btxt(4).text(), "40");
        // From the name: the search starts blank, and left without a choice the name stays.
        d.press(vbKeyReturn);
        f.Btxt(3).setText("PORTO");
        d.press(vbKeyF4);
        EXPECT_EQ(partenza, "/");
        EXPECT_EQ(f.Btxt(2).text(), "");
        EXPECT_EQ(f.Btxt(3).text(), "PORTO");
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        d.click("Cmdv", 0);
    });
    MostraAggAerop();
}

TEST_F(AeroportiTest, RefusedWritesAreReportedAndKeepTheModeAndTheFields) {
    ditta.sql("CREATE TEMP TRIGGER rifiuta BEFORE UPDATE ON AEROPORTI BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    ditta.sql("CREATE TEMP TRIGGER rifiuta_coppia BEFORE INSERT ON Percentuali BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    op.expectBox("AEROPORTO B12", vbOK, "VORKAN: ERRORE UPDATE");
    op.expectBox("PERCENTUALE B12 - A99", vbOK, "VORKAN: ERRORE UPDATE");
    op.onShow("AggAerop", [](FormDriver& d) {
        auto& f = form(d);
        d.type("B12").press(vbKeyReturn);
        f.Btxt(1).setText("BARI CENTRALE");
        d.click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "VARIAZIONE AEROPORTI");
        EXPECT_EQ(f.Btxt(1).text(), "BARI CENTRALE");
        f.Btxt(2).setText("A99");
        f.Btxt(4).setText("5");
        d.click("Command1");
        EXPECT_EQ(f.Btxt(2).text(), "A99");
        EXPECT_EQ(f.Btxt(4).text(), "5");
        d.click("Cmdv", 0);
    });
    MostraAggAerop();
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    EXPECT_EQ(coppie(), "10+X1=20.0,9+9=50.0");
}

TEST_F(AeroportiTest, TheInstalledPortSearchStartsFromTheCodeAndItsChoiceIsShown) {
    InstallaCercaApt();
    op.onShow("AggAerop", [this](FormDriver& d) {
        auto& f = form(d);
        op.onShow("CercaApt", [](FormDriver& r) {
            EXPECT_EQ(r.get<TextBox>("Btxt", 1).text(), "B");
            r.click("CmdR", 1).doubleClickLine("GridRic", 1);
        });
        d.type("b").press(vbKeyF4);
        EXPECT_EQ(f.Cod1.text(), "B12");
        EXPECT_EQ(f.Btxt(1).text(), "BARI");
        d.click("Cmdv", 0);
    });
    MostraAggAerop();
}

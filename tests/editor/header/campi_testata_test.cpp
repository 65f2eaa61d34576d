// The header form's fields refreshed from the record, the focus search, the
// P.S. labels and the operation types read at load.
#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "data/ricerca_testata.h"
#include "editor/header/modello_testata.h"
#include "tests/editor/header/riferimenti_fixture.h"

#include <gtest/gtest.h>

// Exercises the header form's helpers on an in-memory set of fields and on the global
// stato::modello.RecTestata, without a window. The tests that read the record assign a fresh
// TipoRecTestata first, because the record is shared by the whole test program. The last test
// works on a company fixture instead: it fills the reference table, empties it and then drops it,
// in that order.
TEST(HeaderFields, TheFocusSearchStopsAfterOneRound) {
    CampiInMemoria campi;
    for (int f = 1; f <= 89; ++f) campi.mostra(f, false);
    EXPECT_EQ(PrimoCampoAttivo(campi, 40), 0);  // no field can take it: no endless loop
    campi.mostra(3, true);
    EXPECT_EQ(PrimoCampoAttivo(campi, 40), 3);  // 89 is followed by 1
    campi.abilita(3, false);
    campi.mostra(88, true);
    EXPECT_EQ(PrimoCampoAttivo(campi, 40), 88);
    EXPECT_EQ(PrimoCampoAttivo(campi, 88), 88);
    // 0 and 95 lie outside 1 to 89 and come back unchanged, although 88 could take the focus.
    EXPECT_EQ(PrimoCampoAttivo(campi, 0), 0);
    EXPECT_EQ(PrimoCampoAttivo(campi, 95), 95);
}

TEST(HeaderFields, TotalsFieldsAreShownAgainFromTheRecord) {
    stato::modello.RecTestata = TipoRecTestata{};
    stato::modello.RecTestata.FoglioIniziale = 1;
    stato::modello.RecTestata.NumeroFogli = 2;
    stato::modello.RecTestata.TotaleArticoli = 4;
    stato::modello.RecTestata.TotaleColli = 12;
    stato::modello.RecTestata.ElementiValore = 1234.5;
    stato::modello.RecTestata.ImportoFatturato = 99;
    stato::modello.RecTestata.ValoreCambio = 1.1;
    stato::modello.RecTestata.BolTotaleLordo = 10.25;
    stato::modello.RecTestata.BolTotaleNetto = 8;
    CampiInMemoria campi;
    // With 0 as second argument field 39 shows the record's TotaleArticoli, 4; the later call with
    // 7 shows 7 instead.
    AggiornaTotaliTestata(campi, 0);
    QStringList visti;
    for (int f : {36, 37, 39, 40, 47, 59, 60, 61, 75, 76}) visti << campi.testo(f);
    // A blank invoice currency becomes the euro, which shows no rate.
    EXPECT_EQ(visti, QStringList({"1", "2", "4", "12", "1234,50", "EU", "99,00", "", "10,25", "8"}));
    EXPECT_EQ(stato::modello.StatoArticoli.NumeroArticoli, 4);
    stato::modello.RecTestata.BolTotfattMoneta = QStringLiteral("USD");
    stato::modello.RecTestata.BolCumulativa = QStringLiteral("S");
    AggiornaTotaliTestata(campi, 7);
    // USD is not the euro, so the rate 1.1 is shown, with a decimal comma and no padding, unlike
    // the amounts 1234,50 and 99,00.
    EXPECT_EQ(campi.testo(61), QStringLiteral("1,1"));
    EXPECT_EQ(campi.testo(39), QStringLiteral("7"));
    EXPECT_EQ(campi.testo(36), QStringLiteral(" "));
    EXPECT_EQ(campi.testo(37), QStringLiteral(" "));
}

TEST(HeaderFields, SimplifiedProcedureLabels) {
    stato::modello.RecTestata = TipoRecTestata{};
    stato::modello.RecTestata.BolSeriePS = QStringLiteral("REG1");
    stato::modello.RecTestata.BolNumeroPS = 15;
    // The added half day is a time of day; the label must still read 05/03/2024.
    stato::modello.RecTestata.BolDataPS = SerialeDaData(QDate(2024, 3, 5)) + 0.5;
    EXPECT_EQ(TestiDatiPS(), (std::array<QString, 5>{" ", " ", " ", " ", " "}));
    stato::modello.RecTestata.BolDFS = QStringLiteral("S");
    EXPECT_EQ(TestiDatiPS(), (std::array<QString, 5>{"REG1", "15", "05/03/2024", " ", ""}));
}

TEST(HeaderFields, OperationTypesOfTheReferenceTable) {
    vk::test::CompanyFixture company;
    vk::test::RiempiRiferimentiTestata(company);
    EXPECT_EQ(LeggiTipiOperazione().valore(), (std::array<QString, 10>{"A", "B", "C", "S", " ", " ", " ", " ", " ", " "}));
    company.sql("DELETE FROM TIPIOPERAZIONI");
    EXPECT_EQ(LeggiTipiOperazione().valore()[0], QStringLiteral(" "));
    company.sql("DROP TABLE TIPIOPERAZIONI");
    // An empty table counts as read and gives blanks, while a missing one is reported as not read.
    EXPECT_TRUE(LeggiTipiOperazione().nonLetta());
}

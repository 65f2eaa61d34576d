// The header form's fields refreshed from the record, the focus search, the
// P.S. labels and the operation types read at load.
#include "common/date_serial.h"
#include "common/globali.h"
#include "data/rec_testata.h"
#include "data/ricerca_testata.h"
#include "editor/header/modello_testata.h"
#include "tests/editor/header/riferimenti_fixture.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(PrimoCampoAttivo(campi, 0), 0);
    EXPECT_EQ(PrimoCampoAttivo(campi, 95), 95);
}

TEST(HeaderFields, TotalsFieldsAreShownAgainFromTheRecord) {
    RecTestata = TipoRecTestata{};
    RecTestata.FoglioIniziale = 1;
    RecTestata.NumeroFogli = 2;
    RecTestata.TotaleArticoli = 4;
    RecTestata.TotaleColli = 12;
    RecTestata.ElementiValore = 1234.5;
    RecTestata.ImportoFatturato = 99;
    RecTestata.ValoreCambio = 1.1;
    RecTestata.BolTotaleLordo = 10.25;
    RecTestata.BolTotaleNetto = 8;
    CampiInMemoria campi;
    AggiornaTotaliTestata(campi, 0);
    QStringList visti;
    for (int f : {36, 37, 39, 40, 47, 59, 60, 61, 75, 76}) visti << campi.testo(f);
    // A blank invoice currency becomes the euro, which shows no rate.
    EXPECT_EQ(visti, QStringList({"1", "2", "4", "12", "1234,50", "EU", "99,00", "", "10,25", "8"}));
    EXPECT_EQ(StatoArticoli.NumeroArticoli, 4);
    RecTestata.BolTotfattMoneta = QStringLiteral("USD");
    RecTestata.BolCumulativa = QStringLiteral("S");
    AggiornaTotaliTestata(campi, 7);
    EXPECT_EQ(campi.testo(61), QStringLiteral("1,1"));
    EXPECT_EQ(campi.testo(39), QStringLiteral("7"));
    EXPECT_EQ(campi.testo(36), QStringLiteral(" "));
    EXPECT_EQ(campi.testo(37), QStringLiteral(" "));
}

TEST(HeaderFields, SimplifiedProcedureLabels) {
    RecTestata = TipoRecTestata{};
    RecTestata.BolSeriePS = QStringLiteral("REG1");
    RecTestata.BolNumeroPS = 15;
    RecTestata.BolDataPS = SerialeDaData(QDate(2024, 3, 5)) + 0.5;
    EXPECT_EQ(TestiDatiPS(), (std::array<QString, 5>{" ", " ", " ", " ", " "}));
    RecTestata.BolDFS = QStringLiteral("S");
    EXPECT_EQ(TestiDatiPS(), (std::array<QString, 5>{"REG1", "15", "05/03/2024", " ", ""}));
}

TEST(HeaderFields, OperationTypesOfTheReferenceTable) {
    vk::test::CompanyFixture company;
    vk::test::RiempiRiferimentiTestata(company);
    EXPECT_EQ(LeggiTipiOperazione(), (std::array<QString, 10>{"A", "B", "C", "S", " ", " ", " ", " ", " ", " "}));
    company.sql("DELETE FROM TIPIOPERAZIONI");
    EXPECT_EQ(LeggiTipiOperazione()[0], QStringLiteral(" "));
}

// The masses and the supplementary units on the article form drawn by Qt
// (offscreen) and typed with real keys: what the fields show of a stored
// row, what the typed texts become in the article and its row, and what a
// reload shows of them, a blank field kept apart from 0 on the way.
#include "editor/articles/fimcorpo.h"

#include "data/stato_dati.h"
#include "platform/db/recordset.h"
#include "tests/data/company_fixture.h"
#include "tests/editor/articles/modello_memorizzato.h"
#include "tests/support/tasti_qt.h"

#include <gtest/gtest.h>

namespace {

class MasseQt : public vk::test::ProvaTastiQt {
protected:
    void SetUp() override {
        ProvaTastiQt::SetUp();
        // A stored model without freight: nothing is shared out again.
        ModelloMemorizzato(1);
        ditta.sql("INSERT INTO ModelloBase (BolKey) VALUES (1)");
        ditta.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol31Descrizione1, Bol35Lordo, Bol38Netto, "
                  "Bol41SecondaUnita) VALUES (1, 1, 'VITI', 12.5, 0, NULL)");
        ditta.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo) VALUES (1, 1)");
    }
    void TearDown() override {
        ChiudiFimCorpo();
        stato::modello = stato::Modello{};
        ProvaTastiQt::TearDown();
    }

    // The field's whole text replaced with real keys: the focus put there,
    // Ctrl+A and Delete, then the characters one by one.
    void digita(FimCorpo& f, int campo, const QString& testo) {
        f.txt(campo).setFocus();
        QApplication::processEvents();
        ASSERT_EQ(vk::test::Fuoco(f), vk::test::Campo(campo));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        vk::test::Tasto(f, Qt::Key_Delete);
        vk::test::Scrivi(testo);
    }
    static QString testi(FimCorpo& f) {
        return f.txt(20).text() + '|' + f.txt(25).text() + '|' + f.txt(29).text();
    }
    static double colonna(const char* nome) {
        auto rs = stato::archivi.DbModelli.openSnapshot(
            QStringLiteral("SELECT %1 AS v FROM ModelloArticoli WHERE BolBaseRif = 1 AND Bol32Articolo = 1").arg(QLatin1String(nome)));
        EXPECT_FALSE(rs->field(QStringLiteral("v")).isNull()) << nome;
        return rs->field(QStringLiteral("v")).toDouble();
    }

    vk::test::CompanyFixture ditta;
};

}  // namespace

TEST_F(MasseQt, BlankZeroAndDecimalsGoFromTheKeysToTheRowAndBack) {
    FimCorpo f;
    vk::test::ApriAttiva(f);
    // The stored row: a mass with decimals, a mass of 0, no units.
    EXPECT_EQ(testi(f), QStringLiteral("12,5|0|"));

    // The gross mass typed with a trailing zero, the net mass emptied, the units 0.
    digita(f, 20, QStringLiteral("7,50"));
    digita(f, 25, QString());
    digita(f, 29, QStringLiteral("0"));
    EXPECT_EQ(testi(f), QStringLiteral("7,50||0"));
    ASSERT_TRUE(f.SalvaArticolo());
    const TipoRecArticolo& a = stato::modello.RecArticolo;
    EXPECT_EQ(a.Bol35Lordo, std::optional<double>(7.5));
    EXPECT_EQ(a.Bol38Netto, std::nullopt);
    EXPECT_EQ(a.Bol41SecondaUnita, std::optional<double>(0));
    // The row holds numbers; a blank mass as 0, as it always has.
    EXPECT_EQ(colonna("Bol35Lordo"), 7.5);
    EXPECT_EQ(colonna("Bol38Netto"), 0);
    EXPECT_EQ(colonna("Bol41SecondaUnita"), 0);

    // Reloaded: each field shows its number as the user's locale writes it,
    // and the header's units are the article's.
    stato::modello.RecTestata.TotaleSecondaUnita = 99;
    f.CaricaArticolo();
    EXPECT_EQ(testi(f), QStringLiteral("7,5|0|0"));
    EXPECT_EQ(stato::modello.RecTestata.TotaleSecondaUnita, 0);

    // Units with decimals, through the keys again.
    digita(f, 29, QStringLiteral("2,25"));
    ASSERT_TRUE(f.SalvaArticolo());
    EXPECT_EQ(colonna("Bol41SecondaUnita"), 2.25);
    f.CaricaArticolo();
    EXPECT_EQ(testi(f), QStringLiteral("7,5|0|2,25"));
    EXPECT_EQ(stato::modello.RecTestata.TotaleSecondaUnita, 2.25);
}

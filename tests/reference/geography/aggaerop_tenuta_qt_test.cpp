// The ports and airports drawn by Qt (offscreen), driven by real keys, when
// the place's row is read and its pairs then cannot be: the pairs are asked
// about with Retry and Cancel as the table that would not open, never listed
// as none.
#include "reference/geography/aggaerop.h"

#include "data/stato_dati.h"
#include "tests/data/company_fixture.h"
#include "tests/support/tasti_qt.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace vk::ui;

namespace {

const QString kApertura = QStringLiteral("ERRORE IN APERTURA TABELLA PERCENTUALI");

class AeroportiTenutaQt : public vk::test::ProvaTastiQt {
protected:
    void SetUp() override {
        ProvaTastiQt::SetUp();
        ditta.sql("INSERT INTO AEROPORTI (CODICE, Descrizione, NazIstat) VALUES ('A99', 'ANCONA', '086'), ('B12', 'BARI', '086')");
        ditta.sql("INSERT INTO Percentuali (Codice1, Codice2, Percento) VALUES ('A99', 'B12', 15)");
        stato::ricerca.CodiceRicerca.clear();
        messaggi.attesa = [this](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (!r.title.startsWith(kApertura)) return std::nullopt;
            visti << r.title + QStringLiteral(" | ") + r.text;
            if (prima) prima();
            return risposta;
        };
    }
    void TearDown() override {
        ditta.sql("DROP VIEW IF EXISTS temp.Percentuali");
        ProvaTastiQt::TearDown();
    }
    // The pairs unreadable for the program, its places' rows still read: a
    // view of its own connection stands in front of the table and fails
    // every read, until leggibili().
    void illeggibili() {
        ditta.sql("CREATE TEMP VIEW Percentuali AS SELECT json('{') AS Codice1, '' AS Codice2, 0 AS Percento");
    }
    void leggibili() { ditta.sql("DROP VIEW temp.Percentuali"); }
    static std::string lista(AggAerop& f) {
        std::string s;
        for (int r = 1; r < f.GridRic.rows(); ++r)
            s += (r > 1 ? "," : "") + (f.GridRic.textMatrix(r, 0) + QLatin1Char('/') + f.GridRic.textMatrix(r, 1) +
                                       QLatin1Char('/') + f.GridRic.textMatrix(r, 2))
                                          .toStdString();
        return s;
    }

    vk::test::CompanyFixture ditta;
    int risposta = vk::vbCancel;
    std::function<void()> prima;
    QStringList visti;
};

}  // namespace

// A stored place typed and Enter, its pairs unreadable: asked; Cancel shows
// the place with an empty list; Enter on the key again after ANNULLA, Retry
// once the pairs read again lists its pair.
TEST_F(AeroportiTenutaQt, PairsThatCannotBeReadAreToldNeverListedAsNone) {
    AggAerop f;
    vk::test::ApriAttiva(f);
    ASSERT_TRUE(f.isLoaded());
    ASSERT_EQ(vk::test::Fuoco(f), "Cod1");
    illeggibili();

    vk::test::Scrivi(QStringLiteral("B12"));
    vk::test::Tasto(f, Qt::Key_Return);
    ASSERT_EQ(visti.size(), 1) << messaggi.testi.join("\n").toStdString();
    EXPECT_EQ(f.caption(), "VARIAZIONE AEROPORTI");
    EXPECT_EQ(f.Btxt(1).text().trimmed(), "BARI");
    EXPECT_EQ(lista(f), " //");

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QApplication::processEvents();
    ASSERT_EQ(vk::test::Fuoco(f), "Cod1");
    risposta = vk::vbRetry;
    prima = [this] { leggibili(); };
    visti.clear();
    vk::test::Scrivi(QStringLiteral("B12"));
    vk::test::Tasto(f, Qt::Key_Return);
    EXPECT_EQ(visti.size(), 1) << messaggi.testi.join("\n").toStdString();
    EXPECT_EQ(f.caption(), "VARIAZIONE AEROPORTI");
    EXPECT_EQ(lista(f), "A99/ANCONA/15");
    f.unload();
}

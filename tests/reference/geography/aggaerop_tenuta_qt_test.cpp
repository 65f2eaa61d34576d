// The ports and airports drawn by Qt (offscreen), driven by real keys, when
// the place's row is read and its pairs then cannot be: the pairs are asked
// about with Retry and Cancel as the table that would not open, never listed
// as none, nor a pair's percentage shown as 0 or stored over unseen.
#include "reference/geography/aggaerop.h"
#include "tests/reference/geography/lista_coppie.h"

#include "data/stato_dati.h"
#include "tests/data/company_fixture.h"
#include "tests/reference/valore_sql.h"
#include "tests/support/righe_intere.h"
#include "tests/support/tenuta_qt.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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
    static std::string lista(const AggAerop& f) { return vk::test::ListaCoppie(f); }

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

// A stored place with its pair listed; the other place typed while the pairs
// cannot be read: asked, and after Cancel the percentage is left blank, never
// shown as 0. A percentage typed then and IMPOSTA, the pairs readable again,
// stores nothing over the pair: its stored value is read and shown first, and
// IMPOSTA after that stores what the field holds.
TEST_F(AeroportiTenutaQt, APercentageThatCannotBeReadIsNeverShownAsZeroNorStoredOver) {
    AggAerop f;
    vk::test::ApriAttiva(f);
    ASSERT_TRUE(f.isLoaded());
    vk::test::Scrivi(QStringLiteral("B12"));
    vk::test::Tasto(f, Qt::Key_Return);
    ASSERT_EQ(lista(f), "A99/ANCONA/15");
    ASSERT_EQ(vk::test::Fuoco(f), "Btxt(1)");
    vk::test::Tasto(f, Qt::Key_Return);
    ASSERT_EQ(vk::test::Fuoco(f), "Btxt(2)");

    // The pair is sought on the table itself, which no view of the program's
    // connection stands in front of: the table is moved away instead.
    ditta.sql("ALTER TABLE Percentuali RENAME TO PercentualiAltrove");
    vk::test::Scrivi(QStringLiteral("A99"));
    vk::test::Tasto(f, Qt::Key_Return);
    EXPECT_EQ(visti.size(), 1) << messaggi.testi.join("\n").toStdString();
    EXPECT_EQ(f.Btxt(3).text().trimmed(), "ANCONA");
    EXPECT_EQ(f.Btxt(4).text(), "");
    // Leaving the name reads the pair again: asked again, still blank.
    vk::test::Tasto(f, Qt::Key_Return);
    ASSERT_EQ(vk::test::Fuoco(f), "Btxt(4)");
    EXPECT_EQ(visti.size(), 2);
    EXPECT_EQ(f.Btxt(4).text(), "");

    vk::test::Scrivi(QStringLiteral("40"));
    ditta.sql("ALTER TABLE PercentualiAltrove RENAME TO Percentuali");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(f.Btxt(4).text(), "15");
    EXPECT_EQ(valoreSql(stato::archivi.DbTabelle, QStringLiteral("SELECT Percento AS v FROM Percentuali")).toDouble(), 15);

    // Read and shown: IMPOSTA stores the field as it always does.
    f.Btxt(4).setFocus();
    f.Btxt(4).setText(QString());
    vk::test::Scrivi(QStringLiteral("40"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(lista(f), "A99/ANCONA/40");
    EXPECT_EQ(visti.size(), 2) << messaggi.testi.join("\n").toStdString();
    f.unload();
}

namespace {

// The same screen while another program holds "tabdog.mdb" whole (an
// exclusive transaction of its own sqlite3 connection) after the screen has
// read it: every read of the file is asked about, and the stored pairs are
// read whole by a connection of their own before and after.
class AeroportiAltroProgrammaQt : public vk::test::ProvaTenutaQt {
protected:
    void SetUp() override {
        ProvaTenutaQt::SetUp();
        ditta.sql("INSERT INTO AEROPORTI (CODICE, Descrizione, NazIstat) VALUES ('MXP', 'MILANO MALPENSA', '086'), "
                  "('JFK', 'NEW YORK JFK', '400'), ('ORD', 'CHICAGO O HARE', '400')");
        ditta.sql("INSERT INTO Percentuali (Codice1, Codice2, Percento) VALUES ('JFK', 'MXP', 70), ('MXP', 'ORD', 72)");
        stato::ricerca.CodiceRicerca.clear();
        messaggi.attesa = [this](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (!r.title.startsWith(QLatin1String("ERRORE IN APERTURA"))) return std::nullopt;
            return rispondiAtteso(r);
        };
    }
    QString coppie() const {
        return vk::test::RigheIntere(ditta.tabdogPath(), "Percentuali", "Codice1", "JFK") + QLatin1Char('\n') +
               vk::test::RigheIntere(ditta.tabdogPath(), "Percentuali", "Codice1", "MXP");
    }
    static std::string lista(const AggAerop& f) { return vk::test::ListaCoppie(f); }
    static void sostituisci(const QString& testo) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        vk::test::Scrivi(testo);
    }

    vk::test::CompanyFixture ditta;
};

}  // namespace

// MXP, the pair JFK read (70), back to its code; the file held, ORD typed
// and Tab, Cancel; Tab out of the name, Cancel again: the name and the
// percentage of JFK are no longer shown beside ORD. Released, IMPOSTA stores
// nothing over MXP|ORD; with a percentage typed, IMPOSTA reads the pair
// first and shows its 72, and stores nothing.
TEST_F(AeroportiAltroProgrammaQt, ASecondCancelNeverLeavesAnotherPairToBeStoredOverThePairTyped) {
    const QString salvate = coppie();
    ASSERT_EQ(salvate, "JFK|MXP|70.0\nMXP|ORD|72.0");
    AggAerop f;
    vk::test::ApriAttiva(f);
    ASSERT_TRUE(f.isLoaded());
    vk::test::Scrivi(QStringLiteral("MXP"));
    vk::test::Tasto(f, Qt::Key_Return);
    ASSERT_EQ(lista(f), "JFK/NEW YORK JFK/70,ORD/CHICAGO O HARE/72");
    vk::test::Tasto(f, Qt::Key_Return);
    ASSERT_EQ(vk::test::Fuoco(f), "Btxt(2)");
    vk::test::Scrivi(QStringLiteral("JFK"));
    vk::test::Tasto(f, Qt::Key_Tab);
    ASSERT_EQ(vk::test::Fuoco(f), "Btxt(3)");
    ASSERT_EQ(f.Btxt(4).text(), "70");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_EQ(vk::test::Fuoco(f), "Btxt(2)");

    ASSERT_NO_FATAL_FAILURE(tieni(ditta.tabdogPath()));
    sostituisci(QStringLiteral("ORD"));
    vk::test::Tasto(f, Qt::Key_Tab);
    ASSERT_EQ(visti.size(), 1) << messaggi.testi.join("\n").toStdString();
    EXPECT_TRUE(visti[0].contains(QLatin1String("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA"))) << visti[0].toStdString();
    ASSERT_EQ(vk::test::Fuoco(f), "Btxt(3)");
    vk::test::Tasto(f, Qt::Key_Tab);
    ASSERT_EQ(visti.size(), 2) << messaggi.testi.join("\n").toStdString();
    ASSERT_EQ(vk::test::Fuoco(f), "Btxt(4)");
    EXPECT_EQ(f.Btxt(2).text().trimmed(), "ORD");
    EXPECT_EQ(f.Btxt(3).text().trimmed(), "");
    EXPECT_EQ(f.Btxt(4).text().trimmed(), "");

    altro->libera();
    vk::test::Alt(Qt::Key_I);
    EXPECT_EQ(coppie(), salvate);
    f.Btxt(4).setFocus();
    sostituisci(QStringLiteral("70"));
    vk::test::Alt(Qt::Key_I);
    EXPECT_EQ(visti.size(), 2) << messaggi.testi.join("\n").toStdString();
    EXPECT_EQ(f.Btxt(3).text().trimmed(), "CHICAGO O HARE");
    EXPECT_EQ(f.Btxt(4).text(), "72");
    EXPECT_EQ(coppie(), salvate);
    f.unload();
}

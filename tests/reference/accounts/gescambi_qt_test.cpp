// The exchange rates in a real Qt window (offscreen), driven by real keys
// and mouse events: a rate typed into the grid's cell, shown in red once
// changed, and a row dragged to a new place in ordering mode.
#include "reference/accounts/gescambi.h"

#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/ui/qt_backend.h"
#include "tests/data/company_fixture.h"
#include "tests/support/righe_intere.h"
#include "tests/support/tenuta_qt.h"

#include <QDate>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace vk::ui;

namespace {

class GesCambiQt : public ::testing::Test {
protected:
    void SetUp() override {
        installQtBackend();
        ditta.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES "
                  "('400', 'US', 'STATI UNITI', 'USD'), ('720', 'JP', 'GIAPPONE', 'JPY'), ('006', 'GB', 'REGNO UNITO', 'GBP')");
        ditta.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio, CmbNazione) VALUES "
                  "('JPY', 32874, 1, '720'), ('USD', 32874, 2, '400'), ('GBP', 32874, 3, '006')");
        ditta.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('USD', ?, 1.10)",
                  {SerialeDaData(QDate(2024, 3, 20))});
    }
    void TearDown() override {
        setBackend(nullptr);
        vk::setMessageBoxService(nullptr);
        setCommonDialogs(nullptr);
    }
    static QPoint cella(QTableView* t, int riga) {
        return t->visualRect(t->model()->index(riga, GesCambi::Valore)).center();
    }
    // A cell's text and colour as the table draws them.
    static QString testo(QTableView* t, int riga, int colonna) { return t->model()->index(riga, colonna).data().toString(); }
    static QColor colore(QTableView* t, int riga, int colonna) {
        return t->model()->index(riga, colonna).data(Qt::ForegroundRole).value<QBrush>().color();
    }
    static QStringList codici(const GesCambi& f) {
        QStringList c;
        for (const auto& r : f.elenco()) c << r.codice;
        return c;
    }

    vk::test::CompanyFixture ditta;
};

}  // namespace

TEST_F(GesCambiQt, ARateTypedIntoTheCellAndARowDragged) {
    GesCambi f;
    f.load();
    f.show();
    auto* t = qobject_cast<QTableView*>(widgetOf(f.tdbgCambi));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->model()->rowCount(), 4);
    EXPECT_EQ(testo(t, 2, GesCambi::Valore), "1,100000");

    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cella(t, 3));
    EXPECT_EQ(f.tdbgCambi.row(), 3);
    QTest::keyClicks(t, "0.8a5");  // the point types the comma, the letter is dropped
    EXPECT_EQ(testo(t, 3, GesCambi::Valore), "0,85");
    QTest::keyClick(t, Qt::Key_Return);
    EXPECT_EQ(testo(t, 3, GesCambi::Valore), "0,850000");
    EXPECT_EQ(testo(t, 3, GesCambi::Segno), "M");
    EXPECT_EQ(colore(t, 3, GesCambi::Valore), QColor(Qt::red));
    EXPECT_TRUE(widgetOf(f.Conferma)->isEnabled());
    EXPECT_FALSE(widgetOf(f.Ordina)->isEnabled());

    // Dropped: the order, with the row of GBP dragged onto the first row.
    QTest::mouseClick(widgetOf(f.Ripristina), Qt::LeftButton);
    QTest::mouseClick(widgetOf(f.Ordina), Qt::LeftButton);
    EXPECT_EQ(static_cast<QPushButton*>(widgetOf(f.Ordina))->text(), "&SALVA ORDINE");
    QTest::mousePress(t->viewport(), Qt::LeftButton, {}, cella(t, 3));
    QTest::mouseMove(t->viewport(), cella(t, 1));
    QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, cella(t, 1));
    EXPECT_EQ(codici(f), QStringList({"GBP", "JPY", "USD"}));
    EXPECT_EQ(testo(t, 1, GesCambi::Codice), "GBP");
    f.unload();
}

namespace {

// The rates screen while another program holds "tabdog.mdb" whole (an
// exclusive transaction of its own sqlite3 connection) after the screen has
// read it: the boxes whose title begins with the rates table's are
// answered, every other box fails the test.
class GesCambiTenutaQt : public vk::test::ProvaTenutaQt {
protected:
    void SetUp() override {
        ProvaTenutaQt::SetUp();
        ditta.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('400', 'US', 'STATI UNITI', 'USD')");
        ditta.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio, CmbNazione) VALUES ('USD', 32874, 1, '400')");
        ditta.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('USD', ?, 1.168), ('USD', ?, 1.172)",
                  {SerialeDaData(QDate(2026, 11, 2)), SerialeDaData(QDate(2026, 12, 1))});
        messaggi.attesa = [this](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (!r.title.startsWith(QLatin1String("ERRORE IN APERTURA TABELLA CAMBI DOGANALI"))) return std::nullopt;
            EXPECT_TRUE(r.buttons & vk::vbRetryCancel);
            return rispondiAtteso(r);
        };
    }
    QString cambi() const { return vk::test::RigheIntere(ditta.tabdogPath(), "CAMBIDOGANALI", "CmbCodice", "USD"); }

    vk::test::CompanyFixture ditta;
};

}  // namespace

// December's rate shown; the file held, the date taken back a day to
// 30/11/2026: the rates that cannot be read are asked about, and after
// Cancel the grid shows no rate under November's date, never December's;
// Down again with Retry once the other program has let go shows November's
// rate. Nothing is written.
TEST_F(GesCambiTenutaQt, RatesThatCannotBeReadAreAskedAboutNeverLeftFromAnotherDate) {
    const QString salvati = cambi();
    GesCambi f(SerialeDaData(QDate(2026, 12, 1)));
    vk::test::ApriAttiva(f);
    ASSERT_TRUE(f.isLoaded());
    ASSERT_EQ(f.tdbgCambi.textMatrix(1, GesCambi::Valore), "1,172000");
    f.LbData.setFocus();
    QApplication::processEvents();

    ASSERT_NO_FATAL_FAILURE(tieni(ditta.tabdogPath()));
    vk::test::Tasto(f, Qt::Key_Down);
    ASSERT_EQ(f.LbData.value(), QDate(2026, 11, 30));
    ASSERT_EQ(visti.size(), 1) << messaggi.testi.join("\n").toStdString();
    EXPECT_TRUE(visti[0].contains(QLatin1String("cambi non caricati!"))) << visti[0].toStdString();
    EXPECT_TRUE(visti[0].contains(QLatin1String("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA"))) << visti[0].toStdString();
    EXPECT_EQ(f.tdbgCambi.textMatrix(1, GesCambi::Codice), "USD");
    EXPECT_EQ(f.tdbgCambi.textMatrix(1, GesCambi::Valore), "");

    altro->libera();
    EXPECT_EQ(cambi(), salvati);
    ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();
    risposta = vk::vbRetry;
    prima = [this] { altro->libera(); };
    visti.clear();
    vk::test::Tasto(f, Qt::Key_Down);
    ASSERT_EQ(f.LbData.value(), QDate(2026, 11, 29));
    EXPECT_EQ(visti.size(), 1) << messaggi.testi.join("\n").toStdString();
    EXPECT_EQ(f.tdbgCambi.textMatrix(1, GesCambi::Valore), "1,168000");
    f.unload();
    EXPECT_EQ(cambi(), salvati);
}

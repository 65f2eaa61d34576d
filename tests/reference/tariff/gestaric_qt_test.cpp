// The tariff search drawn by Qt (offscreen) and driven by real keys: right
// after a search, CONFERMA and GESTISCI take the highlighted row without a
// move in the grid, and back from the maintenance closed by ACCETTA the keys
// go to the search field.
#include "reference/tariff/gestaric.h"

#include "data/stato_dati.h"
#include "tests/data/company_fixture.h"
#include "tests/support/tasti_qt.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

class GesTaricQt : public vk::test::ProvaTastiQt {
protected:
    void SetUp() override {
        ProvaTastiQt::SetUp();
        ditta.sql("INSERT INTO UNISUPPL (CODICE, Descrizione) VALUES ('', 'NESSUNA'), ('PZ', 'PEZZI')");
        ditta.sql("INSERT INTO TARIC (CODICE, Descrizione, UNISUPPL, IVA, DAZIO, IVAX, DAZIOX, Usata) VALUES "
                  "('0101210000', 'CAVALLI', 'PZ', 10, 0, '10 %', 'ESENTE', 'T'), "
                  "('0101291000', 'DA MACELLO', '', 10, 11.5, '10 %', NULL, 'T')");
        ditta.sql("INSERT INTO TARICDES (CODICE, progr, Descrizione) VALUES ('01', 1, 'ANIMALI VIVI'), ('0101', 1, 'CAVALLI')");
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        stato::esiti.RecTaric = TipoRecTaric{};
    }
    // The form shown, a code typed and Enter pressed: the search has run.
    static void cercaDigitando(GesTaric& f, const QString& codice) {
        vk::test::ApriAttiva(f);
        ASSERT_EQ(vk::test::Fuoco(f), "CodTab");
        vk::test::Scrivi(codice);
        vk::test::Tasto(f, Qt::Key_Return);
        ASSERT_EQ(f.GridRic.rows(), 3);
    }
    static void alt(Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k, Qt::AltModifier);
        QApplication::processEvents();
    }
    vk::test::CompanyFixture ditta;
};

}  // namespace

TEST_F(GesTaricQt, ConfermaRightAfterASearchTakesTheHighlightedRow) {
    GesTaric f;
    cercaDigitando(f, QStringLiteral("0101"));
    alt(Qt::Key_C);
    EXPECT_EQ(stato::esiti.RecTaric.CODICE.testo().toStdString(), "0101210000");
    EXPECT_FALSE(f.isLoaded());
}

TEST_F(GesTaricQt, GestisciRightAfterASearchAndBackFromAccettaTheFocusIsOnTheField) {
    GesTaric f;
    cercaDigitando(f, QStringLiteral("0101"));
    // The maintenance, once it shows, is closed by ACCETTA from the keyboard.
    QString manutenzione;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == windowOf(f) || !QApplication::focusWidget() || QApplication::focusWidget()->window() != w) return;
        timer.stop();
        manutenzione = w->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    });
    timer.start(20);
    alt(Qt::Key_G);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(manutenzione.toStdString(), "AggTaric");
    EXPECT_EQ(stato::esiti.RecTaric.CODICE.testo().toStdString(), "0101210000");
    EXPECT_TRUE(stato::esiti.TaricCambiata);
    ASSERT_TRUE(f.isLoaded());
    QApplication::processEvents();
    EXPECT_EQ(vk::test::Fuoco(f), "CodTab");
    EXPECT_EQ(QApplication::focusWidget(), widgetOf(f.CodTab));
    // The keys reach the field: a new code typed searches again.
    vk::test::Scrivi(QStringLiteral("0101291"));
    EXPECT_EQ(f.CodTab.text().toStdString(), "0101291");
    f.unload();
}

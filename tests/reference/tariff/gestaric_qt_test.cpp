// The tariff search drawn by Qt (offscreen) and driven by real keys: right
// after a search, CONFERMA and GESTISCI take the highlighted row without a
// move in the grid, and back from the maintenance closed by ACCETTA the keys
// go to the search field.
#include "reference/tariff/gestaric.h"

#include "data/stato_dati.h"
#include "tests/data/company_fixture.h"
#include "tests/support/tasti_qt.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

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

// At the form's smallest size the description column is narrow: two codes
// whose descriptions share their opening words still read apart, the whole
// description shows as the cell's tooltip, and the code and the unit's
// heading show whole.
TEST_F(GesTaricQt, RowsWithSharedOpeningWordsReadApartAndHeadingsShowWhole) {
    ditta.sql("INSERT INTO TARIC (CODICE, Descrizione, UNISUPPL, IVA, DAZIO, IVAX, DAZIOX, Usata) VALUES "
              "('0302110010', 'TROTE', 'PZ', 10, 8, '10 %', '8 %', 'T'), "
              "('0302110020', 'TROTE', 'PZ', 10, 8, '10 %', '8 %', 'T')");
    ditta.sql("INSERT INTO TARICDES (CODICE, progr, Descrizione) VALUES "
              "('03', 1, 'PESCI E CROSTACEI, MOLLUSCHI E ALTRI INVERTEBRATI ACQUATICI'), "
              "('030211', 1, 'TROTE (SALMO TRUTTA, ONCORHYNCHUS MYKISS, CLARKI, AGUABONITA, GILAE)'), "
              "('0302110010', 1, 'DELLA SPECIE ONCORHYNCHUS APACHE O CHRYSOGASTER'), "
              "('0302110020', 1, 'DELLA SPECIE ONCORHYNCHUS MYKISS, CON TESTA E BRANCHIE')");
    GesTaric f;
    cercaDigitando(f, QStringLiteral("030211"));
    auto* t = qobject_cast<QTableView*>(widgetOf(f.GridRic));
    ASSERT_NE(t, nullptr);
    QApplication::processEvents();
    const int margine = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    const auto mostrato = [&](int riga, int colonna) {
        const QString testo = t->model()->index(riga, colonna).data().toString();
        return t->fontMetrics().elidedText(testo, t->textElideMode(), t->columnWidth(colonna) - margine);
    };
    EXPECT_EQ(mostrato(0, 4).toStdString(), "UNITA' SUPPL.");
    EXPECT_EQ(mostrato(1, 0).toStdString(), "03021100 10");
    EXPECT_EQ(mostrato(2, 0).toStdString(), "03021100 20");
    const QString completa = t->model()->index(1, 1).data().toString();
    ASSERT_GT(t->fontMetrics().horizontalAdvance(completa) + margine, t->columnWidth(1));  // the cell cuts it
    EXPECT_NE(mostrato(1, 1), mostrato(2, 1));
    EXPECT_EQ(t->model()->index(1, 1).data(Qt::ToolTipRole).toString(), completa);
    EXPECT_FALSE(t->model()->index(1, 2).data(Qt::ToolTipRole).isValid());  // "10 %" shows whole
    // The form still fits the columns: the description takes what is left.
    int larghezza = 0;
    for (int c = 0; c < f.GridRic.cols(); ++c) larghezza += t->columnWidth(c);
    EXPECT_LE(larghezza, t->viewport()->width());
    f.unload();
}

// A long list walked with the keys: the current row shows selected as a
// whole, and the headings stay above the rows however far they scroll; a
// click on a row takes that row.
TEST_F(GesTaricQt, TheCurrentRowShowsWholeAndTheHeadingsStayInViewAsTheRowsScroll) {
    for (int i = 0; i < 60; ++i)
        ditta.sql("INSERT INTO TARIC (CODICE, Descrizione, UNISUPPL, IVA, DAZIO, IVAX, DAZIOX, Usata) "
                  "VALUES (?, 'ASINI', '', 10, 0, '10 %', NULL, 'T')",
                  {QStringLiteral("01013000%1").arg(i, 2, 10, QLatin1Char('0'))});
    GesTaric f;
    vk::test::ApriAttiva(f);
    vk::test::Scrivi(QStringLiteral("010130"));
    vk::test::Tasto(f, Qt::Key_Return);
    ASSERT_EQ(f.GridRic.rows(), 61);
    alt(Qt::Key_X);
    auto* t = qobject_cast<QTableView*>(widgetOf(f.GridRic));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), t);
    const auto evidenziate = [t] {
        std::map<int, int> righe;
        for (const QModelIndex& i : t->selectionModel()->selectedIndexes()) ++righe[i.row()];
        return righe;
    };
    const int colonne = f.GridRic.cols();
    EXPECT_EQ(evidenziate(), (std::map<int, int>{{1, colonne}}));
    const QHeaderView* intestazioni = t->horizontalHeader();
    const auto intestazioniInVista = [&] {
        if (intestazioni->isHidden()) return false;
        const QRect sopra = intestazioni->geometry();
        if (sopra.bottom() >= t->viewport()->geometry().top()) return false;
        for (int c = 0; c < colonne; ++c)
            if (t->model()->headerData(c, Qt::Horizontal).toString() != f.GridRic.textMatrix(0, c)) return false;
        return true;
    };
    EXPECT_TRUE(intestazioniInVista());
    EXPECT_EQ(t->model()->headerData(0, Qt::Horizontal).toString(), f.GridRic.textMatrix(0, 0));

    for (int i = 0; i < 50; ++i) vk::test::Tasto(f, Qt::Key_Down);
    EXPECT_EQ(f.GridRic.row(), 51);
    EXPECT_GT(t->verticalScrollBar()->value(), 0);
    EXPECT_EQ(evidenziate(), (std::map<int, int>{{51, colonne}}));
    EXPECT_TRUE(intestazioniInVista());
    // The row drawn first under the headings is a row of the list, not the headings.
    EXPECT_GT(t->rowAt(0), 1);

    const int cliccata = t->rowAt(t->viewport()->height() / 2);
    ASSERT_GT(cliccata, 1);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(cliccata, 1)).center());
    QApplication::processEvents();
    EXPECT_EQ(f.GridRic.row(), cliccata);
    EXPECT_EQ(evidenziate(), (std::map<int, int>{{cliccata, colonne}}));
    alt(Qt::Key_C);
    EXPECT_EQ(stato::esiti.RecTaric.CODICE.testo(), f.GridRic.textMatrix(cliccata, 0).remove(QLatin1Char(' ')));
}

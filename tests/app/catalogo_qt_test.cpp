// The catalogue of a large company drawn by Qt (offscreen) with real keys:
// the list knows every model but reads only the pages it draws and those
// the keys move to, keeps the order of a sorted list across its pages, is
// filtered by code and by name as typed, and Enter on a row far down opens
// that row.
#include "app/startup.h"
#include "tests/app/ditta_fixture.h"
#include "tests/support/tasti_qt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using vk::test::DittaProva;

namespace {

constexpr int kModelli = 20000;

// Codes M00000 on, named in the reverse order, so that by name the list runs backwards.
void catalogoLungo(const DittaProva& ditta) {
    ditta.sql(QStringLiteral("INSERT INTO TabellaModelli (DicImEx, DicCodice, DicNome, DicBolla, DicDistinta, DicUtenteCod, DicAWB) "
                             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "SELECT 'I', printf('M%05d', i), printf('nome %05d', %1 - i), i, 0, 0, 'N' FROM n")
                  .arg(kModelli - 1));
    ditta.sql(QStringLiteral("INSERT INTO TabellaModelli (DicImEx, DicCodice, DicNome) VALUES ('E', 'M00001X', 'EXPORT')"));
    // A model with no name: listed by code, never by name.
    ditta.sql(QStringLiteral("INSERT INTO TabellaModelli (DicImEx, DicCodice, DicNome) VALUES ('I', 'ZNULL', NULL)"));
}

int pagineLette(const Startup& f) {
    const auto* righe = dynamic_cast<const vk::ui::PagedRows*>(f.Lista.source());
    return righe ? righe->pagesRead() : -1;
}

class CatalogoQt : public vk::test::ProvaTastiQt {};

}  // namespace

TEST_F(CatalogoQt, ALongCatalogueIsScrolledFilteredAndOpenedReadingOnlyTheRowsShown) {
    DittaProva ditta;
    catalogoLungo(ditta);
    Startup& f = ditta.avvia();
    vk::test::ApriAttiva(f);
    auto* vista = qobject_cast<QAbstractItemView*>(vk::ui::widgetOf(f.Lista));
    ASSERT_NE(vista, nullptr);
    vista->repaint();
    // The window opens on the first page; once drawn, the list grows to every model.
    for (int i = 0; i < 400 && f.Lista.listCount() != kModelli + 1; ++i) QTest::qWait(5);
    EXPECT_EQ(f.Lista.listCount(), kModelli + 1);
    EXPECT_EQ(vista->model()->rowCount(), kModelli + 1);
    EXPECT_LE(pagineLette(f), 1);
    EXPECT_TRUE(f.Lista.list(0).startsWith("M00000               nome 19999"));

    // A click into the list, to its end and back a page: rows far down, in order.
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(vista->model()->index(2, 0)).center());
    QApplication::processEvents();
    ASSERT_EQ(vk::test::Fuoco(f), "Lista");
    EXPECT_EQ(f.Lista.listIndex(), 2);
    vk::test::Tasto(f, Qt::Key_End);
    vista->repaint();
    EXPECT_EQ(f.Lista.listIndex(), kModelli);
    EXPECT_TRUE(f.Lista.list(kModelli).startsWith("ZNULL "));
    EXPECT_TRUE(f.Lista.list(kModelli - 1).startsWith("M19999 "));
    vk::test::Tasto(f, Qt::Key_PageUp);
    vk::test::Tasto(f, Qt::Key_Up);
    vista->repaint();
    const int scelta = f.Lista.listIndex();
    EXPECT_LT(scelta, kModelli - 2);
    for (int i = scelta - 130; i < scelta + 2; ++i)  // across a page's edge
        ASSERT_LT(QString::compare(f.Lista.list(i), f.Lista.list(i + 1), Qt::CaseInsensitive), 0) << i;
    EXPECT_LE(pagineLette(f), 5);
    const QString codice = f.Lista.list(scelta).left(20).trimmed();

    // Enter opens that row.
    vk::test::Tasto(f, Qt::Key_Return);
    EXPECT_EQ(f.pagina(), 2);
    EXPECT_EQ(f.DicKod.text().trimmed(), codice);
    QTest::mouseClick(vk::ui::widgetOf(f.cmdRicerca), Qt::LeftButton);  // back to the list, every model by code
    QApplication::processEvents();
    ASSERT_EQ(f.pagina(), 1);
    EXPECT_EQ(f.Lista.listCount(), kModelli + 1);

    // Typed code: the search answered as typed, the button from the count.
    vk::test::Scrivi("m0001");
    EXPECT_EQ(f.CodTab.text(), "M0001");
    EXPECT_EQ(f.Lista.listCount(), 10);
    EXPECT_TRUE(f.Lista.list(9).startsWith("M00019 "));
    EXPECT_EQ(f.cmdScegli.caption(), "&SELEZIONA");
    vk::test::Scrivi("2");
    EXPECT_EQ(f.Lista.listCount(), 1);
    EXPECT_EQ(f.cmdScegli.caption(), "&MODIFICA");

    // An empty code box turns to the names: the list by name, backwards by code.
    for (int i = 0; i < 6; ++i) vk::test::Tasto(f, Qt::Key_Backspace);
    EXPECT_EQ(f.Lista.listCount(), kModelli + 1);
    vk::test::Tasto(f, Qt::Key_Return);  // Enter leaves the box
    ASSERT_TRUE(f.DescTab.visible());
    EXPECT_EQ(vk::test::Fuoco(f), "DescTab");
    EXPECT_EQ(f.Lista.listCount(), kModelli);
    EXPECT_TRUE(f.Lista.list(0).startsWith("nome 00000                     M19999"));
    vk::test::Scrivi("nome 1999");
    EXPECT_EQ(f.Lista.listCount(), 10);
    EXPECT_TRUE(f.Lista.list(0).startsWith("NOME 19990") || f.Lista.list(0).startsWith("nome 19990"));
    f.unload();
}

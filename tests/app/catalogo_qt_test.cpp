// The catalogue of a large company drawn by Qt (offscreen) with real keys:
// the list knows every model but reads only the pages it draws and those
// the keys move to, keeps the order of a sorted list across its pages, is
// filtered by code and by name as typed, and Enter on a row far down opens
// that row; a model's page whose CONFERMA cannot save keeps what was typed,
// and a model that cannot be read is never opened as a new one.
#include "app/startup.h"
#include "tests/app/ditta_fixture.h"
#include "tests/support/altro_programma.h"
#include "tests/support/riprova_lettura.h"
#include "tests/support/righe_intere.h"
#include "tests/support/tasti_qt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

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

// A model's page, its description typed with the keys, CONFERMA while
// another program holds the models' file (after the catalogue has read it):
// the failed save is told once, the page stays with what was typed and the
// row is as it was; once the program lets go, CONFERMA saves what was typed.
TEST_F(CatalogoQt, AConfermaThatCannotSaveKeepsThePageAsTyped) {
    DittaProva ditta;
    ditta.modello("AB", "PRIMO");
    Startup& f = ditta.avvia();
    vk::test::ApriAttiva(f);
    vk::test::AttesaBreve attesa(200);
    const auto riga = [&ditta] {
        return ditta.valore("SELECT DicImEx || '|' || DicCodice || '|' || DicNome || '|' || DicBolla || '|' || DicDistinta || '|' || "
                            "ifnull(DicAutorizzazione, '') || '|' || DicAWB FROM TabellaModelli").toString();
    };
    const QString prima = riga();
    sqlite3* altro = nullptr;
    ASSERT_EQ(sqlite3_open_v2(ditta.dogana().toUtf8().constData(), &altro, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    for (const char* tieni : {"BEGIN IMMEDIATE; UPDATE TabellaModelli SET DicNome = DicNome", "BEGIN EXCLUSIVE"}) {
        SCOPED_TRACE(tieni);
        vk::test::Scrivi("AB");
        vk::test::Tasto(f, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);  // MODIFICA
        QApplication::processEvents();
        ASSERT_EQ(f.pagina(), 2);
        ASSERT_EQ(vk::test::Fuoco(f), "txt(1)");
        vk::test::Scrivi("SECONDO");
        ASSERT_EQ(f.txt1.text().trimmed(), "SECONDO");
        ASSERT_EQ(sqlite3_exec(altro, tieni, nullptr, nullptr, nullptr), SQLITE_OK);
        QStringList detti;
        messaggi.attesa = [&detti](const vk::MessageBoxRequest& r) -> std::optional<int> {
            detti << r.title + " | " + r.text;
            return vk::vbOK;
        };
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);  // CONFERMA
        QApplication::processEvents();
        sqlite3_exec(altro, "ROLLBACK", nullptr, nullptr, nullptr);
        ASSERT_EQ(detti.size(), 1) << detti.join("\n").toStdString();
        EXPECT_TRUE(detti.front().startsWith("VORKAN: ERRORE UPDATE | L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA")) << detti.front().toStdString();
        EXPECT_EQ(f.pagina(), 2);
        EXPECT_EQ(f.txt1.text().trimmed(), "SECONDO");
        EXPECT_EQ(riga(), prima);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_EQ(detti.size(), 1) << detti.join("\n").toStdString();
        EXPECT_EQ(f.pagina(), 1);
        EXPECT_EQ(riga(), QString(prima).replace("PRIMO", "SECONDO"));
        messaggi.attesa = nullptr;
        ditta.sql("UPDATE TabellaModelli SET DicNome = 'PRIMO'");
        f.CodTab.setText(QString());
        f.CodTab.setFocus();
        QApplication::processEvents();
    }
    sqlite3_close(altro);
    f.unload();
}

// MODIFICA on an existing model while another program holds the models'
// file (after the catalogue has listed it): Retry or Cancel, never an OK box
// and the page of the model blank as a new one; Cancel leaves the list as
// it was, Retry once the program lets go opens the model with its fields
// and ELIMINA. The row is read whole before and after, and is never written.
TEST_F(CatalogoQt, MODIFICAOfAModelThatCannotBeReadNeverOpensItAsNew) {
    DittaProva ditta;
    ditta.modello("IMP01", "IMPORT UNO", 12, 13);
    Startup& f = ditta.avvia();
    vk::test::ApriAttiva(f);
    vk::test::AttesaBreve attesa(200);
    const auto riga = [&ditta] { return vk::test::RigheIntere(ditta.dogana(), "TabellaModelli", "DicCodice", "IMP01"); };
    const QString prima = riga();
    ASSERT_TRUE(prima.startsWith("I|IMP01|IMPORT UNO|")) << prima.toStdString();
    vk::test::Scrivi("IMP01");
    vk::test::Tasto(f, Qt::Key_Return);
    ASSERT_EQ(f.cmdScegli.caption(), "&MODIFICA");
    vk::test::AltroProgramma altro(ditta.dogana(), QString());
    ASSERT_TRUE(altro.blocca()) << altro.errore().toStdString();

    vk::test::RiprovaLettura operatore({QStringLiteral("ERRORE IN APERTURA TABELLA MODELLI")});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
    QApplication::processEvents();
    ASSERT_EQ(operatore.titoli.size(), 1);
    EXPECT_TRUE(operatore.testi[0].contains("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA")) << operatore.testi[0].toStdString();
    EXPECT_EQ(f.pagina(), 1);
    EXPECT_EQ(f.CodTab.text().trimmed(), "IMP01");
    EXPECT_EQ(f.cmdScegli.caption(), "&MODIFICA");
    EXPECT_TRUE(f.cmdScegli.visible());

    operatore.risposta = vk::vbRetry;
    operatore.prima = [&altro] { altro.libera(); };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(operatore.titoli.size(), 2);
    ASSERT_EQ(f.pagina(), 2);
    EXPECT_EQ(f.DicKod.text().trimmed(), "IMP01");
    EXPECT_EQ(f.txt1.text().trimmed(), "IMPORT UNO");
    EXPECT_TRUE(f.cmdElimina.visible());
    QTest::mouseClick(vk::ui::widgetOf(f.cmdRicerca), Qt::LeftButton);  // back to the list, nothing saved
    QApplication::processEvents();
    EXPECT_EQ(riga(), prima);
    f.unload();
}

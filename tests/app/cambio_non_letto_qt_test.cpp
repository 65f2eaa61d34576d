// An amount typed on the article form drawn by Qt (offscreen), with real
// keys, while another program holds the customs tables ("tabdog.mdb") that
// the article was read from: on the demo company, from the catalogue through
// the header to ARTICOLI, a new currency and its amount, then << TESTATA.
// The stored declaration is read whole by a connection of its own, before
// and after the release, and the header's CONFERMA runs once the tables are
// free.
#include "app/startup.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "editor/articles/campi_corpo.h"
#include "editor/articles/fimcorpo.h"
#include "platform/db/workspace.h"
#include "tests/support/righe_intere.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tenuta_qt.h"
#include "tests/support/tabelle_chiuse.h"
#include "tools/demo/demo_company.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vk::ui;
using CC = CampoCorpo;

namespace {

const QString kTabella = QStringLiteral("ERRORE IN APERTURA TABELLA ");

class CambioNonLettoQt : public vk::test::ProvaTenutaQt {
protected:
    void SetUp() override {
        ProvaTenutaQt::SetUp();
        QString errore;
        ASSERT_TRUE(creaAziendaDemo(cartella.path(), &errore)) << errore.toStdString();
        percorsi = percorsiAziendaDemo(cartella.path());
        // The tables' Retry-or-Cancel boxes, answered `risposta` (Cancel).
        messaggi.attesa = [this](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (!r.title.startsWith(kTabella)) return std::nullopt;
            EXPECT_EQ(r.buttons, int(vk::vbRetryCancel)) << r.title.toStdString();
            return rispondiAtteso(r);
        };
    }
    void TearDown() override {
        altro.reset();
        ChiudiFimCorpo();
        if (finestra && finestra->isLoaded()) finestra->unload();
        finestra.reset();
        vk::test::ChiudiTabelleCondivise();
        vk::db::Workspace::defaultWorkspace().closeAll();
        stato::azzera();
        ProvaTenutaQt::TearDown();
    }

    // The declaration's stored articles and tax rows, every column.
    QString dichiarazione() const {
        return vk::test::RigheIntere(percorsi.dogana, "ModelloArticoli", "BolBaseRif", "1") + '\n' +
               vk::test::RigheIntere(percorsi.dogana, "ModelloTributi", "BolBaseRif", "1");
    }
    // The first row of a query on "dogana.mdb", its columns joined by "|".
    QString leggi(const char* sql) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(percorsi.dogana.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        QStringList c;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                c << (sqlite3_column_type(st, i) == SQLITE_NULL
                          ? QStringLiteral("NULL")
                          : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
        else
            c << QStringLiteral("<%1>").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return c.join(QLatin1Char('|'));
    }
    // The tables asked about since the last call.
    QStringList tabelleChieste() {
        QStringList t;
        for (const QString& v : visti) t << v.section(QStringLiteral(" | "), 0, 0).mid(kTabella.size());
        visti.clear();
        return t;
    }

    vk::test::TempFolder cartella;
    PercorsiDemo percorsi;
    std::unique_ptr<Startup> finestra;
};

// The field's whole text replaced with real keys, then Tab.
void digita(FimCorpo& f, int campo, const QString& testo) {
    EXPECT_EQ(vk::test::Fuoco(f), vk::test::Campo(campo));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    vk::test::Tasto(f, Qt::Key_Delete);
    vk::test::Scrivi(testo);
    vk::test::Tasto(f, Qt::Key_Tab);
}

// The form in front once it is the active window.
void attendiAttiva(Form& f) {
    for (int i = 0; i < 500 && !(windowOf(f) && windowOf(f)->isActiveWindow()); ++i) QTest::qWait(10);
    QApplication::processEvents();
}

}  // namespace

// Article 1 of the demo's declaration 1, the tables held once it is read:
// "US" and Tab in the currency of "Aggiunte", Cancel; 1000 and Tab in its
// amount, Cancel; << TESTATA, Cancel. Before, TESTATA stored the article
// with the dollars beside a rate of 0 (read as "no rate": the value and the
// bases left them out) and the header's CONFERMA passed it without a word.
// Now the valuation does not run on a rate it could not read, and TESTATA
// keeps nothing while one is missing: the form stays on the currency, the
// declaration as stored. Once the tables are free, TESTATA values the
// dollars at their rate and keeps them, and CONFERMA passes.
TEST_F(CambioNonLettoQt, AnAmountWhoseRateCannotBeReadIsNeverStoredBesideARateOfZero) {
    const QString prima = dichiarazione();
    const char* aggiunte = "SELECT BolANAggMon, BolANAggImp, BolANAggCmb, Bol46ValoreStatistico FROM ModelloArticoli "
                           "WHERE BolBaseRif = 1 AND Bol32Articolo = 1";
    ASSERT_EQ(leggi(aggiunte), "NULL|NULL|1.0|50121.78");

    finestra = std::make_unique<Startup>(QStringLiteral("I ") + percorsi.fileIni);
    finestra->show();
    vk::test::ApriAttiva(*finestra);
    vk::test::Scrivi("IMP01");
    vk::test::Alt(Qt::Key_M);  // MODIFICA
    ASSERT_EQ(finestra->pagina(), 2);
    finestra->campo(2).setFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    vk::test::Tasto(*finestra, Qt::Key_Delete);
    vk::test::Scrivi("1");

    QString dopoTestata, fuocoDopoTestata;
    QStringList chiesteAlTesto, chiesteAllImporto, chiesteDaTestata;
    bool articoli = false, testata = false;
    const vk::test::AlComparire corpo({"FimCorpo"}, [&](Form& f) {
        if (articoli) return;
        articoli = true;
        auto& c = static_cast<FimCorpo&>(f);
        c.txt(CC::MonetaAggiunte).setFocus();
        QApplication::processEvents();
        tieni(percorsi.tabdog);
        if (HasFatalFailure()) {
            c.unload();
            return;
        }
        digita(c, CC::MonetaAggiunte, "US");
        chiesteAlTesto = tabelleChieste();
        digita(c, CC::ImportoAggiunte, "1000");
        chiesteAllImporto = tabelleChieste();
        vk::test::Alt(Qt::Key_T);  // << TESTATA
        chiesteDaTestata = tabelleChieste();
        dopoTestata = dichiarazione();
        fuocoDopoTestata = QString::fromStdString(vk::test::Fuoco(c));
        // Released: the same key, every table read.
        altro->libera();
        if (c.isVisible()) vk::test::Alt(Qt::Key_T);
        // A form that stayed would keep the test waiting.
        if (c.isVisible()) {
            ADD_FAILURE() << "the article form stayed after << TESTATA";
            c.unload();
        }
    });
    const vk::test::AlComparire testa({"FimTesta"}, [&](Form& f) {
        if (testata) return;
        testata = true;
        vk::test::Alt(Qt::Key_A);  // ARTICOLI: the article form runs its own loop
        attendiAttiva(f);
        vk::test::Alt(Qt::Key_C);  // CONFERMA
        if (f.isLoaded()) {
            ADD_FAILURE() << "the header's CONFERMA did not pass";
            f.unload();
        }
    });
    vk::test::Alt(Qt::Key_B);  // BOLLA: the header runs its own loop
    ASSERT_TRUE(articoli);

    // Each key's boxes: the rates, and box 36's wording that the article's
    // copy into its record reads.
    EXPECT_EQ(chiesteAlTesto.join(' ').toStdString(), "NAZIONI");
    EXPECT_EQ(chiesteAllImporto.join(' ').toStdString(), "PREFERENZE NAZIONI");
    EXPECT_EQ(chiesteDaTestata.join(' ').toStdString(), "PREFERENZE PREFERENZE NAZIONI");
    EXPECT_EQ(dopoTestata.toStdString(), prima.toStdString());
    EXPECT_EQ(fuocoDopoTestata.toStdString(), vk::test::Campo(CC::MonetaAggiunte));

    // After the release and CONFERMA: the dollars at the rate of the
    // declaration's date, counted in the statistical value; no amount of
    // the declaration beside a rate of 0.
    EXPECT_TRUE(testata);
    const QStringList dopo = leggi(aggiunte).split('|');
    ASSERT_EQ(dopo.size(), 4);
    EXPECT_EQ(dopo[0].toStdString(), "US");
    EXPECT_EQ(dopo[1].toStdString(), "1000.0");
    EXPECT_GT(dopo[2].toDouble(), 0) << dopo.join('|').toStdString();
    EXPECT_NEAR(dopo[3].toDouble(), 50121.78 + 1000 / dopo[2].toDouble(), 0.01) << dopo.join('|').toStdString();
    EXPECT_EQ(leggi("SELECT COUNT(*) FROM ModelloArticoli WHERE BolBaseRif = 1 AND ("
                    "(BolANFatImp <> 0 AND IFNULL(BolANFatCmb, 0) = 0) OR (BolANExtImp <> 0 AND IFNULL(BolANExtCmb, 0) = 0) OR "
                    "(BolANItaImp <> 0 AND IFNULL(BolANItaCmb, 0) = 0) OR (BolANCeeImp <> 0 AND IFNULL(BolANCeeCmb, 0) = 0) OR "
                    "(BolANAggImp <> 0 AND IFNULL(BolANAggCmb, 0) = 0) OR (BolANDetImp <> 0 AND IFNULL(BolANDetCmb, 0) = 0) OR "
                    "(BolANRapImp <> 0 AND IFNULL(BolANRapCmb, 0) = 0))")
                  .toStdString(),
              "0");
    EXPECT_EQ(tabelleChieste().join(' ').toStdString(), "");
}

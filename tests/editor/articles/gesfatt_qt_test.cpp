// The invoice value pop-up drawn by Qt (offscreen) and driven by real keys
// after its own look-up: F4 on the currency opens the country look-up, and
// once it has gone Enter moves on and checks the currency; CONFERMA never
// stores a currency that no check has seen.
#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "editor/articles/gesfatt.h"
#include "tests/data/company_fixture.h"
#include "tests/support/tasti_qt.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

class FatturaQt : public vk::test::ProvaTastiQt {
protected:
    void SetUp() override {
        ProvaTastiQt::SetUp();
        stato::modello.RecArticolo = TipoRecArticolo{};
        stato::modello.RecTestata = TipoRecTestata{};
        stato::modello.RecTestata.Bol22MonetaFatturato = "EU";
        stato::modello.DataAccettazioneScelta = SerialeDaData(QDate(2026, 3, 10));
        ditta.sql("INSERT INTO NAZIONI (CODICE, Descrizione, CodiceISO, ValutaCod) VALUES "
                  "('400', 'STATI UNITI', 'US', 'USD'), ('401', 'NESSUN CAMBIO', 'ZZ', 'ZZZ')");
        ditta.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('USD', ?, 1.25)",
                  {SerialeDaData(QDate(2026, 3, 1))});
    }
    // Once the look-up is up, its code is typed and CONFERMA pressed by its letter.
    static void sceltaNellaRicerca(const QString& codice) {
        static std::function<void()> scegli;
        scegli = [codice] {
            Form* f = activeForm();
            if (!f || f->name() != QLatin1String("GesTab") || !windowOf(*f) || !windowOf(*f)->isVisible())
                return QTimer::singleShot(10, scegli);
            QWidget* casella = widgetOf(*f->control(QStringLiteral("CodTab")));
            QTest::keyClick(casella, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(casella, codice);
            QApplication::processEvents();
            QTest::keyClick(casella, Qt::Key_C, Qt::AltModifier);
        };
        QTimer::singleShot(0, scegli);
    }
    static std::string fuoco(const Form& f) { return vk::test::Fuoco(f); }
    // The article's invoice as the pop-up finds it.
    static RigaValore& fattura(const char* moneta, double importo, double cambio) {
        auto& riga = stato::modello.RecArticolo.RigheValore[0];
        riga.Moneta = moneta;
        riga.Importo = importo;
        riga.Cambio = cambio;
        return riga;
    }
    vk::test::CompanyFixture ditta;
};

TEST_F(FatturaQt, AfterTheLookUpEnterMovesOnAndChecksTheCurrency) {
    GesFatt f;
    vk::test::ApriAttiva(f);
    ASSERT_EQ(fuoco(f), "Ftxt(1)");
    sceltaNellaRicerca("400");
    vk::test::Tasto(f, Qt::Key_F4);
    ASSERT_EQ(activeForm(), &f);
    EXPECT_EQ(f.Ftxt[1]->text(), "400");
    EXPECT_EQ(QApplication::focusWidget(), widgetOf(*f.Ftxt[1]));
    // Enter leaves the currency: checked, it becomes the country's code and brings its rate.
    vk::test::Tasto(f, Qt::Key_Return);
    EXPECT_EQ(fuoco(f), "Ftxt(2)");
    EXPECT_EQ(f.Ftxt[1]->text(), "US");
    EXPECT_EQ(f.Ftxt[4]->text(), "1,250000");
    vk::test::Scrivi("500000");
    vk::test::Tasto(f, Qt::Key_Down);
    EXPECT_EQ(fuoco(f), "Ftxt(3)");
    EXPECT_EQ(f.ValStat.text(), "400000,00");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_FALSE(f.isLoaded());
    const auto& a = stato::modello.RecArticolo;
    EXPECT_EQ(a.RigheValore[0].Moneta, "US ");
    EXPECT_DOUBLE_EQ(a.RigheValore[0].Cambio, 1.25);
    EXPECT_DOUBLE_EQ(a.Bol42PrezzoArticolo.value_or(0), 400000);
}

// A currency brought by the look-up that has no rate is refused when
// CONFERMA comes straight after: nothing is stored and the pop-up stays on it.
TEST_F(FatturaQt, ConfermaChecksTheCurrencyTheLookUpBrought) {
    const RigaValore& riga = fattura("EU", 500, 1);
    GesFatt f;
    vk::test::ApriAttiva(f);
    sceltaNellaRicerca("401");
    vk::test::Tasto(f, Qt::Key_F4);
    ASSERT_EQ(activeForm(), &f);
    EXPECT_EQ(f.Ftxt[1]->text(), "401");
    QStringList errori;
    messaggi.attesa = [&errori](const vk::MessageBoxRequest& r) -> std::optional<int> {
        errori << r.title + " | " + r.text;
        return vk::vbOK;
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(errori, QStringList({"VORKAN - ERRORE N. 1 | MONETA FATTURA ERRATA"}));
    ASSERT_TRUE(f.isLoaded());
    EXPECT_EQ(fuoco(f), "Ftxt(1)");
    EXPECT_EQ(riga.Moneta, "EU");
    EXPECT_DOUBLE_EQ(riga.Importo, 500);
    f.unload();
}

// A new model has no acceptance date yet: the currency typed takes today's
// rate, as the article's own currency fields do, and is not refused.
TEST_F(FatturaQt, InANewModelTheCurrencyTakesTodaysRate) {
    stato::modello.DataAccettazioneScelta = 0;
    GesFatt f;
    vk::test::ApriAttiva(f);
    EXPECT_EQ(f.LbData.caption(), QDate::currentDate().toString("(dd/MM/yyyy)"));
    vk::test::Scrivi("us");
    vk::test::Tasto(f, Qt::Key_Return);
    EXPECT_EQ(fuoco(f), "Ftxt(2)");
    EXPECT_EQ(f.Ftxt[1]->text(), "US");
    EXPECT_EQ(f.Ftxt[4]->text(), "1,250000");
    f.unload();
}

// USCITA leaves without checking the field being left and writes nothing
// more: a currency typed over with "0" is not refused when F2 (which
// presses USCITA) or USCITA's own letter leaves the pop-up.
TEST_F(FatturaQt, UscitaByF2OrItsLetterLeavesWithoutCheckingTheCurrency) {
    const struct {
        const char* nome;
        Qt::Key tasto;
        Qt::KeyboardModifiers modificatori;
    } casi[] = {{"F2", Qt::Key_F2, Qt::NoModifier}, {"Alt+U", Qt::Key_U, Qt::AltModifier}};
    for (const auto& k : casi) {
        SCOPED_TRACE(k.nome);
        const RigaValore& riga = fattura("US ", 500, 1.25);
        GesFatt f;
        vk::test::ApriAttiva(f);
        ASSERT_EQ(fuoco(f), "Ftxt(1)");
        vk::test::Scrivi("0");
        ASSERT_EQ(f.Ftxt[1]->text(), "0");
        QTest::keyClick(QApplication::focusWidget(), k.tasto, k.modificatori);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(riga.Moneta, "US ");
        EXPECT_DOUBLE_EQ(riga.Importo, 500);
        EXPECT_DOUBLE_EQ(riga.Cambio, 1.25);
        if (f.isLoaded()) f.unload();
    }
}

}  // namespace

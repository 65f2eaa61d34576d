// The tariff codes per client drawn by Qt (offscreen) and driven by real
// keys: a short code left with Enter opens the tariff search on its digits,
// also typed over a code that was refused; a client's list that another
// program's hold keeps from being read is never shown as an empty one.
#include "reference/tariff/taricli.h"

#include "data/stato_dati.h"
#include "tests/data/company_fixture.h"
#include "tests/support/riprova_lettura.h"
#include "tests/support/tenuta_qt.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

class TaricCliQt : public vk::test::ProvaTenutaQt {
protected:
    void SetUp() override {
        ProvaTenutaQt::SetUp();
        ditta.sql("INSERT INTO Clienti (CliCodice, CliRagsoc, CliAcronimo, CliPartitaIva, CliCodiceFiscale) VALUES "
                  "(42, 'ROSSI SPA', 'ROSSI', '01234567897', '')");
        stato::modello.RecTestata.BolSpKdest = 0;
        stato::modello.RecTestata.BolSpKmitt = 0;
        stato::schermi.MostraRicercaTariffa = [this] {
            ricerche << stato::ricerca.CodiceRicerca;
            stato::esiti.RecTaric.CODICE = QString();  // left without a choice
        };
        messaggi.attesa = [this](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (r.text != QStringLiteral("CODICE MERCE INESISTENTE")) return std::nullopt;
            ++rifiutati;
            return vk::vbOK;
        };
    }
    void TearDown() override {
        stato::schermi.MostraRicercaTariffa = nullptr;
        ProvaTenutaQt::TearDown();
    }
    vk::test::CompanyFixture ditta;
    QStringList ricerche;
    int rifiutati = 0;
};

}  // namespace

TEST_F(TaricCliQt, NineDigitsLeftWithEnterOpenTheSearchAlsoWhenTypedOverARefusedCode) {
    TaricCli f;
    vk::test::ApriAttiva(f, &f.Txt(1));
    vk::test::Scrivi(QStringLiteral("01234567897"));
    vk::test::Tasto(f, Qt::Key_Return);
    ASSERT_EQ(f.cliente(), 42);
    f.click(f.CmdeAggiungi);
    QApplication::processEvents();
    ASSERT_EQ(vk::test::Fuoco(f), "Txt(3)");
    vk::test::Scrivi(QStringLiteral("847130000"));
    vk::test::Tasto(f, Qt::Key_Return);
    EXPECT_EQ(ricerche, QStringList{QStringLiteral("847130000")});
    f.click(f.cmdAddUscita);
    QApplication::processEvents();
    // Ten digits the tariff does not hold: refused, the text selected.
    f.click(f.CmdeAggiungi);
    QApplication::processEvents();
    vk::test::Scrivi(QStringLiteral("1234567890"));
    // The refusal in a real box, closed with Enter as the operator does.
    vk::ui::installQtBackend();
    QTimer::singleShot(200, [this] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            ++rifiutati;
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    vk::test::Tasto(f, Qt::Key_Return);
    QTest::qWait(400);
    vk::setMessageBoxService(&messaggi);
    QApplication::setActiveWindow(vk::ui::windowOf(f));
    QApplication::processEvents();
    EXPECT_EQ(rifiutati, 1);
    ASSERT_EQ(vk::test::Fuoco(f), "Txt(3)");
    vk::test::Scrivi(QStringLiteral("940300000"));
    EXPECT_EQ(f.Txt(3).text().toStdString(), "940300000");
    vk::test::Tasto(f, Qt::Key_Return);
    EXPECT_EQ(ricerche, (QStringList{QStringLiteral("847130000"), QStringLiteral("940300000")}));
    f.unload();
}

// The client's codes while another program holds the models' file (its
// exclusive transaction, taken after the screen has opened): the list is
// asked about with Retry and Cancel, and after Cancel no list is shown, not
// an empty one that would say the client has no codes. Once the other
// program has let go, the screen opened again lists them.
TEST_F(TaricCliQt, ACodeListThatCannotBeReadIsAskedAboutAndNeverShownEmpty) {
    ditta.sql("INSERT INTO TARICCLI (TcCliente, TcTaric) VALUES (42, '84713000'), (42, '64030000')");
    const auto codici = [](TaricCli& f) {
        QStringList out;
        for (int r = 1; r < f.GridRic.rows(); ++r) out << f.GridRic.textMatrix(r, 0).trimmed();
        return out;
    };
    vk::test::RiprovaLettura operatore({QStringLiteral("ERRORE IN APERTURA TABELLA")});
    for (const bool tenuto : {true, false}) {
        SCOPED_TRACE(tenuto ? "held" : "let go");
        TaricCli f;
        vk::test::ApriAttiva(f, &f.Txt(1));
        if (tenuto) {
            ASSERT_NO_FATAL_FAILURE(tieni(ditta.doganaPath()));
        }
        vk::test::Scrivi(QStringLiteral("01234567897"));
        vk::test::Tasto(f, Qt::Key_Return);
        if (altro) altro->libera();
        ASSERT_EQ(operatore.titoli, QStringList{QStringLiteral("ERRORE IN APERTURA TABELLA TARICCLI")});
        EXPECT_TRUE(operatore.testi[0].contains("CODICI DEL CLIENTE NON LETTI")) << operatore.testi[0].toStdString();
        EXPECT_EQ(f.GridRic.visible(), !tenuto) << codici(f).join(',').toStdString();
        if (!tenuto) {
            EXPECT_EQ(codici(f), (QStringList{"64030000", "84713000"}));
        }
        f.unload();
    }
}

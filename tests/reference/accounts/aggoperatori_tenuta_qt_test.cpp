// The operators drawn by Qt (offscreen), driven by real keys, while another
// program holds the models' file (dogana.mdb, an exclusive transaction of
// its own sqlite3 connection) after the screen has opened its catalogue:
// F4 on the model and CONFERMA ask Retry or Cancel about the catalogue,
// never say that IMP01, which exists, is missing; nothing is stored until
// the model is read. The row is read whole by a connection of its own
// before and after.
#include "reference/accounts/aggoperatori.h"

#include "data/stato_dati.h"
#include "tests/data/company_fixture.h"
#include "tests/support/riprova_lettura.h"
#include "tests/support/righe_intere.h"
#include "tests/support/tenuta_qt.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

class OperatoriTenuti : public vk::test::ProvaTenutaQt {
protected:
    void SetUp() override {
        ProvaTenutaQt::SetUp();
        stato::messaggi.CampoErrato = 0;
        stato::impostazioni.TipoFlusso = QStringLiteral("I");
        stato::modello.TipoDichiarazione.DicCodice.clear();
        ditta.sql("INSERT INTO TabellaModelli (DicImEx, DicCodice, DicNome) VALUES ('I', 'IMP01', 'IMPORT UNO')");
        ditta.sql("INSERT INTO TabellaOperatore (OpeCodice, OpeDescrizione, OpeReparto, OpeIE, Opedichiarante, "
                  "OpeSerieFattura, OpeFilialeAppartenenza, OpeTraffico, OpeLingua1) VALUES "
                  "('OP3', 'ROSSI MARIO', 'IMP', 'I', 'IMP01', 'A', '02', 'D', 1)");
    }
    QString riga() const { return vk::test::RigheIntere(ditta.completoPath(), "TabellaOperatore", "OpeCodice", "OP3"); }

    vk::test::CompanyFixture ditta;
};

}  // namespace

TEST_F(OperatoriTenuti, AModelThatCannotBeReadIsAskedAboutNeverCalledMissing) {
    AggOperatori f;
    vk::test::ApriAttiva(f);
    vk::test::Scrivi(QStringLiteral("OP3"));
    vk::test::Tasto(f, Qt::Key_Return);
    ASSERT_EQ(f.caption(), "VARIAZIONE OPERATORE");
    // Stored once as the form stores it, then shown again.
    vk::test::Alt(Qt::Key_C);
    ASSERT_EQ(f.caption(), "GESTIONE OPERATORI");
    ASSERT_EQ(vk::test::Fuoco(f), "Cod1");
    ASSERT_EQ(f.Cod1.text().trimmed(), "OP3");
    vk::test::Tasto(f, Qt::Key_Return);
    ASSERT_EQ(f.caption(), "VARIAZIONE OPERATORE");
    ASSERT_EQ(vk::test::Fuoco(f), "Btxt(1)");
    vk::test::Riscrivi(f.Btxt(1), QStringLiteral("ROSSI MARIA"));
    for (int campo = 2; campo <= 5; ++campo) vk::test::Tasto(f, Qt::Key_Tab);
    ASSERT_EQ(vk::test::Fuoco(f), "Btxt(5)");
    ASSERT_EQ(f.Btxt(5).text().trimmed(), "IMP01");
    const QString prima = riga();
    ASSERT_TRUE(prima.startsWith("OP3|ROSSI MARIO|")) << prima.toStdString();
    ASSERT_NO_FATAL_FAILURE(tieni(ditta.doganaPath()));

    // F4 on the model: asked, and after Cancel no panel and no "none".
    vk::test::RiprovaLettura operatore({QStringLiteral("ERRORE IN APERTURA TABELLA MODELLI")});
    vk::test::Tasto(f, Qt::Key_F4);
    ASSERT_EQ(operatore.titoli.size(), 1);
    EXPECT_TRUE(operatore.testi[0].contains("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA")) << operatore.testi[0].toStdString();
    EXPECT_FALSE(f.Picture2.visible());
    EXPECT_EQ(vk::test::Fuoco(f), "Btxt(5)");

    // CONFERMA: asked, and after Cancel nothing stored and the form as it was.
    vk::test::Alt(Qt::Key_C);
    EXPECT_EQ(operatore.titoli.size(), 2);
    EXPECT_EQ(f.caption(), "VARIAZIONE OPERATORE");
    EXPECT_EQ(f.Btxt(1).text().trimmed(), "ROSSI MARIA");
    altro->libera();
    EXPECT_EQ(riga(), prima);
    ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();

    // Retry once the other program has let go: stored as typed.
    const qsizetype chieste = operatore.titoli.size();
    operatore.risposta = vk::vbRetry;
    operatore.prima = [this] { altro->libera(); };
    vk::test::Alt(Qt::Key_C);
    EXPECT_EQ(operatore.titoli.size(), chieste + 1);
    EXPECT_EQ(riga(), QString(prima).replace("ROSSI MARIO", "ROSSI MARIA"));
    EXPECT_EQ(f.caption(), "GESTIONE OPERATORI");
    f.unload();
}

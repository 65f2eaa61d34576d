// The debit accounts drawn by Qt (offscreen), driven by real keys, while
// another program holds the client registry (Completo.mdb, an exclusive
// transaction of its own sqlite3 connection) after the screen has read it:
// an account whose holder cannot be read is asked about with Retry and
// Cancel and not offered until it can be, so that no CONFERMA stores it as
// the office's own. The row is read whole by a connection of its own.
#include "reference/accounts/aggfido.h"

#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "tests/data/company_fixture.h"
#include "tests/support/riprova_lettura.h"
#include "tests/support/righe_intere.h"
#include "tests/support/tenuta_qt.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

class ContiTenuti : public vk::test::ProvaTenutaQt {
protected:
    void SetUp() override {
        ProvaTenutaQt::SetUp();
        stato::messaggi.CampoErrato = 0;
        ditta.sql("INSERT INTO Clienti (CliCodice, CliRagsoc, CliAcronimo, CliPartitaIva, CliCodiceFiscale) VALUES "
                  "(1, 'ROSSI SPA', 'ROSSI', '01234567897', '')");
        ditta.sql("INSERT INTO TabellaFidi (CODICE, Descrizione, Cliente, ObbligPI, Validita1, Validita2, Massimale, "
                  "TipoPagamentoG, GiorniDiffG, CodFidoG, TipoPagamentoF) "
                  "VALUES ('IT001', 'CONTO ROSSI', 1, '01234567897', ?, ?, 50000.5, 1, 30, '0007K', 0)",
                  {SerialeDaData(QDate(2012, 3, 5)), SerialeDaData(QDate(2030, 12, 31))});
    }
    QString riga() const { return vk::test::RigheIntere(ditta.doganaPath(), "TabellaFidi", "CODICE", "IT001"); }
    static void apri(AggFido& f) { apriRiga(f, QStringLiteral("IT001")); }

    vk::test::CompanyFixture ditta;
};

}  // namespace

// IT001 of client 1, stored once as the form stores it, typed again with
// the registry held: Retry or Cancel; Cancel leaves the code in the key
// field and shows no account. Once the other program has let go, the
// account shows its holder, and a CONFERMA that changed only the
// description keeps it.
TEST_F(ContiTenuti, AnAccountWhoseHolderCannotBeReadIsNeverStoredAsTheOfficesOwn) {
    AggFido f;
    vk::test::ApriAttiva(f);
    apri(f);
    ASSERT_EQ(f.Btxt(3).text().trimmed(), "ROSSI SPA");
    vk::test::Alt(Qt::Key_C);
    const QString prima = riga();
    ASSERT_TRUE(prima.startsWith("IT001|CONTO ROSSI|1|")) << prima.toStdString();

    ASSERT_NO_FATAL_FAILURE(tieni(ditta.completoPath()));
    vk::test::RiprovaLettura operatore({QStringLiteral("ERRORE IN APERTURA ANAGRAFICA")});
    apri(f);
    ASSERT_EQ(operatore.titoli.size(), 1);
    EXPECT_TRUE(operatore.testi[0].contains("CLIENTE N. 1 NON LETTO")) << operatore.testi[0].toStdString();
    EXPECT_EQ(vk::test::Fuoco(f), "Cod1");
    EXPECT_EQ(f.Cod1.text().trimmed(), "IT001");
    EXPECT_FALSE(f.Conferma.visible());
    EXPECT_TRUE(f.Btxt(1).text().trimmed().isEmpty());
    EXPECT_TRUE(f.Btxt(3).text().trimmed().isEmpty());

    altro->libera();
    vk::test::Tasto(f, Qt::Key_Return);
    EXPECT_EQ(f.Btxt(3).text().trimmed(), "ROSSI SPA");
    ASSERT_EQ(vk::test::Fuoco(f), "txt(1)");
    vk::test::Riscrivi(f.Btxt(1), QStringLiteral("CONTO RINNOVATO"));
    vk::test::Alt(Qt::Key_C);
    EXPECT_EQ(operatore.titoli.size(), 1);
    EXPECT_EQ(riga(), QString(prima).replace("CONTO ROSSI", "CONTO RINNOVATO"));
    f.unload();
}

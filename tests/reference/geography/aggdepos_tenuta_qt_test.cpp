// The warehouses drawn by Qt (offscreen), driven by real keys, while another
// program holds the client registry (Completo.mdb, an exclusive transaction
// of its own sqlite3 connection) after the screen has read it: a warehouse
// whose client cannot be read is asked about with Retry and Cancel and is
// not offered until it can be, so that no CONFERMA stores it as "any
// client"; an existing client's VAT number typed under the hold is asked
// about, never called missing, and nothing is stored until it is read. The
// row is read whole by a connection of its own before and after.
#include "reference/geography/aggdepos.h"

#include "data/stato_dati.h"
#include "platform/db/workspace.h"
#include "tests/data/company_fixture.h"
#include "tests/support/riprova_lettura.h"
#include "tests/support/righe_intere.h"
#include "tests/support/tenuta_qt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace vk::ui;

namespace {

const QString kAnagrafica = QStringLiteral("ERRORE IN APERTURA ANAGRAFICA");

class DepositiTenuti : public vk::test::ProvaTenutaQt {
protected:
    void SetUp() override {
        ProvaTenutaQt::SetUp();
        stato::messaggi.CampoErrato = 0;
        ditta.sql("INSERT INTO Clienti (CliCodice, CliRagsoc, CliAcronimo, CliPartitaIva, CliCodiceFiscale) VALUES "
                  "(2, 'SPEDIZIONI SRL', 'SPEDIZIONI', '12345678903', ''), (3, 'ROSSI TRASPORTI', 'ROSSITRA', '01234567897', '')");
        ditta.sql("INSERT INTO TabellaDepositi (CODICE, Descrizione, Cliente, Regimi) VALUES ('D001', 'DEPOSITO UNO', 2, '0379')");
    }
    QString riga() const { return vk::test::RigheIntere(ditta.doganaPath(), "TabellaDepositi", "CODICE", "D001"); }
    static void apri(AggDepos& f) { apriRiga(f, QStringLiteral("D001")); }
    // The field's text replaced as typed.
    static void riscrivi(AggDepos& f, int campo, const QString& testo) {
        ASSERT_EQ(vk::test::Fuoco(f), "Btxt(" + std::to_string(campo) + ")");
        vk::test::Riscrivi(f.Btxt(campo), testo);
    }

    vk::test::CompanyFixture ditta;
};

}  // namespace

// D001 of client 2 typed with the registry held: Retry or Cancel, never an
// OK box and blank client fields; Cancel leaves the code in the key field
// and shows no row. Once the other program has let go, the warehouse shows
// its client, and a CONFERMA that changed only the description keeps it.
TEST_F(DepositiTenuti, AWarehouseWhoseClientCannotBeReadIsNeverStoredAsNoClient) {
    const QString prima = riga();
    ASSERT_EQ(prima, "D001|DEPOSITO UNO|2|0379");
    AggDepos f;
    vk::test::ApriAttiva(f);
    apri(f);
    ASSERT_EQ(f.caption(), "VARIAZIONE DEPOSITO ");
    ASSERT_EQ(f.Btxt(2).text().trimmed(), "12345678903");
    vk::test::Alt(Qt::Key_A);
    ASSERT_NO_FATAL_FAILURE(tieni(ditta.completoPath()));

    vk::test::RiprovaLettura operatore({kAnagrafica});
    apri(f);
    ASSERT_EQ(operatore.titoli.size(), 1);
    EXPECT_TRUE(operatore.testi[0].contains("CLIENTE N. 2 NON LETTO")) << operatore.testi[0].toStdString();
    EXPECT_TRUE(operatore.testi[0].contains("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA")) << operatore.testi[0].toStdString();
    EXPECT_EQ(vk::test::Fuoco(f), "Cod1");
    EXPECT_TRUE(f.Cod1.enabled());
    EXPECT_EQ(f.Cod1.text().trimmed(), "D001");
    EXPECT_EQ(f.caption(), "GESTIONE DEPOSITI");
    EXPECT_FALSE(f.Conferma.visible());
    EXPECT_TRUE(f.Btxt(1).text().trimmed().isEmpty());

    // After the release: the row with its client, the description changed, CONFERMA.
    altro->libera();
    vk::test::Tasto(f, Qt::Key_Return);
    ASSERT_EQ(f.caption(), "VARIAZIONE DEPOSITO ");
    EXPECT_EQ(f.Btxt(2).text().trimmed(), "12345678903");
    EXPECT_EQ(f.Btxt(3).text().trimmed(), "SPEDIZIONI SRL");
    riscrivi(f, 1, QStringLiteral("DEPOSITO RINNOVATO"));
    vk::test::Alt(Qt::Key_C);
    EXPECT_EQ(operatore.titoli.size(), 1);
    EXPECT_EQ(riga(), "D001|DEPOSITO RINNOVATO|2|0379");
    f.unload();
}

// With D001 shown, the VAT number of client 3 typed while the registry is
// held: the search is asked about, and after Cancel no "CLIENTE
// INTESTATARIO INESISTENTE" and nothing stored by CONFERMA, which asks
// again; Retry once the other program has let go stores client 3.
TEST_F(DepositiTenuti, AClientTypedUnderTheHoldIsAskedAboutNeverCalledMissing) {
    const QString prima = riga();
    AggDepos f;
    vk::test::ApriAttiva(f);
    apri(f);
    ASSERT_EQ(f.caption(), "VARIAZIONE DEPOSITO ");
    vk::test::Tasto(f, Qt::Key_Tab);
    ASSERT_NO_FATAL_FAILURE(tieni(ditta.completoPath()));

    vk::test::RiprovaLettura operatore({kAnagrafica});
    riscrivi(f, 2, QStringLiteral("01234567897"));
    vk::test::Tasto(f, Qt::Key_Tab);
    ASSERT_EQ(operatore.titoli.size(), 1);
    EXPECT_TRUE(operatore.testi[0].contains("CLIENTI NON LETTI")) << operatore.testi[0].toStdString();
    EXPECT_EQ(f.Btxt(2).text().trimmed(), "01234567897");

    vk::test::Alt(Qt::Key_C);
    EXPECT_EQ(operatore.titoli.size(), 2);
    EXPECT_EQ(f.caption(), "VARIAZIONE DEPOSITO ");
    EXPECT_EQ(vk::test::Fuoco(f), "Btxt(2)");
    altro->libera();
    EXPECT_EQ(riga(), prima);
    ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();

    operatore.risposta = vk::vbRetry;
    operatore.prima = [this] { altro->libera(); };
    vk::test::Alt(Qt::Key_C);
    EXPECT_EQ(operatore.titoli.size(), 3);
    EXPECT_EQ(riga(), "D001|DEPOSITO UNO|3|0379");
    f.unload();
}

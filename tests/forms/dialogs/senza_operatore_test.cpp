// A Retry-or-Cancel loop reached where nobody answers the boxes (no
// message-box service, as in the command-line tools) while another program
// holds the file it reads: it gives up after one try with the failure's
// words, never asking again for as long as the hold lasts.
#include "data/stato_dati.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/workspace.h"
#include "tests/data/company_fixture.h"
#include "tests/support/altro_programma.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class SenzaOperatore : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql("INSERT INTO NAZIONI (CODICE, Descrizione, CodiceISO, ValutaCod) VALUES ('400', 'STATI UNITI', 'US', 'USD')");
        vk::setMessageBoxService(nullptr);
        stato::archivi.WsModelli().setBusyTimeout(200);
    }
    void TearDown() override {
        vk::setMessageBoxService(prima);
        stato::archivi.WsModelli().setBusyTimeout(5000);
    }
    vk::MessageBoxService* prima = vk::messageBoxService();
    vk::test::CompanyFixture ditta;
};

}  // namespace

// The currency's look-up of the model totals, the customs tables held.
// Before, the box answered its default, Retry, as long as the hold lasted:
// the other program lets go after three seconds here, so that such a loop
// ends too, having asked many times and found the currency.
TEST_F(SenzaOperatore, ARetryOrCancelLoopEndsAfterOneTryWithTheFailure) {
    vk::test::AltroProgramma altro(ditta.tabdogPath(), QString());
    ASSERT_TRUE(altro.blocca()) << altro.errore().toStdString();
    std::atomic<bool> finito{false};
    std::thread lascia([&] {
        for (int i = 0; i < 300 && !finito; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        altro.libera();
    });
    testing::internal::CaptureStderr();
    QString codice = QStringLiteral("US");
    bool annullata = false;
    const QString valuta = CercaValutaConRiprova(codice, &annullata).ValutaCod.trimmed();
    const QString detto = QString::fromStdString(testing::internal::GetCapturedStderr());
    finito = true;
    lascia.join();
    EXPECT_TRUE(annullata);
    EXPECT_EQ(valuta, QString());
    EXPECT_EQ(detto.count(QStringLiteral("ERRORE IN APERTURA TABELLA NAZIONI")), 1) << detto.toStdString();
    EXPECT_TRUE(detto.contains(QStringLiteral("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA"))) << detto.toStdString();
}

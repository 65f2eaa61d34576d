#pragma once
// A test of real keys while another program holds a file: the program's
// wait for a held file cut short, the other program (`altro`) let go at the
// end, and the boxes the test expects kept and answered as it says.
#include "data/stato_dati.h"
#include "tests/support/altro_programma.h"
#include "tests/support/tasti_qt.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace vk::test {

class ProvaTenutaQt : public ProvaTastiQt {
protected:
    void SetUp() override {
        ProvaTastiQt::SetUp();
        // A hold outlasts the program's wait quickly.
        stato::archivi.WsModelli().setBusyTimeout(300);
    }
    void TearDown() override {
        altro.reset();
        stato::archivi.WsModelli().setBusyTimeout(5000);
        ProvaTastiQt::TearDown();
    }
    // A reference table's row opened from the key field: `codice` typed
    // there, then Enter.
    template <typename Manutenzione>
    static void apriRiga(Manutenzione& f, const QString& codice) {
        f.Cod1.setFocus();
        QApplication::processEvents();
        Scrivi(codice);
        Tasto(f, Qt::Key_Return);
    }
    // Another program on `file`, which it holds at once.
    void tieni(const QString& file) {
        altro = std::make_unique<AltroProgramma>(file, QString());
        ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();
    }
    // A box the test expects: kept as "title | text" in `visti`, and
    // answered `risposta` after `prima` has run (the other program letting
    // go, say).
    int rispondiAtteso(const vk::MessageBoxRequest& r) {
        visti << r.title + QStringLiteral(" | ") + r.text;
        if (prima) prima();
        return risposta;
    }

    std::unique_ptr<AltroProgramma> altro;
    QStringList visti;
    int risposta = vk::vbCancel;
    std::function<void()> prima;
};

}  // namespace vk::test

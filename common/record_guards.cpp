#include "common/record_guards.h"

#include "common/stato.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <functional>

namespace {

struct Operazione {
    const char* titolo;
    const char* testo;
};

int16_t esegui(const Operazione& op, const QString& contesto, const std::function<void()>& azione,
               const std::function<void()>& annulla = {}) {
    int numero = 0;
    QString descrizione;
    try {
        azione();
    } catch (const vk::db::DbError& e) {
        numero = e.number();
        descrizione = e.description();
    }
    if (numero == 0) return 0;
    if (annulla) {
        try {
            annulla();
        } catch (const vk::db::DbError& e) {
            descrizione = e.description();  // the cancel's error is what the box tells
        }
    }
    const QString testo = QStringLiteral("%1\n%2\nErrore:  %3 - %4")
                              .arg(QLatin1String(op.testo), contesto)
                              .arg(numero)
                              .arg(descrizione);
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(testo, vk::vbOKOnly | vk::vbCritical, QLatin1String(op.titolo)));
    return int16_t(numero);
}

}  // namespace

int16_t ModificaRecord(vk::db::Recordset& rs, const QString& contesto) {
    return esegui({"VORKAN: ERRORE EDIT", "ERRORE EDIT"}, contesto, [&] { rs.edit(); });
}

int16_t NuovoRecord(vk::db::Recordset& rs, const QString& contesto) {
    return esegui({"VORKAN: ERRORE ADDNEW", "ERRORE ADDNEW"}, contesto, [&] { rs.addNew(); });
}

int16_t AggiornaRecord(vk::db::Recordset& rs, const QString& contesto) {
    return esegui({"VORKAN: ERRORE UPDATE", "ERRORE AGGIORNAMENTO"}, contesto, [&] { rs.update(); },
                  [&] {
                      if (rs.editMode() != vk::db::EditMode::None) rs.cancelUpdate();
                  });
}

int16_t CancellaRecord(vk::db::Recordset& rs, const QString& contesto) {
    return esegui({"VORKAN: ERRORE DELETE", "ERRORE CANCELLAZIONE"}, contesto, [&] { rs.deleteRecord(); });
}

int16_t ConfermaTransazione(vk::db::Transaction& transazione, const QString& contesto) {
    return esegui({"VORKAN: ERRORE UPDATE", "ERRORE AGGIORNAMENTO"}, contesto, [&] { transazione.commit(); });
}

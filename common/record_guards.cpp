/*
 * Runs one recordset or transaction call at a time and turns a database exception into a returned
 * error report. Each public guard passes its call to esegui, which catches the exception, runs the
 * cancel step if there is one, and has segnalazione fill in the report. An empty report means the
 * call went through, so callers must test the result before going on.
 */
#include "common/record_guards.h"

#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <functional>

namespace {

struct Operazione {
    const char* titolo;
    const char* testo;
};

ErroreDati segnalazione(const Operazione& op, const QString& contesto, int numero, const QString& descrizione) {
    ErroreDati errore;
    errore.numero = numero;
    errore.descrizione = descrizione;
    errore.testo = TestoErroreScrittura(QLatin1String(op.testo), contesto, numero, descrizione);
    errore.titolo = QLatin1String(op.titolo);
    errore.stile = vk::vbOKOnly | vk::vbCritical;
    return errore;
}

constexpr Operazione kAggiornamento{"VORKAN: ERRORE UPDATE", "ERRORE AGGIORNAMENTO"};

// Only DbError is caught; an exception of another type passes through to the caller.
ErroreDati esegui(const Operazione& op, const QString& contesto, const std::function<void()>& azione,
                  const std::function<void()>& annulla = {}) {
    int numero = 0;
    QString descrizione;
    try {
        azione();
    } catch (const vk::db::DbError& e) {
        numero = e.number();
        descrizione = e.description();
    }
    if (numero == 0) return {};
    if (annulla) {
        try {
            annulla();
        } catch (const vk::db::DbError& e) {
            // The number stays that of the failed action, so the report can pair it with the
            // cancel's description.
            descrizione = e.description();  // the cancel's error is what the box tells
        }
    }
    return segnalazione(op, contesto, numero, descrizione);
}

}  // namespace

ErroreDati ErroreAggiornamento(const QString& contesto, int numero, const QString& descrizione) {
    ErroreDati errore = segnalazione(kAggiornamento, contesto, numero, descrizione);
    // Set after the text is composed, so the message still shows 0 while the report counts as an
    // error.
    if (errore.numero == 0) errore.numero = 1;  // a failure all the same
    return errore;
}

ErroreDati TentaModifica(vk::db::Recordset& rs, const QString& contesto) {
    return esegui({"VORKAN: ERRORE EDIT", "ERRORE EDIT"}, contesto, [&] { rs.edit(); });
}

ErroreDati TentaNuovo(vk::db::Recordset& rs, const QString& contesto) {
    return esegui({"VORKAN: ERRORE ADDNEW", "ERRORE ADDNEW"}, contesto, [&] { rs.addNew(); });
}

ErroreDati TentaAggiorna(vk::db::Recordset& rs, const QString& contesto) {
    return esegui(kAggiornamento, contesto, [&] { rs.update(); },
                  [&] {
                      // An update can fail with no edit pending, and then there is nothing to
                      // cancel.
                      if (rs.editMode() != vk::db::EditMode::None) rs.cancelUpdate();
                  });
}

ErroreDati TentaCancella(vk::db::Recordset& rs, const QString& contesto) {
    return esegui({"VORKAN: ERRORE DELETE", "ERRORE CANCELLAZIONE"}, contesto, [&] { rs.deleteRecord(); });
}

ErroreDati TentaConferma(vk::db::Transaction& transazione, const QString& contesto) {
    // No cancel step is passed, since a failed commit has already been rolled back.
    return esegui(kAggiornamento, contesto, [&] { transazione.commit(); });
}

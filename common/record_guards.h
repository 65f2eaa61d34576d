#pragma once
// Guarded record operations: each performs one change on a recordset and
// turns a database error into the standard error report naming the
// operation and the caller's context (shown by the screen, never here), so
// that the caller can roll its transaction back at the first failure.
#include "common/errore_dati.h"

#include <QString>
#include <cstdint>

namespace vk::db {
class Recordset;
class Transaction;
}

ErroreDati TentaModifica(vk::db::Recordset& rs, const QString& contesto);
ErroreDati TentaNuovo(vk::db::Recordset& rs, const QString& contesto);
// A failed update is cancelled, so the recordset stays usable.
ErroreDati TentaAggiorna(vk::db::Recordset& rs, const QString& contesto);
ErroreDati TentaCancella(vk::db::Recordset& rs, const QString& contesto);

// A write that failed outside the guards (a column that refuses its value,
// a seek, a read under the save), reported in a failed update's words.
ErroreDati ErroreAggiornamento(const QString& contesto, int numero, const QString& descrizione);

// Commits a transaction object. A commit that fails, or is refused because a
// statement inside the transaction failed, has already been rolled back, so
// no transaction stays open: it is reported as a failed update with the
// caller's context.
ErroreDati TentaConferma(vk::db::Transaction& transazione, const QString& contesto);

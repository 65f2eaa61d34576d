#pragma once
// Guarded record operations: each performs one change on a recordset, turns
// a database error into the standard error box naming the operation and the
// caller's context, and returns the error number (0 on success), so that the
// caller can roll its transaction back at the first failure.
#include <QString>
#include <cstdint>

namespace vk::db {
class Recordset;
class Transaction;
}

int16_t ModificaRecord(vk::db::Recordset& rs, const QString& contesto);
int16_t NuovoRecord(vk::db::Recordset& rs, const QString& contesto);
// A failed update is cancelled, so the recordset stays usable.
int16_t AggiornaRecord(vk::db::Recordset& rs, const QString& contesto);
int16_t CancellaRecord(vk::db::Recordset& rs, const QString& contesto);

// Commits a transaction object. A commit that fails, or is refused because a
// statement inside the transaction failed, has already been rolled back, so
// no transaction stays open: it is shown in the update box with the caller's
// context, and its number returned.
int16_t ConfermaTransazione(vk::db::Transaction& transazione, const QString& contesto);

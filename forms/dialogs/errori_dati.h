#pragma once
// The window side of the data layer's error reports: the screens show here
// what a data function returned, and keep the guarded record operations
// that show their own failure at once.
#include "common/errore_dati.h"
#include "common/record_guards.h"

#include <QString>
#include <cstdint>
#include <functional>

// Shows the report's box (nothing for no error) and returns the answer (0
// when nothing was shown).
int MostraErroreDati(const ErroreDati& errore);
// Shows the report and returns its number (0 for no error).
int16_t Segnala(const ErroreDati& errore);

// The guarded operations, their failure shown in the standard error box;
// each keeps the box's answer in RispostaMsg and returns the engine's number
// (0 on success).
int16_t ModificaRecord(vk::db::Recordset& rs, const QString& contesto);
int16_t NuovoRecord(vk::db::Recordset& rs, const QString& contesto);
int16_t AggiornaRecord(vk::db::Recordset& rs, const QString& contesto);
int16_t CancellaRecord(vk::db::Recordset& rs, const QString& contesto);
int16_t ConfermaTransazione(vk::db::Transaction& transazione, const QString& contesto);

// Runs `apri` until it opens or the operator, asked with Retry and Cancel
// under the error's title, cancels: true when it opened.
bool ApriConRiprova(const std::function<ErroreDati()>& apri);

#pragma once
// The shared recordsets of the model tables, the catalogue, the company and
// reference tables: each one opened on first use by its open procedure and
// closed by its twin, with an open flag the callers test. A table that the
// engine refuses is reported in a box with Retry and Cancel; Retry tries
// again as often as the operator asks, Cancel goes on with the table closed.
#include "platform/db/recordset.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

void ApriTabModelli();
void ChiudiTabModelli();
void ApriModelloBase();
void ChiudiModelloBase();
void ApriModelloArticoli();
void ChiudiModelloArticoli();
void ApriModelloTributi();
void ChiudiModelloTributi();
void ApriModelloPiede();
void ChiudiModelloPiede();
void ApriModelloDocAll();
void ChiudiModelloDocAll();
void ApriTributi();
void ChiudiTributi();
void ApriTabSerieSemplificata();
void ChiudiTabSerieSemplificata();
// The first hundred registers of the simplified procedure, code and
// description, in the table's order; a failing read throws DbError.
void ElencaSerieSemplificate(const std::function<void(const QString& codice, const QString& descrizione)>& serie);
void ApriTabAutorizzEDI();
void ApriTabDoganale(uint8_t tipo);
void ChiudiTabDoganale();
void ApriAbbinamentiStampanti();
void ChiudiAbbinamentiStampanti();
void ApriTabColori();
void ChiudiTabColori();

#pragma once
// The shared recordsets of the model tables, the catalogue, the company and
// reference tables: each one opened on first use by its open procedure and
// closed by its twin, with an open flag the callers test. A table that the
// engine refuses is returned as an open failure (its title, the engine's
// number and text, to be retried), with the table left closed and its flag
// down; the caller asks the operator (Retry opens again, Cancel goes on with
// the table closed). An open table returns no error.
#include "common/errore_dati.h"
#include "platform/db/recordset.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

ErroreDati ApriTabModelli();
void ChiudiTabModelli();
ErroreDati ApriModelloBase();
void ChiudiModelloBase();
ErroreDati ApriModelloArticoli();
void ChiudiModelloArticoli();
ErroreDati ApriModelloTributi();
void ChiudiModelloTributi();
ErroreDati ApriModelloPiede();
void ChiudiModelloPiede();
ErroreDati ApriModelloDocAll();
void ChiudiModelloDocAll();
ErroreDati ApriTributi();
void ChiudiTributi();
ErroreDati ApriTabSerieSemplificata();
void ChiudiTabSerieSemplificata();
// The first hundred registers of the simplified procedure, code and
// description, in the table's order; a failing read throws DbError.
void ElencaSerieSemplificate(const std::function<void(const QString& codice, const QString& descrizione)>& serie);
ErroreDati ApriTabAutorizzEDI();
// The shared look-up recordset on the reference database: kind 1 the table
// named (one of the schema's), kind 2 a snapshot of the statement; left as it
// is while it is open with that kind. The failure is titled with the table.
ErroreDati ApriTabDoganale(uint8_t tipo, const QString& tabella, const QString& sql = QString());
void ChiudiTabDoganale();
// A read of a reference table that failed once the table was open (another
// program holding the file, say): told as a table that would not open, in
// the same box with Retry and Cancel, since reading it again may mend it.
ErroreDati ErroreLetturaTabella(const QString& tabella, const vk::db::DbError& e);
ErroreDati ApriAbbinamentiStampanti();
void ChiudiAbbinamentiStampanti();
ErroreDati ApriTabColori();
void ChiudiTabColori();

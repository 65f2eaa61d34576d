#pragma once
// The company's debit accounts (TabellaFidi) and customs warehouses
// (TabellaDepositi) as the header editor reads them, and the country of
// origin written into a model's article rows.
#include "common/lettura.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct ContoDebito {
    double validita1 = 0;  // first day of validity, 0 = no start
    double validita2 = 0;  // last day of validity, 0 = no end
    QString codFidoG, codFidoF;
    // The box-50 principal: identifier, three lines, representative.
    std::array<QString, 5> obbligato;
};

// The account of that code: found, absent, or not read ("ERRORE IN
// APERTURA ARCHIVIO FIDI", Retry and Cancel): never "unknown" for a table
// that cannot be read.
Lettura<ContoDebito> LeggiContoDebito(const QString& codice);

// Whether the warehouse exists: found, absent, or not read ("ERRORE IN
// APERTURA TABELLA DEPOSITI", Retry and Cancel).
LetturaPresenza EsisteDeposito(const QString& codice);

struct RigaDeposito {
    int32_t cliente = 0;  // 0: open to every client
    QString codice, descrizione, regimi;
};
// The warehouses open to every client and, first, those of the client (when
// above 0); not read ("ERRORE IN APERTURA TABELLA DEPOSITI", Retry and
// Cancel) when the query cannot run or stops, never the rows read before.
Lettura<std::vector<RigaDeposito>> LeggiElencoDepositi(int32_t cliente);

// Writes the country of origin into every article row of the model, in the
// caller's transaction. Returns 0 or the error number (its text in *errore).
int ScriviOrigineArticoli(int32_t modello, const QString& origine, QString* errore = nullptr);

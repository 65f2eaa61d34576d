#pragma once
// The company's debit accounts (TabellaFidi) and customs warehouses
// (TabellaDepositi) as the header editor reads them, and the country of
// origin written into a model's article rows.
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

// The account of that code; nothing when it is unknown or the table cannot be read.
std::optional<ContoDebito> LeggiContoDebito(const QString& codice);

// True when the warehouse exists; false when not, or the table cannot be read.
bool EsisteDeposito(const QString& codice);

struct RigaDeposito {
    int32_t cliente = 0;  // 0: open to every client
    QString codice, descrizione, regimi;
};
// The warehouses open to every client and, first, those of the client (when
// above 0). Returns 0, or the error number of a query that could not run.
int LeggiElencoDepositi(int32_t cliente, std::vector<RigaDeposito>& righe);

// Writes the country of origin into every article row of the model, in the
// caller's transaction. Returns 0 or the error number (its text in *errore).
int ScriviOrigineArticoli(int32_t modello, const QString& origine, QString* errore = nullptr);

#pragma once
// The figures of a model's article rows that the model totals and the
// freight remainders add up, read in article order. A missing or null column
// reads as 0 (or blank), so one bad value never stops the totals.
#include "common/errore_dati.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct RigaTotaliArticolo {
    int Numero = 0;
    int32_t Colli1 = 0;
    int32_t Colli2 = 0;
    double ValoreNolo = 0;
    double Lordo = 0;
    double Netto = 0;
    double SecondaUnita = 0;
    QString MonetaFattura;  // trimmed; empty when none
    double ImportoFattura = 0;
    double CambioFattura = 0;
    QString Origine;  // trimmed
    // Extra-EU, national, EU freight: currency (trimmed), amount, rate.
    std::array<QString, 3> MoneteNolo;
    std::array<double, 3> ImportiNolo{};
    std::array<double, 3> CambiNolo{};
};

// Every article row of the model, in article order. The shared article
// recordset is not moved. None when the rows cannot all be read (another
// program holding the file, say): the rows read before the failure would
// add up to half a total. `errore`, when given, then says why, as a read
// that may be tried again (Retry or Cancel under its title).
std::optional<std::vector<RigaTotaliArticolo>> LeggiRigheArticoli(int32_t rifModello, ErroreDati* errore = nullptr);

struct TipoRecArticolo;
struct TipoRecTributi;
namespace vk::db {
class Database;
}

// An article's row and its tax-line row as stored in `db`, every plain column (the
// value groups with their rates, boxes 31 to 46, the tax lines), for valuing
// the article again away from the form; the shared records are not touched.
// False when the article has no row (the tax lines then stay as given when
// it has none). Throws the database error.
bool LeggiArticoloMemorizzato(const vk::db::Database& db, int32_t rifModello, int numero, TipoRecArticolo& articolo,
                              TipoRecTributi& tributi);

// What a valuation gives a stored article written into its rows in `db`: the freight
// and statistical values, the item price and the adjustment into its article
// row, every tax line and the totals into its tax-line row (when it has
// one). Throws the database error.
void ScriviValutazioneArticolo(const vk::db::Database& db, int32_t rifModello, int numero, const TipoRecArticolo& articolo,
                               const TipoRecTributi& tributi);

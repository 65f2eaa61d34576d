#pragma once
// The figures of a model's article rows that the model totals and the
// freight remainders add up, read in article order. A missing or null column
// reads as 0 (or blank), so one bad value never stops the totals.
#include <QString>
#include <array>
#include <cstdint>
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
// recordset is not moved.
std::vector<RigaTotaliArticolo> LeggiRigheArticoli(int32_t rifModello);

#pragma once
// The per-article box-47 totals that the article editor keeps in each
// ModelloTributi row, read back for the model's totals.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

struct TotaliTributiArticolo {
    int articolo = 0;
    double impA = 0, impF = 0, impG = 0;   // a null column counts 0
    std::array<QString, 2> codici;          // Bol47SubTotPag0, 1: one character, blank when unused
    std::array<double, 2> importi{};        // Bol47SubTotImp0, 1
};

// The tax rows of articles 1 to numeroArticoli of the model, in article
// order; an article without a row is passed over. Returns 0, or the error
// number of a read that failed (its text in *errore), in which case the rows
// are incomplete and must not be totalled.
int LeggiTotaliTributiModello(int32_t modello, int numeroArticoli, std::vector<TotaliTributiArticolo>& righe,
                              QString* errore = nullptr);

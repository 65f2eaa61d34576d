#pragma once
// Box 47 over the whole model: one total per main payment mode (A, F, G), up
// to two further modes with their sums, the grand total, and the model's
// payment mode when the whole declaration is paid in one mode.
#include "common/errore_dati.h"
#include "data/totali_tributi.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

struct Totali47 {
    double impA = 0, impF = 0, impG = 0;
    std::array<QString, 2> codici{QStringLiteral(" "), QStringLiteral(" ")};
    std::array<double, 2> importi{};
    // Every amount of every mode, also of a third other mode that has no slot
    // of its own: the grand total leaves nothing out.
    double totale = 0;
    QString pagamento = QStringLiteral(" ");  // blank: several modes or none
};

// The totals of the articles' rows, unrounded, in article order (the other
// modes take the slots in the order they are met).
Totali47 SommaTotali47(const std::vector<TotaliTributiArticolo>& righe);

// Recomputes the box-47 totals of stato::modello.RecTestata from the stored tax rows of the
// open model (stato::modello.RifModello, articles 1 to NumeroArticoli); a model of kind "*"
// keeps them all zero. A read that fails is returned ("ERRORE NEL CALCOLO
// DEI TOTALI DEL RIQUADRO 47" with the engine's number and text, for the
// caller to tell once its transaction is over), with stato::modello.RecTestata's totals
// left as they were, so that the save stops instead of storing incomplete
// totals; no error when done.
ErroreDati CalcolaTotali47();

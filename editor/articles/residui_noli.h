#pragma once
// What the last article of a new model is proposed: the header's masses and
// freight less what the other articles already carry. A pure function of the
// other articles' rows and the header's freight strip.
#include "data/righe_articoli.h"
#include "editor/articles/totali_modello.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

struct NoliTestata {
    // Index 0 the total freight, 1 extra-EU, 2 national, 3 EU.
    std::array<QString, 4> Monete;
    std::array<double, 4> Importi{};
    double CambioTotale = 0;  // customs rate of the total freight's currency
    double Lordo = 0;         // the consignment's gross and net mass
    double Netto = 0;
};

// The texts proposed for the gross and net mass fields and the three freight
// currency and amount fields: a mass the others already exceed is "0"; a
// freight left at 0 or less is a single blank, its currency still proposed.
struct ResiduiArticolo {
    QString Lordo;
    QString Netto;
    std::array<QString, 3> Monete;
    std::array<QString, 3> Importi;
    // Other articles whose freight could not be turned into the header's
    // currency for want of a rate: they count as carrying none of it.
    std::vector<int> ArticoliSenzaCambio;
};

// Nothing when the header has no total freight. `altri` are the stored rows
// of the articles before the last one.
std::optional<ResiduiArticolo> CalcolaResidui(const std::vector<RigaTotaliArticolo>& altri, const NoliTestata& testata);

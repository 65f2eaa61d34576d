#pragma once
// The freight totals of the model's articles, as the squaring leaves them.
#include <QString>
#include <array>
#include <vector>

// The freight of the articles by type (index 1 extra-EU, 2 national, 3 EU).
struct TotaliNoli {
    // The common currency of all the freight, "EU" when they differ; an
    // amount without a currency is in the header's freight currency, or in
    // euro when that is blank too.
    QString MonetaNoli;
    std::array<double, 4> ImportoNoli{};
    std::array<double, 4> ControvaloreNoli{};  // in the header's freight currency
    double TotaleNoli = 0;
    // The same in euro, each amount at its own rate (one without a currency
    // at the header's), and their sum: the countervalue the operator reads.
    std::array<double, 4> ControvaloreNoliEuro{};
    double TotaleNoliEuro = 0;
    // Articles with a freight amount that could not be converted for want of
    // a rate (theirs or the header currency's): left out of the converted sums.
    std::vector<int> ArticoliSenzaCambio;
};

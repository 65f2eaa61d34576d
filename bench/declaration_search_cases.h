#pragma once
// The four declaration searches timed over generated declarations, the same
// on the files and on the server, so that the two benchmarks keep asking the
// same questions of data generated from the same first register day.
#include "data/estrazioni_ricerca.h"

#include <QString>
#include <vector>

namespace bench {

struct SearchCase {
    const char* name;
    CriteriBolle criteria;
};

inline std::vector<SearchCase> declarationSearchCases(double firstDay) {
    std::vector<SearchCase> cases(4);
    cases[0].name = "exporter (VAT number)";
    cases[0].criteria.esportatore = QStringLiteral("IT00000001234");
    cases[1].name = "register date range (one month)";
    cases[1].criteria.dataDa = firstDay + 500;
    cases[1].criteria.dataA = firstDay + 530;
    cases[2].name = "tariff code (6 digits)";
    cases[2].criteria.taric = QStringLiteral("101234");
    cases[3].name = "register and number range";
    cases[3].criteria.registro = QStringLiteral("REG3");
    cases[3].criteria.numeroDa = 1000;
    cases[3].criteria.numeroA = 1100;
    return cases;
}

}  // namespace bench

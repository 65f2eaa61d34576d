#pragma once
// The four declaration searches timed over generated declarations, the same
// on the files and on the server, so that the two benchmarks keep asking the
// same questions of data generated from the same first register day.
#include "data/estrazioni_ricerca.h"
#include "tools/demo/bolle_generate.h"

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

// The same four kinds of criteria as broad as an operator may ask them,
// each matching about a third of `declarations` (the generated data puts
// them so): the customs office of a third, the exporter of 3 declarations
// in 10, the tariff codes of one first digit (3 declarations in 10 have
// articles of chapters beginning with 1), and 3 in 10 of the register days
// (at a million, 3,000 days: over eight years).
inline std::vector<SearchCase> broadDeclarationSearchCases(double firstDay, int declarations) {
    std::vector<SearchCase> cases(4);
    cases[0].name = "customs office (a third)";
    cases[0].criteria.dogana = QStringLiteral("279101");
    cases[1].name = "exporter of 3 in 10";
    cases[1].criteria.esportatore = QStringLiteral("IT01234567890");
    cases[2].name = "tariff codes of one first digit";
    cases[2].criteria.taric = QStringLiteral("1");
    cases[3].name = "register date range (3 in 10 of the days)";
    cases[3].criteria.dataDa = firstDay + declarations / 500;
    cases[3].criteria.dataA = firstDay + declarations / 500 + declarations * 3 / 1000 - 1;
    return cases;
}

// The additional code of the first article of one declaration in 20,000
// (50 at a million), spread over the whole archive: a rare code, whose
// articles the tariff codes' index does not find. No other article has an
// additional code, so kAbsentAdditionalCode is held by none; the other
// criteria find what they found before.
constexpr int kRareAdditionalEvery = bolle_generate::kAddizionaleRaroOgni, kRareAdditionalAt = bolle_generate::kAddizionaleRaroA;
constexpr const char* kRareAdditionalCode = bolle_generate::kAddizionaleRaro;
constexpr const char* kAbsentAdditionalCode = "8765";

// The statements that make declarations [from, to] on a server company, by
// the server itself: 3 articles each, half with an outcome, a hundred a day
// from firstDay on, a third at each of three customs offices, 3 in 10 of one
// exporter, 3 in 10 with articles of chapters beginning with 1 (the others
// 3 to 9), one in 20,000 with the rare additional code; the same
// declarations as the files' benchmark makes. Declaration i is of the one
// exporter when i % 10 < 3 and of chapters beginning with 1 when
// (i / 10) % 10 < 3, which keeps the typical exporter's and tariff code's
// declarations (i % 2000 = 1886, i % 1000 = 628) as many as before.
inline QString serverDeclarations(double firstDay, qint64 from, qint64 to) {
    return QStringLiteral("INSERT INTO dogana.modellobase (bolkey, boldatadichiarazione, boldataaccettazione, bol02speditorepiva, "
            "bol02speditore1, bolcumulativa, bol01formulario, bol01dichiarazione, bol01transito, bolsezionedoganale, "
            "bol15casellaa, bol15pspedizione, bolserieps, bolnumerops, boldataps, bol05articoli, bol08destinatario1, bol14dichiarantepiva, "
            "bol07autorizzazione, bol07numero, bol07cin) "
            "SELECT i, %1 + i / 100, %1 + i / 100 + 1, "
            "CASE WHEN i % 10 < 3 THEN 'IT01234567890' ELSE 'IT' || lpad(((i * 7919) % 2000)::text, 11, '0') END, "
            "CASE WHEN i % 10 < 3 THEN 'ESPORTATORE PRINCIPALE' ELSE 'ESPORTATORE ' || (i % 2000) END, "
            "'N', 'IM', 'A', '', '27910' || (1 + i % 3), 'CN', 'CINA', "
            "CASE WHEN i % 50 = 0 THEN '.REG' ELSE 'REG' || (i % 10) END, i / 10, %1 + i / 100, 3, "
            "'DESTINATARIO ' || (i % 500), 'IT09999910487', 'AUT01', i, 'K' FROM generate_series(%2::bigint, %3) i; "
            "INSERT INTO dogana.modelloarticoli (bolbaserif, bol32articolo, bol33taric8, bol33taric2, bol33addizionale1) "
            "SELECT i, j, (CASE WHEN (i / 10) % 10 < 3 THEN 1 ELSE (i / 10) % 10 END)::text || '0' || "
            "lpad((((i * 3 + j) * 7919) % 3000)::text, 4, '0') || '00', '00', "
            "CASE WHEN j = 1 AND i % %4 = %5 THEN '%6' END "
            "FROM generate_series(%2::bigint, %3) i, generate_series(1, 3) j; "
            "INSERT INTO dogana.bollaesito (bolbaserif, bolediesitonum, boledisvincolocod, boledimrn) "
            "SELECT i, 1, 'SV', '26IT' || lpad(i::text, 14, '0') FROM generate_series(%2::bigint, %3) i WHERE i % 2 = 0")
        .arg(firstDay)
        .arg(from)
        .arg(to)
        .arg(kRareAdditionalEvery)
        .arg(kRareAdditionalAt)
        .arg(QLatin1String(kRareAdditionalCode));
}

}  // namespace bench

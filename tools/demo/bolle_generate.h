#pragma once
// Declarations made by the thousand, for an archive of an office's size: the
// ones the declaration search's benchmarks time, and those a large demo
// company holds. Each has 3 articles and half of them an outcome, a hundred
// a day from kPrimoGiorno on; a third are at each of three customs offices,
// 3 in 10 of one exporter, 3 in 10 with articles of chapters beginning with
// 1 (the others 3 to 9), one in kAddizionaleRaroOgni with the rare
// additional code. Declaration i (counted from 1) is of the one exporter
// when i % 10 < 3 and of chapters beginning with 1 when (i / 10) % 10 < 3.
#include <QString>

namespace vk::db {
class Database;
}

namespace bolle_generate {

// The register day of the first declarations (day numbers from 30/12/1899).
constexpr double kPrimoGiorno = 45000;
// The first article of one declaration in 20,000 (50 at a million) holds the
// additional code kAddizionaleRaro; no other article has one.
constexpr int kAddizionaleRaroOgni = 20000, kAddizionaleRaroA = 7777;
constexpr const char* kAddizionaleRaro = "4321";

// The flow and the catalogue model the declarations are of; left empty
// (NULL) where nobody opens them.
struct Modello {
    QString flusso;
    QString codice;
};

// Writes `bolle` declarations into the company's models database (a file),
// keyed from primaChiave on, and brings its statistics up to date.
void genera(const vk::db::Database& dogana, int bolle, qint64 primaChiave = 1, const Modello& modello = {});

}  // namespace bolle_generate

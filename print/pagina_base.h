#pragma once
// The base page of the single administrative document (document "BIMB"):
// the header boxes 1 to 30, the block of article 1, its box 47 beside boxes
// 48, 49 and B, and the footer boxes 50 to 54, C and J, as fixed-column
// lines. A pure function of the records it is given.
#include "data/rec_piede.h"
#include "data/rec_testata.h"
#include "print/fogli_complementari.h"

// What the page reads besides the records: the dates of the run and the
// document's extra left margin.
struct ContestoBase {
    int32_t rifModello = 0;
    QString TestoDataAccettazione;     // "dd/mm/yyyy"
    QString TestoDataDichiarazione;    // the declaration date in the short date form
    int margineExtra = 0;
};

// The box-9 lines 2 to 4 filled with the date texts: the simplified-procedure
// date first when there is one, then the acceptance date. A line without a
// placeholder uses up no date and loses only its empty date pattern.
std::array<QString, 3> RigheRiquadro9(const std::array<QString, 3>& righe, const QString& dataPS,
                                      const QString& dataAccettazione);

// Box 48 (17 characters) and box 49.
QString TestoRiquadro48(const QString& contoG, const QString& contoF);
QString TestoRiquadro49(const QString& dfs, const QString& magazzino, double scadenza);

// The whole page: 26 header lines, the 14 lines of article 1 and 28 lines
// below it. The records are taken as loaded; their print forms are composed here.
PaginaStampa ComponiPaginaBase(TipoRecTestata testata, TipoRecPiede piede, ArticoloDaStampare articolo1,
                               const ContestoArticolo& contestoArticolo, const ContestoBase& contesto);

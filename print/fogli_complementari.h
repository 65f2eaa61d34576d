#pragma once
// The continuation sheets of a model (document "BIMC"): three articles to a
// sheet from article 2 on, the header boxes the form repeats, crossed-out
// blocks for the free places of the last sheet, and two bands of box 47
// with the summary of every article printed so far. Pure functions of the
// records they are given.
#include "data/rec_articolo.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "print/articolo_stampa.h"
#include "print/canale_stampa.h"
#include "print/riquadro47.h"

#include <vector>

// One article of the model as the print reads it.
struct ArticoloDaStampare {
    TipoRecArticolo articolo;
    TipoRecTributi tributi;
};

// Sheets needed for a model of `articoli` articles: none for fewer than two.
int NumeroFogliComplementari(int articoli);

// The crossed-out block that fills a place without article: fourteen lines
// drawing an X whose arms meet at the asterisk in column 37.
QStringList BloccoAnnullato();

// The box-47 column of one article (nine lines of 35 characters, the ninth
// its total); nine blank lines for no article.
QStringList ColonnaRiquadro47(const TipoRecTributi* tributi);

// The nine lines beside the third article: the summary rows, the grand total
// and its payment method (blank when the summary mixes methods).
QStringList ColonnaRiepilogo(const TipoRiepilogoTributi& riepilogo);

// Every sheet of the model, articles[0] being article 1. The header record is
// read as loaded; `contesto` carries the acceptance date and the margin.
std::vector<PaginaStampa> ComponiFogliComplementari(const TipoRecTestata& testata, const TipoRecPiede& piede,
                                                     int32_t rifModello, std::vector<ArticoloDaStampare> articoli,
                                                     const ContestoArticolo& contesto);

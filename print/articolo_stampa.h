#pragma once
// The printed block of one article (boxes 31 to 46): fourteen fixed-column
// lines composed from the article record, as the base page and the
// continuation sheets print it. A pure function of its inputs.
#include "data/rec_articolo.h"
#include "print/canale_stampa.h"

#include <array>

// What the block reads besides the article: the header's document and
// co-holder mentions, the run's acceptance date and the model's size.
struct ContestoArticolo {
    int numeroArticoli = 1;
    QString BolDocCod = QStringLiteral(" ");
    std::array<QString, 4> BolDocDes;
    QString BolCFPI1 = QStringLiteral(" ");
    QString BolCFPI2 = QStringLiteral(" ");
    QString TestoDataAccettazione;  // "dd/mm/yyyy"
    QString Testo44Chiede;
    QString NazioneNazionale = QStringLiteral("IT");
    QString NazioneComunitaria = QStringLiteral("EU");
    int margine = 7;
};

// The fourteen lines of article `numero` (an empty line, then boxes 31 to 46).
// The record's texts are turned into their print form in place, as they are
// left after a print: box 44 completed, date placeholders filled, box-31
// line 8 holding the freight mention when it was empty.
PaginaStampa ComponiArticolo(TipoRecArticolo& articolo, int numero, const ContestoArticolo& contesto);

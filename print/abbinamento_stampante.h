#pragma once
// The printer of each printed document: the association row of the
// document (or the general row "SGEN") chooses the printer, its quality and
// whether the document always goes through the printer object; the
// printer's model gives its control sequences (ESC/P when it has none).
#include "print/canale_stampa.h"

#include <QString>

// What a document's run prints with.
struct StampanteDocumento {
    QString qualita;              // "S" letter quality, "N" draft, blank none
    TipoSequenzeStampante sequenze;
};

// Acts on a real print only (FlagStampa "S"): sets the current printer and
// stato::stampa.SistemaStampa for the document `codice`, asks the operator for the printer
// when the row says so or names none, in a dialog captioned "STAMPANTE PER "
// and the code (a cancel blanks FlagStampa). Without
// any installed printer the pages go to a PDF file through the printer
// object. Returns the quality and the sequences of the chosen printer.
StampanteDocumento ImpostaStampante(const QString& codice);

// The control sequences of a printer from MODELLICODA and MODELLIESC.
TipoSequenzeStampante CaricaSequenzeEscape(const QString& stampante);

// The printer choice of the menus: the print choice starts over (FlagStampa
// blank) and the printer the operator picks in the desktop's printer dialog,
// captioned stato::stampa.TitoloStampa and starting from the current one,
// becomes the application's current printer; a cancelled dialog leaves it as
// it was.
void SceltaStampante();

#pragma once
// One tax code of box 47 read from TRIBUTI through the article editor's own
// recordset (ApriTributi): kind, sign, customs code and the five base flags.
#include "data/ricerca_tabelle.h"
#include "data/stato_dati.h"

#include <QString>

// What a code that TRIBUTI does not hold reads as: no kind, no sign, a blank
// customs code and every base flag "N".
TipoRecTributo CodiceTributoIgnoto();

// The tax code's row for the code as it stands (not trimmed: " 405" is not
// "405"). A code the table does not hold, or a closed
// recordset, gives no kind, no sign, a blank customs code and every flag
// "N"; a found code with a blank customs code is declared under itself.
TipoRecTributo LeggiTributo(const QString& codice);

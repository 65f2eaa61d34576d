#pragma once
// One tax code of box 47 read from TRIBUTI through the article editor's own
// recordset (ApriTributi): kind, sign, customs code and the five base flags.
#include "common/lettura.h"
#include "data/ricerca_tabelle.h"
#include "data/stato_dati.h"

#include <QString>

// What a code that TRIBUTI does not hold reads as: no kind, no sign, a blank
// customs code and every base flag "N".
TipoRecTributo CodiceTributoIgnoto();

// The tax code's row for the code as it stands (not trimmed: " 405" is not
// "405"); a found code with a blank customs code is declared under itself.
// A code the table does not hold, or a closed recordset, is absent (it reads
// as CodiceTributoIgnoto); a read that fails is not read, told as the table
// that would not open: an unknown code is never made of it.
Lettura<TipoRecTributo> LeggiTributo(const QString& codice);

#pragma once
// Small reads of the customs reference tables that the header checks make:
// the kind of a transport mode, the modes allowed at an office of exit, the
// operation types of box 49.
// Each answers found, absent, or not read ("ERRORE IN APERTURA TABELLA ...",
// Retry and Cancel, for the screen to ask): a table that cannot be read
// never stands for a code without a value.
#include "common/lettura.h"

#include <QString>
#include <array>

// The "tipo" column of the transport mode (absent when the mode is unknown).
Lettura<QString> TipoMezzo(const QString& codice);
// The allowed transport modes (MEZZI) of the office of exit of that exact
// code (absent when the office is unknown).
Lettura<QString> MezziUfficioUscita(const QString& codice);
// The first character of the first ten codes of TIPIOPERAZIONI in code
// order, one blank for each code missing.
Lettura<std::array<QString, 10>> LeggiTipiOperazione();

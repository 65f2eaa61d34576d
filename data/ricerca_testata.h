#pragma once
// Small reads of the customs reference tables that the header checks make:
// the kind of a transport mode, the modes allowed at an office of exit, the
// operation types of box 49.
#include <QString>
#include <array>

// The "tipo" column of the transport mode; empty when unknown or unreadable.
QString TipoMezzo(const QString& codice);
// The allowed transport modes (MEZZI) of the office of exit of that exact
// code; empty when unknown or unreadable.
QString MezziUfficioUscita(const QString& codice);
// The first character of the first ten codes of TIPIOPERAZIONI in code
// order, one blank for each code missing.
std::array<QString, 10> LeggiTipiOperazione();

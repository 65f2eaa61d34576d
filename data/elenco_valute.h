#pragma once
// The list of currencies of the customs exchange rates: the rows of
// CAMBIDOGANALI dated with the minimum date (01/01/1990), one per currency,
// each naming the country (NAZIONI) the currency belongs to. The list is
// read by ElencoValute (data/cambi_doganali.h).
#include <QString>

// Adds the list row of a currency (rate 0, the given country) unless the
// list already holds it; a blank code and the EU's code add nothing. Runs in
// the caller's transaction; throws the database error of a refused row.
void AggiungiValutaElencata(const QString& valuta, const QString& nazione);

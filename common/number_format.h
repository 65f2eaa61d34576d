#pragma once
// Numbers to text under the system's patterns, and number texts back to
// numbers. Screens write the user's decimal separator, printed forms a point.
#include <QString>
#include <QVariant>
#include <optional>

// value under a pattern of "#", "0" and at most one ".": the "0" before the
// point give the least number of whole digits, the "0" after it the least
// number of decimals, all the places after it the most ("#0.00", "#0.#####",
// "#.######", "#0", "00", "0000", "0.000"). The separator is always written
// when the pattern has a point, even with no decimal after it (12 under
// "#0.#####" gives "12,"). No thousands grouping; a leading "-" for a value
// that stays negative once rounded (ArrotondaCifre). The separator is the
// user's locale's unless one is given.
QString FormattaNumero(double valore, const QString& schema, const QString& separatore = QString());

// A number as the screens show it when no pattern is given: up to fifteen
// significant digits, the locale's separator, no grouping (12.5 is "12,5").
QString TestoNumeroSemplice(double valore);
// A number that may be blank, shown the same way; blank shows nothing.
QString TestoNumeroSemplice(const std::optional<double>& valore);

// The text with its first "," turned into "."; unchanged when it has none.
QString VirgolaInPunto(const QString& testo);

// The number a value holds: a number or a date (its day number) as it is,
// True as -1, a text read in the user's locale or else with a decimal point
// ("12,5" and "12.5" both give 12.5; "1.234,5" gives 1234.5). Nothing for
// null, a blank or non-numeric text, or a value out of the double range.
std::optional<double> ValoreNumerico(const QVariant& valore);

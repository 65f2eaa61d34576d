#pragma once
// Amounts and numbers as text: with a decimal point for the printed forms,
// with the user's separator for the screens; proportional shares and bounds.
// A value may be a number, a number text, a date or null (a field's value).
#include <QString>
#include <QVariant>
#include <optional>

// An amount for printing, with a decimal point. The one-blank text gives "".
// Mode 0: 0 gives "", other values two decimals. Mode 2: up to five
// decimals and never a trailing point (0 gives "0"). Any other mode: two
// decimals ("#0.00"). A value that is no number (null, several blanks,
// letters) prints nothing: "".
QString TestoImporto(const QVariant& valore, int modo);

// A number for printing, with a decimal point: the one-blank text gives "";
// 0 gives "0" when mostraZero is not 0, else ""; any other value
// FormattaDecimali of it with its comma turned into a point (12 gives
// "12.00", 2.5 gives "2.5"). A value that is no number gives "".
QString TestoNumero(const QVariant& valore, int mostraZero);

// NullNumero of the value under "#0.00", in the user's locale ("12,50").
QString FormattaDueDecimali(const QVariant& valore);
// A number that may be blank, as the screens show it: blank, or FormattaDueDecimali of it.
QString TestoDueDecimali(const std::optional<double>& valore);

// NullNumero of the value with up to six decimals, in the user's locale,
// never ending with the separator: 0.5 gives "0,5", 12 gives "12,00", 0
// gives "0,00", -0.5 gives "-,5" (a negative value keeps no leading zero).
QString FormattaDecimali(const QVariant& valore);

// parte / totale (0 when the total is 0), times importo when importo is not
// 0. A result out of the double range gives 0.
double Proporzione(double parte, double totale, double importo);

// The larger (smaller) of the first two values; the third when it is given
// and larger (smaller) than that.
double Massimo(double a, double b, std::optional<double> c = std::nullopt);
double Minimo(double a, double b, std::optional<double> c = std::nullopt);

#pragma once
// The one rounding rule of the system: a double is rounded as the shortest
// decimal text that reads back as the same double, halves away from zero.
// So 21.245 (held in binary as 21.24499999...) rounds to 21.25, as the
// operator who typed 21.245 expects. Every amount rounding and every pattern
// formatting goes through here.
#include <QString>

// A rounded number as decimal digits.
struct CifreDecimali {
    bool negativo = false;  // false when the rounded value is zero
    QString interi;         // the whole part without leading zeros ("" for 0)
    QString decimali;       // exactly the requested number of decimals
};

// The digits of value rounded to `decimali` decimals (0 or more). A value
// that is not finite gives the digits of 0.
CifreDecimali ArrotondaCifre(double valore, int decimali);

// value rounded to `decimali` decimals, as a double (the double nearest to
// the rounded decimal text). A value that is not finite is returned as it is.
double Arrotonda(double valore, int decimali);

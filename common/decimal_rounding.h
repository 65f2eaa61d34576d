#pragma once
// The one rounding rule of the system: a double is rounded as the shortest
// decimal text that reads back as the same double, halves away from zero.
// So 21.245 (held in binary as 21.24499999...) rounds to 21.25, as the
// operator who typed 21.245 expects. Every amount rounding and every pattern
// formatting goes through here.
#include <QString>
#include <string>
#include <string_view>

// A rounded number as decimal digits.
struct CifreDecimali {
    bool negativo = false;  // false when the rounded value is zero
    QString interi;         // the whole part without leading zeros ("" for 0)
    QString decimali;       // exactly the requested number of decimals
};

// The same digits in one run of characters: the whole part (with any
// leading zeros before `primaCifra`) followed by exactly `decimali`
// decimals; for formatting that wants no text per part.
struct CifreArrotondate {
    bool negativo = false;  // false when the rounded value is zero
    std::string cifre;
    int decimali = 0;
    size_t primaCifra = 0;

    std::string_view interi() const {
        return std::string_view(cifre).substr(primaCifra, cifre.size() - size_t(decimali) - primaCifra);
    }
    std::string_view frazione() const { return std::string_view(cifre).substr(cifre.size() - size_t(decimali)); }
};
CifreArrotondate ArrotondaInCifre(double valore, int decimali);

// The digits of value rounded to `decimali` decimals (0 or more). A value
// that is not finite gives the digits of 0.
CifreDecimali ArrotondaCifre(double valore, int decimali);

// value rounded to `decimali` decimals, as a double (the double nearest to
// the rounded decimal text). A value that is not finite is returned as it is.
double Arrotonda(double valore, int decimali);

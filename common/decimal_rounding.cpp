#include "common/decimal_rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {
// The longest decimal expansion of a double has about 770 significant
// places; more decimals than that add only zeros.
constexpr int kMaxDecimali = 800;
}

CifreDecimali ArrotondaCifre(double valore, int decimali) {
    decimali = std::clamp(decimali, 0, kMaxDecimali);
    CifreDecimali r;
    if (!std::isfinite(valore)) valore = 0;

    // Shortest round-trip form, always as d.ddde±x so that the digits and
    // the exponent can be read without guessing the layout.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, valore, std::chars_format::scientific);
    std::string testo(buf, res.ptr);
    bool negativo = false;
    if (!testo.empty() && testo.front() == '-') {
        negativo = true;
        testo.erase(0, 1);
    }
    const auto e = testo.find('e');
    std::string mantissa;
    for (char c : testo.substr(0, e)) {
        if (c != '.') mantissa += c;
    }
    const int esponente = std::stoi(testo.substr(e + 1));

    // Digits before the decimal point: the mantissa's first digit stands at 10^esponente.
    const int prima = esponente + 1;
    std::string interi, frazione;
    if (prima <= 0) {
        frazione = std::string(size_t(-prima), '0') + mantissa;
    } else if (prima >= int(mantissa.size())) {
        interi = mantissa + std::string(size_t(prima) - mantissa.size(), '0');
    } else {
        interi = mantissa.substr(0, size_t(prima));
        frazione = mantissa.substr(size_t(prima));
    }

    const bool suPerEccesso = int(frazione.size()) > decimali && frazione[size_t(decimali)] >= '5';
    frazione.resize(size_t(decimali), '0');
    std::string cifre = interi + frazione;
    if (suPerEccesso) {
        int i = int(cifre.size()) - 1;
        while (i >= 0 && cifre[size_t(i)] == '9') cifre[size_t(i--)] = '0';
        if (i < 0)
            cifre.insert(cifre.begin(), '1');
        else
            ++cifre[size_t(i)];
    }
    interi = cifre.substr(0, cifre.size() - size_t(decimali));
    frazione = cifre.substr(cifre.size() - size_t(decimali));
    interi.erase(0, std::min(interi.find_first_not_of('0'), interi.size()));

    const bool zero = interi.empty() && frazione.find_first_not_of('0') == std::string::npos;
    r.negativo = negativo && !zero;
    r.interi = QString::fromLatin1(interi);
    r.decimali = QString::fromLatin1(frazione);
    return r;
}

double Arrotonda(double valore, int decimali) {
    if (!std::isfinite(valore)) return valore;
    const CifreDecimali c = ArrotondaCifre(valore, decimali);
    std::string testo = c.negativo ? "-" : "";
    testo += c.interi.isEmpty() ? std::string("0") : c.interi.toStdString();
    if (!c.decimali.isEmpty()) testo += "." + c.decimali.toStdString();
    double risultato = 0;
    std::from_chars(testo.data(), testo.data() + testo.size(), risultato);
    return risultato;
}

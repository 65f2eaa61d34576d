#include "common/decimal_rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace {
// The longest decimal expansion of a double has about 770 significant
// places; more decimals than that add only zeros.
constexpr int kMaxDecimali = 800;

QString latino(std::string_view t) { return QString::fromLatin1(t.data(), qsizetype(t.size())); }

}  // namespace

// Every amount of a liquidation passes here several times: the digits are
// built in one run of characters, without a text per step.
CifreArrotondate ArrotondaInCifre(double valore, int decimali) {
    decimali = std::clamp(decimali, 0, kMaxDecimali);
    CifreArrotondate r;
    r.decimali = decimali;
    if (!std::isfinite(valore)) valore = 0;

    // Shortest round-trip form, always as d.ddde±x so that the digits and
    // the exponent can be read without guessing the layout.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, valore, std::chars_format::scientific);
    const char* p = buf;
    const bool negativo = *p == '-';
    if (negativo) ++p;
    const char* e = std::find(p, static_cast<const char*>(res.ptr), 'e');
    char mantissa[32];
    int m = 0;
    for (const char* q = p; q < e; ++q)
        if (*q != '.') mantissa[m++] = *q;
    const char* x = e + 1;
    if (x < res.ptr && *x == '+') ++x;
    int esponente = 0;
    std::from_chars(x, res.ptr, esponente);

    // The mantissa's first digit stands at 10^esponente: digit i of the
    // mantissa is the (prima - i)-th before the decimal point.
    const int prima = esponente + 1;
    const auto cifra = [&](int i) { return i >= 0 && i < m ? mantissa[i] : '0'; };
    const int interi = std::max(prima, 0);
    r.cifre.reserve(size_t(interi + decimali + 1));
    for (int k = 0; k < interi; ++k) r.cifre += cifra(k);
    for (int k = 0; k < decimali; ++k) r.cifre += cifra(prima + k);

    if (prima + decimali < m && cifra(prima + decimali) >= '5') {
        int i = int(r.cifre.size()) - 1;
        while (i >= 0 && r.cifre[size_t(i)] == '9') r.cifre[size_t(i--)] = '0';
        if (i < 0)
            r.cifre.insert(r.cifre.begin(), '1');
        else
            ++r.cifre[size_t(i)];
    }
    const size_t fineInteri = r.cifre.size() - size_t(decimali);
    r.primaCifra = 0;
    while (r.primaCifra < fineInteri && r.cifre[r.primaCifra] == '0') ++r.primaCifra;

    const bool zero = r.primaCifra == fineInteri && r.frazione().find_first_not_of('0') == std::string_view::npos;
    r.negativo = negativo && !zero;
    return r;
}

CifreDecimali ArrotondaCifre(double valore, int decimali) {
    const CifreArrotondate c = ArrotondaInCifre(valore, decimali);
    CifreDecimali r;
    r.negativo = c.negativo;
    r.interi = latino(c.interi());
    r.decimali = latino(c.frazione());
    return r;
}

namespace {

constexpr double kPotenze[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The rounding done on the number times the power of ten where it cannot
// differ from the rounding of the shortest decimal form: below 2^40 the
// shortest form and the product both lie within 2^-12 of the exact scaled
// value, so a product more than a thousandth away from a half rounds as the
// digits do. The whole number over the power of ten (both exact) is then the
// double nearest to the rounded text, as reading it back gives. Anything
// else (near a half, large, many decimals) is left to the digits.
std::optional<double> arrotondaSubito(double valore, int decimali) {
    if (decimali < 0 || decimali > 15) return std::nullopt;
    const double scala = kPotenze[decimali];
    const double scalato = std::fabs(valore) * scala;
    if (!(scalato < 0x1p40)) return std::nullopt;
    const double intero = std::floor(scalato);
    const double resto = scalato - intero;  // exact
    if (std::fabs(resto - 0.5) < 1e-3) return std::nullopt;
    const double cifre = resto > 0.5 ? intero + 1 : intero;
    if (cifre == 0) return 0.0;  // never a negative zero, as the digits give none
    const double arrotondato = cifre / scala;
    return valore < 0 ? -arrotondato : arrotondato;
}

}  // namespace

double Arrotonda(double valore, int decimali) {
    if (!std::isfinite(valore)) return valore;
    if (const std::optional<double> subito = arrotondaSubito(valore, decimali)) return *subito;
    const CifreArrotondate c = ArrotondaInCifre(valore, decimali);
    std::string testo;
    testo.reserve(c.cifre.size() + 3);
    if (c.negativo) testo += '-';
    const std::string_view interi = c.interi();
    if (interi.empty())
        testo += '0';
    else
        testo += interi;
    if (c.decimali > 0) {
        testo += '.';
        testo += c.frazione();
    }
    double risultato = 0;
    std::from_chars(testo.data(), testo.data() + testo.size(), risultato);
    return risultato;
}

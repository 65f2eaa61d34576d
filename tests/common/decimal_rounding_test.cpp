// The one rounding rule and the pattern formatting built on it.
#include "common/decimal_rounding.h"
#include "common/number_format.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// One row: a value, the decimals to keep and the result. The result is compared exactly, so it
// must be the double nearest to the rounded decimal.
struct CasoArrotonda {
    double valore;
    int decimali;
    double atteso;
};

// The digits rounded are those of the shortest text that reads back as the same double. 1.005 is
// stored slightly below 1.005, so rounding its binary value would give 1.00; its text "1.005" is a
// true half and gives 1.01.
TEST(Arrotonda, RoundsTheShortestDecimalFormHalvesAwayFromZero) {
    const CasoArrotonda casi[] = {
        {21.245, 2, 21.25},  // binary 21.24499999...: the typed value decides
        {-21.245, 2, -21.25},
        {1.005, 2, 1.01},
        {2.675, 2, 2.68},
        {0.125, 2, 0.13},
        {0.124999, 2, 0.12},
        {9.995, 2, 10.0},
        {-9.995, 2, -10.0},
        {2.5, 0, 3.0},
        {-2.5, 0, -3.0},
        {0.5, 0, 1.0},
        {1234.5678, 3, 1234.568},
        {0.0000005, 6, 0.000001},
        {0.0000004, 6, 0.0},
        {1e20, 2, 1e20},
        {123456789012.345, 2, 123456789012.35},
        {0.1 + 0.2, 2, 0.3},
        {5e-324, 2, 0.0},
    };
    // No tolerance here: a result one binary step away from the expected literal fails.
    for (const auto& c : casi) EXPECT_EQ(Arrotonda(c.valore, c.decimali), c.atteso) << c.valore << " a " << c.decimali;
}

// A negative value that rounds to zero drops its sign, both in the digits and in the double. NaN
// stays NaN.
TEST(Arrotonda, NegativeZeroAndNonFiniteValues) {
    EXPECT_FALSE(ArrotondaCifre(-0.001, 2).negativo);
    // signbit is needed because -0.0 == 0.0, so an equality check would let a negative zero
    // through.
    EXPECT_FALSE(std::signbit(Arrotonda(-0.001, 2)));
    EXPECT_TRUE(std::isnan(Arrotonda(std::numeric_limits<double>::quiet_NaN(), 2)));
    const CifreDecimali inf = ArrotondaCifre(std::numeric_limits<double>::infinity(), 2);
    // Infinity has no digits to give: the integer part is empty and the decimals are filled with
    // zeros.
    EXPECT_EQ(inf.interi, QString());
    EXPECT_EQ(inf.decimali, QStringLiteral("00"));
}

// Arrotonda takes a shortcut on the scaled number where it is safe; it must
// give what reading back the rounded digits gives, for every value: halves
// and near-halves at every scale, both sides of the shortcut's limits, and a
// spread of random values.
TEST(Arrotonda, EqualsTheRoundedDigitsReadBack) {
    // The slow reference: it joins sign, integer digits and decimals into a text and reads it
    // back, so 2.675 at 2 decimals becomes "2.68" and then 2.68. An empty integer part is written
    // as "0", and the point is added only when there are decimals.
    const auto letto = [](double v, int d) {
        const CifreDecimali c = ArrotondaCifre(v, d);
        const std::string t = std::string(c.negativo ? "-" : "") + (c.interi.isEmpty() ? "0" : c.interi.toStdString()) +
                              (d > 0 ? "." + c.decimali.toStdString() : "");
        return std::strtod(t.c_str(), nullptr);
    };
    std::vector<std::pair<double, int>> casi;
    for (int d = 0; d <= 16; ++d) {
        const double scala = std::pow(10.0, d);
        for (double intero : {0.0, 1.0, 7.0, 12345.0, 1099511627775.0, 1099511627776.0, 4e12}) {
            for (double dopo : {0.0, 0.5, 0.4995, 0.5005, 0.4999999, 0.5000001, 0.999, 0.001}) {
                // Dividing by the scale puts the chosen fraction just after the last decimal kept:
                // with d = 2, 7 and 0.5 give 0.075, a half that must become 0.08.
                const double v = (intero + dopo) / scala;
                // The next double on either side is tried too, since one binary step can move a
                // value off a half. Both signs are added, which also brings in -0.0.
                for (double x : {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)}) casi.push_back({x, d}), casi.push_back({-x, d});
            }
        }
    }
    // The fixed seed repeats the same generator sequence on each run, so a failure can be
    // reproduced.
    std::mt19937_64 caso(29);
    for (int i = 0; i < 200000; ++i) {
        // The exponent runs from -40 to 49, which spreads the values from tiny fractions to
        // magnitudes below 2 to the 49th.
        const double v = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(caso), int(caso() % 90) - 40);
        casi.push_back({v, int(caso() % 8)});
        // Whole thousandths from 0 to 99999.999, like typed amounts: at 2 decimals those ending in
        // 5 are halves.
        casi.push_back({double(int64_t(caso() % 100000000)) / 1000, int(caso() % 4)});
    }
    for (const auto& [v, d] : casi) {
        const double atteso = letto(v, d);
        const double avuto = Arrotonda(v, d);
        // Stops at the first mismatch instead of flooding the log from over 400,000 cases; 17
        // digits are enough to identify the double.
        ASSERT_EQ(avuto, atteso) << std::setprecision(17) << v << " a " << d;
        ASSERT_EQ(std::signbit(avuto), std::signbit(atteso)) << std::setprecision(17) << v << " a " << d;
    }
}

struct CasoSchema {
    double valore;
    const char* schema;
    const char* atteso;
};

// "0" forces a digit and "#" writes one only if needed, so 5 under "00" is "05" and 0.5 under
// "#.######" is ",5". Decimals beyond the pattern are rounded; integer digits beyond it are kept,
// as with 123 under "00".
TEST(FormattaNumero, PatternsOfTheSystem) {
    const CasoSchema casi[] = {
        {1234.567, "#0.00", "1234,57"},
        {0, "#0.00", "0,00"},
        {-0.004, "#0.00", "0,00"},  // no "-0,00"
        {-1234.5, "#0.00", "-1234,50"},
        {21.245, "#0.00", "21,25"},
        {12, "#0.#####", "12,"},  // the separator stays
        {12.5, "#0.#####", "12,5"},
        {0.123456, "#0.#####", "0,12346"},
        {0.5, "#.######", ",5"},
        {0, "#.######", ","},
        {-0.5, "#.######", "-,5"},
        {1.0000005, "#.######", "1,000001"},
        {12.6, "#0", "13"},
        {0, "#0", "0"},
        {5, "00", "05"},
        {123, "00", "123"},
        {5, "0000", "0005"},
        {0.0005, "0.000", "0,001"},
        {1e15, "#0.00", "1000000000000000,00"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(FormattaNumero(c.valore, QString::fromLatin1(c.schema)), QString::fromUtf8(c.atteso))
            << c.valore << " " << c.schema;
}

TEST(FormattaNumero, GivenSeparatorAndHugeValues) {
    EXPECT_EQ(FormattaNumero(2.5, QStringLiteral("#0.00"), QStringLiteral(".")), QStringLiteral("2.50"));
    const QString enorme = FormattaNumero(1e300, QStringLiteral("#0.00"));
    // 1e300 has 301 integer digits; the other 3 characters are the separator and two decimals.
    EXPECT_EQ(enorme.size(), 301 + 3);
    EXPECT_TRUE(enorme.startsWith(QStringLiteral("1000")));
}

// Blank text is no number rather than zero. True reads as -1, a date as its day number (1 January
// 1900 is 2), and a text too large for a double is refused, not turned into infinity.
TEST(ValoreNumerico, ReadsNumbersOfEitherSeparatorAndRefusesTheRest) {
    struct Caso {
        QVariant valore;
        std::optional<double> atteso;
    };
    const Caso casi[] = {
        {QVariant(12.5), 12.5},
        {QVariant(QStringLiteral("12,5")), 12.5},
        {QVariant(QStringLiteral(" 12.5 ")), 12.5},
        {QVariant(QStringLiteral("1.234,5")), 1234.5},
        {QVariant(QStringLiteral("-3")), -3.0},
        {QVariant(true), -1.0},
        {QVariant(QDate(1900, 1, 1)), 2.0},
        {QVariant(), std::nullopt},
        {QVariant(QStringLiteral("   ")), std::nullopt},
        {QVariant(QStringLiteral("12a")), std::nullopt},
        {QVariant(QStringLiteral("1e999")), std::nullopt},
        {QVariant(QStringLiteral("inf")), std::nullopt},
    };
    for (const auto& c : casi) EXPECT_EQ(ValoreNumerico(c.valore), c.atteso) << c.valore.toString().toStdString();
}

// Plain number texts are read without the locale's parser: every reading
// must be the locale's own, in the Italian and in the C locale, bit for bit
// (and the C locale's reading where the Italian one refuses the text).
TEST(ValoreNumerico, ReadsPlainTextsAsTheLocaleDoes) {
    // Some texts change meaning with the locale: "1.234" is 1234 in Italian and 1.234 in C. Others
    // test precision: 9007199254740993 is 2 to the 53rd plus 1, which no double holds exactly.
    const char* testi[] = {"0", "-0", "7", "007", "12,5", "-12,50", "0,1", "0,30000000000000004", "12.5", "1.234",
                           "1.234,5", "1,", ",5", "-", "--1", "+1", "1e3", "1 2", "99999999999999999999",
                           "123456789012345678901234567890123456789012345", "0,000000000000000000001",
                           "9007199254740993", "2,675", "1,0000000000000002"};
    // A default-constructed QLocale is the current default, kept here to be put back after the
    // loop.
    const QLocale prima;
    for (const QLocale& locale : {QLocale(QLocale::Italian, QLocale::Italy), QLocale::c()}) {
        QLocale::setDefault(locale);
        for (const char* t : testi) {
            bool ok = false;
            double atteso = locale.toDouble(QString::fromLatin1(t), &ok);
            if (!ok) atteso = QLocale::c().toDouble(QString::fromLatin1(t), &ok);
            const std::optional<double> letto = ValoreNumerico(QVariant(QString::fromLatin1(t)));
            SCOPED_TRACE(std::string(t) + " in " + locale.name().toStdString());
            // A reading that overflows to infinity counts as refused, even where the locale
            // accepts the text.
            ASSERT_EQ(letto.has_value(), ok && std::isfinite(atteso));
            if (!letto) continue;
            // Equality alone would not notice "-0" losing its sign.
            EXPECT_EQ(std::signbit(*letto), std::signbit(atteso));
            EXPECT_EQ(*letto, atteso);
        }
    }
    QLocale::setDefault(prima);
}

// The plain text of a number, written without Qt's slow precision mode where
// the shortest form has 15 digits or fewer, is Qt's own text; so is every
// other (16 and 17 digits, halves, zero, huge and tiny values).
TEST(TestoNumeroSemplice, WritesWhatQtWritesWithFifteenDigits) {
    // 589189679070620.5 and 1476762983926345 lie exactly halfway between two 15-digit numbers, so
    // the choice Qt makes on a tie must be matched too.
    const double valori[] = {0,      -0.0,   1,      -1,     12.5,   0.1 + 0.2,  1e15,   1e16,  123456789012345.0,
                             589189679070620.5,  1476762983926345.0, 1e-5, 1.5e-7, 1e100, -2.5e-300,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(), 21.245,
                             22, 3.7};
    const QLocale prima;
    QLocale::setDefault(QLocale::c());
    for (double v : valori) EXPECT_EQ(TestoNumeroSemplice(v), QString::number(v, 'g', 15)) << v;
    QLocale::setDefault(prima);
}

TEST(VirgolaInPunto, TurnsOnlyTheFirstComma) {
    EXPECT_EQ(VirgolaInPunto(QStringLiteral("12,50")), QStringLiteral("12.50"));
    EXPECT_EQ(VirgolaInPunto(QStringLiteral("1,2,3")), QStringLiteral("1.2,3"));
    EXPECT_EQ(VirgolaInPunto(QStringLiteral("12.50")), QStringLiteral("12.50"));
    // The comma is found however far into the text it stands, here after 300 other characters.
    EXPECT_EQ(VirgolaInPunto(QString(300, QLatin1Char('x')) + QLatin1Char(',')),
              QString(300, QLatin1Char('x')) + QLatin1Char('.'));
}

}  // namespace

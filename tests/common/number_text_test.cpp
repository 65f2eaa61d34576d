// Amounts and numbers as printed and as shown, shares and bounds.
#include "common/number_text.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Shared by the two tables below, where modo differs in meaning: for TestoImporto it picks one of
// three forms, for TestoNumero it only decides whether a zero is printed.
struct CasoTesto {
    QVariant valore;
    int modo;
    const char* atteso;
};

// Modes 0 and 1 give two decimals and differ on zero, which mode 0 leaves empty. Mode 2 gives up
// to five decimals without trailing zeros. Halves round away from zero, so -21.245 becomes -21.25,
// and -0.001 loses its sign once it has rounded to zero.
TEST(TestoImporto, ModesAlwaysWithADecimalPoint) {
    const CasoTesto casi[] = {
        {0.0, 0, ""},
        {0.0, 1, "0.00"},
        {0.0, 2, "0"},
        {12.5, 2, "12.5"},
        {12.0, 2, "12"},
        {1.234564, 2, "1.23456"},
        {1.234565, 2, "1.23457"},
        {1234.567, 1, "1234.57"},
        {1234.567, 0, "1234.57"},
        {21.245, 1, "21.25"},
        {-21.245, 1, "-21.25"},
        {-0.001, 1, "0.00"},
        {QStringLiteral("12,5"), 1, "12.50"},  // a number text in the user's locale
        {QStringLiteral("12.5"), 1, "12.50"},
        {QStringLiteral(" "), 1, ""},
        // No number at all: printed as an empty field.
        {QVariant(), 1, ""},
        {QStringLiteral("   "), 2, ""},
        {QStringLiteral("ABC"), 0, ""},
    };
    for (const auto& c : casi)
        EXPECT_EQ(TestoImporto(c.valore, c.modo), QString::fromLatin1(c.atteso))
            << c.valore.toString().toStdString() << " modo " << c.modo;
}

// A whole number gets two decimals (12.00), a fraction up to six without trailing zeros, so
// 1.23456789 becomes 1.234568. The flag affects a real zero only: a blank or foreign text stays
// empty even with modo 1.
TEST(TestoNumero, ZeroFlagAndDecimals) {
    const CasoTesto casi[] = {
        {0.0, 0, ""},
        {0.0, 1, "0"},
        {2.5, 0, "2.5"},
        {12.0, 0, "12.00"},
        {0.125, 0, "0.125"},
        {1.23456789, 0, "1.234568"},
        {-3.5, 0, "-3.5"},
        {QStringLiteral("7,25"), 0, "7.25"},
        {QStringLiteral(" "), 1, ""},
        {QStringLiteral("x"), 1, ""},
    };
    for (const auto& c : casi)
        EXPECT_EQ(TestoNumero(c.valore, c.modo), QString::fromLatin1(c.atteso)) << c.valore.toString().toStdString();
}

// Unlike the printed forms above, the screen forms show a value that is no number as 0,00.
// FormattaDecimali keeps two decimals for whole numbers and drops trailing zeros otherwise;
// neither form groups thousands.
TEST(FormattaDecimali, ScreenFormsInTheItalianLocale) {
    struct Caso {
        QVariant valore;
        const char* dueDecimali;
        const char* decimali;
    };
    // The double nearest 2.675 lies just below it, so rounding the binary value would give 2,67;
    // the expected 2,68 requires rounding by the decimal digits.
    const Caso casi[] = {
        {0.5, "0,50", "0,5"},
        {12.0, "12,00", "12,00"},
        {0.0, "0,00", "0,00"},
        {-0.5, "-0,50", "-,5"},  // between -1 and 0 the six-decimal form keeps no leading zero
        {1234.5, "1234,50", "1234,5"},
        {2.675, "2,68", "2,675"},
        {QStringLiteral("12,5"), "12,50", "12,5"},
        {QStringLiteral("12.5"), "12,50", "12,5"},
        {QStringLiteral("abc"), "0,00", "0,00"},
        {QVariant(), "0,00", "0,00"},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(FormattaDueDecimali(c.valore), QString::fromLatin1(c.dueDecimali)) << c.valore.toString().toStdString();
        EXPECT_EQ(FormattaDecimali(c.valore), QString::fromLatin1(c.decimali)) << c.valore.toString().toStdString();
    }
}

TEST(FormattaDecimali, FollowsTheUsersLocale) {
    // The default locale belongs to the whole process, so it is saved here and put back at the
    // end; later tests that expect the decimal comma would otherwise fail. The checks between are
    // EXPECTs, which let the restoring line run even when one fails.
    const QLocale prima;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FormattaDueDecimali(1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(FormattaDecimali(0.5), QStringLiteral("0.5"));
    // The printed form has the point under either locale; only the screen forms change.
    EXPECT_EQ(TestoNumero(0.5, 0), QStringLiteral("0.5"));
    QLocale::setDefault(prima);
}

// The result is parte / totale * importo: 25 / 100 * 400 = 100. A zero total gives 0 instead of a
// division by zero, and so does a quotient too large for a double, such as 1e308 / 1e-308.
TEST(Proporzione, ShareRatioAndZeroTotal) {
    struct Caso {
        double parte, totale, importo, atteso;
    };
    const Caso casi[] = {
        {25, 100, 400, 100},
        {25, 100, 0, 0.25},  // no amount: the bare ratio
        {25, 0, 400, 0},
        {0, 0, 0, 0},
        {-10, 40, 100, -25},
        {1e308, 1e-308, 0, 0},  // out of range: no share
    };
    for (const auto& c : casi) EXPECT_DOUBLE_EQ(Proporzione(c.parte, c.totale, c.importo), c.atteso);
}

// The third value is optional, and leaving it out does not count as zero: Minimo(3, 7) is 3.
TEST(MassimoMinimo, TwoOrThreeValues) {
    EXPECT_EQ(Massimo(3, 7), 7);
    EXPECT_EQ(Massimo(7, 3), 7);
    EXPECT_EQ(Massimo(3, 7, 5), 7);
    EXPECT_EQ(Massimo(3, 7, 9), 9);
    EXPECT_EQ(Minimo(3, 7), 3);
    EXPECT_EQ(Minimo(3, 7, 1), 1);
    EXPECT_EQ(Minimo(3, 7, 5), 3);
    EXPECT_EQ(Minimo(-2, -8), -8);
}

}  // namespace

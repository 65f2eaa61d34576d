// Fixed-width texts: blanks and zeros on the left, blanks on the right.
#include "common/fixed_width.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* testo;
    int larghezza;
    const char* atteso;
};

TEST(AllineaDestra, PadsTheTrimmedTextOrKeepsItAsGiven) {
    const Caso casi[] = {
        {"12,50     ", 10, "     12,50"},
        {"  7", 4, "   7"},
        {"    ", 6, "    "},         // blank: kept as it is
        {"", 3, ""},
        {"123456", 6, "123456"},      // already as long as the width
        {" 12345 ", 6, " 12345"},     // measured on the trimmed text
        {"1234567", 3, "1234567"},    // never cut
        {"àèìòù", 7, "  àèìòù"},      // characters, not bytes
        {"\t5", 4, "  \t5"},          // only blanks are padding
    };
    for (const auto& c : casi)
        EXPECT_EQ(AllineaDestra(QString::fromUtf8(c.testo), c.larghezza), QString::fromUtf8(c.atteso)) << c.testo;
}

TEST(ZeriSinistra, PadsNonZeroNumbersOnly) {
    const Caso casi[] = {
        {"12", 6, "000012"},
        {" 12 ", 6, "000012"},
        {"123", 8, "00000123"},
        {"0", 6, "0"},
        {"000", 6, "000"},
        {"ABC", 6, "ABC"},
        {"", 6, ""},
        {"  1234", 6, "  1234"},      // six characters: kept, leading blanks and all
        {"1234567", 6, "1234567"},
        {"12,5", 6, "0012,5"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(ZeriSinistra(QString::fromUtf8(c.testo), c.larghezza), QString::fromUtf8(c.atteso)) << c.testo;
}

TEST(TestoFisso, CutsOrFillsToTheWidth) {
    const Caso casi[] = {
        {"AB", 4, "AB  "},
        {"ABCDEF", 4, "ABCD"},
        {"", 3, "   "},
        {"àè", 3, "àè "},
        {"AB", 0, ""},
    };
    for (const auto& c : casi)
        EXPECT_EQ(TestoFisso(QString::fromUtf8(c.testo), c.larghezza), QString::fromUtf8(c.atteso)) << c.testo;
    EXPECT_EQ(TogliSpazi(QStringLiteral("  a b \t ")), QStringLiteral("a b \t"));
    EXPECT_EQ(TogliSpaziDestra(QStringLiteral("  a  ")), QStringLiteral("  a"));
}

}  // namespace

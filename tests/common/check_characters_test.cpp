// VAT number, fiscal code and box-7 check characters.
#include "common/check_characters.h"
#include "common/stato.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* valore;
    const char* atteso;
};

TEST(ControllaPartitaIva, CheckDigit) {
    const Caso casi[] = {
        {"01234567897", ""},
        {"12345678903", ""},
        {"00000000000", ""},   // weighted sum ending in 0: check digit 0, never 10
        {"99999999990", ""},
        {"99999999991", "0"},
        {"12345678901", "3"},  // only the check digit wrong: the right one
        {"01234567890", "7"},
        {"1234567890", "!"},
        {"123456789012", "!"},
        {"1234567890A", "!"},
        {"-0000000000", "!"},  // a number, but no VAT number
        {"12345.67890", "!"},
        {"", "!"},
    };
    for (const auto& c : casi) EXPECT_EQ(ControllaPartitaIva(QString::fromLatin1(c.valore)), QString::fromLatin1(c.atteso)) << c.valore;
}

TEST(ControllaCodiceFiscale, ShapeAndCheckLetter) {
    const Caso casi[] = {
        {"RSSMRA85T10A562S", ""},
        {"BNCGVN70A41H501L", ""},
        {"VRDLGU80E05F205O", ""},
        {"RSSMRA85T10A562X", "S"},  // wrong check letter: the right one
        {"RSSMRA85T10A562s", "S"},  // case-sensitive: lower case never matches
        {"RSSMRA85T10A5627", "!"},  // a digit where the check letter goes
        {"1SSMRA85T10A562S", "!"},  // a digit in position 1
        {"RSSMRAB5T10A562S", "!"},  // a letter in position 7
        {"RSSMRA85T10ALMNS", "!"},  // digits replaced by letters
        {"rSSMRA85T10A562S", "!"},  // lower case in the first fifteen
        {"RSSMR*85T10A562S", "!"},  // outside the alphabet
        {"RSSMRA85T10A562", "!"},
        {"RSSMRA85T10A562SS", "!"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(ControllaCodiceFiscale(QString::fromLatin1(c.valore)), QString::fromLatin1(c.atteso)) << c.valore;
}

TEST(ControllaPivaCf, ChoosesByLength) {
    const Caso casi[] = {
        {"12345678903", ""},
        {"12345678901", "3"},
        {"RSSMRA85T10A562S", ""},
        {"RSSMRA85T10A562X", "S"},
        {" 12345678903 ", ""},
        {"1234567890", "!"},
        {"123456789012", "!"},
        {"ABCDEFGHIJK", "!"},
        {"", "!"},
    };
    for (const auto& c : casi) EXPECT_EQ(ControllaPivaCf(QString::fromLatin1(c.valore)), QString::fromLatin1(c.atteso)) << c.valore;
}

// The tables restored empty after each test, as the system has them.
class CalcolaCinTest : public ::testing::Test {
protected:
    void TearDown() override {
        stato::impostazioni.PesiCin1.clear();
        stato::impostazioni.PesiCin2.clear();
        stato::impostazioni.CaratteriCin.clear();
    }
};

TEST_F(CalcolaCinTest, EmptyTablesGiveAnEmptyCharacter) {
    const Caso casi[] = {{"123", "00000123"}, {"0", "0"}, {"123456789", "123456789"}, {"", ""}};
    for (const auto& c : casi) {
        stato::ricerca.NumeroCin = QString::fromLatin1(c.valore);
        stato::ricerca.CinCalcolato = QStringLiteral("?");
        CalcolaCin();
        EXPECT_EQ(stato::ricerca.NumeroCin, QString::fromLatin1(c.atteso)) << c.valore;
        EXPECT_EQ(stato::ricerca.CinCalcolato, QString()) << c.valore;
    }
}

TEST_F(CalcolaCinTest, FilledTablesAreIndexedByGroupPositionAndDigit) {
    stato::impostazioni.PesiCin1 = QStringLiteral("3141592653" "5897932384" "6264338327");
    stato::impostazioni.PesiCin2 = QStringLiteral("2718281828" "4590452353" "6028747135");
    stato::impostazioni.CaratteriCin = QStringLiteral("ABCDEFGH" "JKLMNPQR" "STUVWXYZ");
    const Caso casi[] = {
        {"123", "J"},        // padded to 00000123, eight positions
        {"12345678", "Y"},
        {"123456789", "W"},  // the ninth character is the third of group three
        {"1234567890", "W"}, // from the tenth on nothing counts
        {"0", "A"},          // not padded: one digit
        {"A1", "X"},         // not a number, not padded; a letter counts as digit 0
    };
    for (const auto& c : casi) {
        stato::ricerca.NumeroCin = QString::fromLatin1(c.valore);
        CalcolaCin();
        EXPECT_EQ(stato::ricerca.CinCalcolato, QString::fromLatin1(c.atteso)) << c.valore;
    }
}

}  // namespace

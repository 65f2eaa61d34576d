/*
 * Pins how a QVariant that may be null, blank or of another type becomes a text or a double, and
 * how dates map to day numbers counted from 30 December 1899. Each table row is converted on its
 * own and shares no state with the others. The two subjects meet in the number conversion, where a
 * text that forms a real date gives its day number: 01/02/2003 is 37653, which converts back to 1
 * February 2003.
 */
#include "common/date_serial.h"
#include "common/null_values.h"

#include <gtest/gtest.h>

// A null or blank value gives way to the default, and a null or blank default to one space. A text
// that begins with a NUL character counts as null too, so it yields D, while a usable text keeps
// its outer blanks.
TEST(NullValues, NullStringaNeverGivesAnEmptyText) {
    struct Case {
        QVariant value;
        QString deflt;
        QString expected;
    } cases[] = {
        {QVariant(), QString(), " "},
        {QVariant(), "N", "N"},
        {QVariant(), "", " "},
        {QVariant(), "   ", " "},
        {QString("   "), "N", "N"},
        {QString(), QString(), " "},
        {QString(QChar(0)) + "abc", "D", "D"},
        {QString("  AB "), QString(), "  AB "},
        {12, QString(), "12"},
    };
    for (const Case& c : cases) EXPECT_EQ(NullStringa(c.value, c.deflt), c.expected) << c.value.toString().toStdString();
}

TEST(NullValues, NullNumeroTurnsBlankAndForeignIntoZeroAndDatesIntoDayNumbers) {
    struct Case {
        QVariant value;
        double expected;
    } cases[] = {
        {QVariant(), 0},
        {QString(""), 0},
        {QString("   "), 0},
        {QString("ABC"), 0},
        {QString("12"), 12},
        {QString("12,5"), 12.5},      // the Italian decimal comma
        {QString("-3.25"), -3.25},    // and the point of stored values
        {2.75, 2.75},
        {true, -1},
        {QString("01/02/2003"), 37653},
        {QString("31/02/2023"), 0},   // two slashes but no date
        {QString("1e400"), 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(NullNumero(c.value), c.expected) << c.value.toString().toStdString();
}

// The fraction of a day number is dropped: 37653.75 is still 1 February 2003. Two-digit years turn
// at 30, so 29 is read as 2029 and 30 as 1930.
TEST(DateSerial, DayNumbersCountFromTheZeroDate) {
    EXPECT_EQ(SerialeDaData(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(DataDaSeriale(0), QDate(1899, 12, 30));
    EXPECT_EQ(DataDaSeriale(37653.75), QDate(2003, 2, 1));
    EXPECT_EQ(LeggiTestoData("5/3/29"), QDate(2029, 3, 5));
    EXPECT_EQ(LeggiTestoData("5/3/30"), QDate(1930, 3, 5));
    EXPECT_FALSE(LeggiTestoData("29/02/2023"));
    EXPECT_TRUE(LeggiTestoData("29/02/2024"));
}

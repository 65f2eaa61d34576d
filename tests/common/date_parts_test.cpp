// Date parts as fixed-width text and the date masks of print lines.
#include "common/date_parts.h"
#include "common/date_serial.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

TEST(DataDaValore, DatesDayNumbersAndTexts) {
    struct Caso {
        QVariant valore;
        QDate atteso;  // invalid: no date
    };
    const Caso casi[] = {
        {QDate(2012, 3, 5), QDate(2012, 3, 5)},
        {0.0, QDate(1899, 12, 30)},
        {0.75, QDate(1899, 12, 30)},  // the time of day is not a day
        {40973.0, QDate(2012, 3, 5)},
        {qint64(2), QDate(1900, 1, 1)},
        {QStringLiteral("05/03/2012"), QDate(2012, 3, 5)},
        {QStringLiteral("5/3/12"), QDate(2012, 3, 5)},
        {QStringLiteral("5/3/30"), QDate(1930, 3, 5)},
        {QStringLiteral("31/02/2023"), QDate()},
        {QStringLiteral("abc"), QDate()},
        {QStringLiteral(" "), QDate()},
        {QVariant(), QDate()},
        {1e300, QDate()},
    };
    for (const auto& c : casi) {
        const std::optional<QDate> d = DataDaValore(c.valore);
        EXPECT_EQ(d.value_or(QDate()), c.atteso) << c.valore.toString().toStdString();
    }
}

TEST(GiornoMeseAnno, FixedWidthPartsOrOneBlank) {
    struct Caso {
        QVariant valore;
        const char *giorno, *mese, *anno;
    };
    const Caso casi[] = {
        {QDate(2012, 3, 5), "05", "03", "2012"},
        {0.0, "30", "12", "1899"},  // the zero date
        {QStringLiteral("1/2/2003"), "01", "02", "2003"},
        {QDate(5, 1, 9), "09", "01", "0005"},
        {QVariant(), " ", " ", " "},
        {QStringLiteral("   "), " ", " ", " "},
        {QStringLiteral("31/02/2023"), " ", " ", " "},
        {QStringLiteral("ieri"), " ", " ", " "},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(GiornoData(c.valore), QString::fromLatin1(c.giorno)) << c.valore.toString().toStdString();
        EXPECT_EQ(MeseData(c.valore), QString::fromLatin1(c.mese)) << c.valore.toString().toStdString();
        EXPECT_EQ(AnnoData(c.valore), QString::fromLatin1(c.anno)) << c.valore.toString().toStdString();
    }
}

TEST(SostituisciData, FillsTheMaskInPlace) {
    struct Caso {
        const char* riga;
        const char* data;
        const char* lettera;
        const char* dopo;       // the line afterwards
        const char* risultato;  // the text returned
    };
    // The printing code's letter is "?"; "#" reads better in most rows
    // ("??/" would be a trigraph in C++ source).
    const Caso casi[] = {
        {"DATA ?\?/?\?/?\??\? FINE", "05/03/2012", "?", "DATA 05/03/2012 FINE", "DATA 05/03/2012 FINE"},
        {"DATA ?\?/?\?/?\? FINE", "05/03/2012", "?", "DATA 05/03/12 FINE", "DATA 05/03/12 FINE"},
        {"##.##.####", "05/03/2012", "#", "05.03.2012", "05.03.2012"},
        {"A ## B ##", "05/03/2012", "#", "A 05 B 03", "A 05 B 03"},
        {"X##", "05/03/2012", "#", "X05", "X05"},
        {"senza maschera", "05/03/2012", "#", "senza maschera", "senza maschera"},
        {"DATA ##/##/####", "05/03/2012", "x", "DATA ##/##/####", "DATA ##/##/####"},
        // A date with blank parts leaves no stray separators.
        {"DATA ##/##/####", "  /  /    ", "#", "DATA           ", "DATA           "},
        {"D: ##.##.##", "  .  .    ", "#", "D:         ", "D:         "},
        {"DATA ##/##/####", "  ", "#", "DATA ##/##/####", " "},
        {"DATA ##/##/####", "05/03/2012", " ", "DATA ##/##/####", " "},
        {"    ", "05/03/2012", "#", "    ", " "},
        {"##/##/####", "5/3", "#", "5//##/####", "5//##/####"},  // a short date writes what it has
        {"aa/aa/aaaa", "05/03/2012", "A", "aa/aa/aaaa", "aa/aa/aaaa"},  // case-sensitive
    };
    for (const auto& c : casi) {
        QString riga = QString::fromLatin1(c.riga);
        const QString r = SostituisciData(riga, QString::fromLatin1(c.data), QString::fromLatin1(c.lettera));
        EXPECT_EQ(riga, QString::fromLatin1(c.dopo)) << c.riga << " | " << c.data;
        EXPECT_EQ(r, QString::fromLatin1(c.risultato)) << c.riga << " | " << c.data;
    }
}

}  // namespace

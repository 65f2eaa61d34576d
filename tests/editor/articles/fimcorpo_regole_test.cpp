// The article form's mask upkeep and box-2 wording, without form or database.
#include "editor/articles/fimcorpo_regole.h"

#include <gtest/gtest.h>

namespace {

// A mask of 100 positions, "S" everywhere but the positions given.
QString maschera(const QString& segni = QString(), int da = 0) {
    QString m(100, QLatin1Char('S'));
    for (int i = 0; i < segni.size(); ++i) m[da - 1 + i] = segni.at(i);
    return m;
}

}  // namespace

TEST(ArticleMask, FocusAndBlankCodesMarkTheirPositions) {
    struct Caso {
        const char* cosa;
        int campo;
        int righeAttive;
        QString attesa;
    };
    const Caso casi[] = {
        {"a currency marks itself and its amount", 31, 0, maschera("TT", 31)},
        {"the last currency", 43, 0, maschera("TT", 43)},
        {"an amount marks nothing", 32, 0, maschera()},
        {"a new tax row marks the whole row", 55, 2, maschera("TTTTT", 55)},
        {"the last tax row", 90, 2, maschera("TTTTT", 90)},
        {"a row the model already uses", 50, 2, maschera()},
        {"a tax base is no code", 56, 2, maschera()},
        {"a description line", 5, 0, maschera()},
    };
    for (const Caso& c : casi) EXPECT_EQ(MascheraAlFuoco(maschera(), c.campo, c.righeAttive), c.attesa) << c.cosa;

    EXPECT_EQ(MascheraCodiceVuoto(maschera(), 55, 2), maschera(".....", 55));
    EXPECT_EQ(MascheraCodiceVuoto(maschera(), 50, 2), maschera());
    EXPECT_EQ(MascheraCodiceVuoto(maschera(), 31, 0), maschera());
    // A blank mask is the model's choice of no selection: never marked.
    const QString vuota(100, QLatin1Char(' '));
    EXPECT_EQ(MascheraAlFuoco(vuota, 31, 0), vuota);
    EXPECT_EQ(MascheraCodiceVuoto(vuota, 90, 0), vuota);
    EXPECT_EQ(MascheraUnitaSupplementari(vuota, QStringLiteral("KG")), vuota);
    // Marks beyond a short mask are dropped, not appended.
    EXPECT_EQ(SegnaMascheraCorpo(QStringLiteral("SSS"), 2, QStringLiteral("TTTTT")), QStringLiteral("STT"));
}

TEST(ArticleMask, SupplementaryUnitsOfTheTariff) {
    struct Caso {
        const char* unita;
        bool senza;
    };
    const Caso casi[] = {{"00", true}, {"  ", true}, {"0 ", true}, {"01", false}, {"KG", false}, {"10", false}};
    for (const Caso& c : casi) {
        EXPECT_EQ(SenzaUnitaSupplementare(QLatin1String(c.unita)), c.senza) << c.unita;
        EXPECT_EQ(MascheraUnitaSupplementari(maschera(), QLatin1String(c.unita)), maschera(c.senza ? " " : "T", 29)) << c.unita;
    }
}

TEST(PreferenceWording, SplitsOverLinesThreeToFiveOfBox2) {
    // 120 characters: 1-35, 36-70 and 71 on (the last line's own width cuts it later).
    const QString lunga = QString(35, 'A') + QString(35, 'B') + QString(50, 'C');
    auto righe = DicituraRiquadro2(lunga);
    EXPECT_EQ(righe[0], QString(35, 'A'));
    EXPECT_EQ(righe[1], QString(35, 'B'));
    EXPECT_EQ(righe[2], QString(50, 'C'));
    // A short wording fills line 3 only, trimmed; the other lines stay.
    righe = DicituraRiquadro2(QStringLiteral("  ORIGINE PREFERENZIALE  "));
    EXPECT_EQ(righe[0], QStringLiteral("ORIGINE PREFERENZIALE"));
    EXPECT_FALSE(righe[1]);
    EXPECT_FALSE(righe[2]);
    // A blank middle part leaves its line.
    righe = DicituraRiquadro2(QString(35, 'A') + QString(35, ' ') + QStringLiteral("FINE"));
    EXPECT_FALSE(righe[1]);
    EXPECT_EQ(righe[2], QStringLiteral("FINE"));
}

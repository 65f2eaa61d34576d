// The freight strip: columns after the delivery term's pattern, the split
// of the total by the airport pair's percentage, the total against its parts,
// and the shared percentages of a small company.
#include "data/stato_dati.h"
#include "data/percentuali_nolo.h"
#include "editor/header/striscia_noli.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/db/recordset.h"
#include "tests/data/company_fixture.h"

#include <gtest/gtest.h>

namespace {

CampiInMemoria striscia(const char* perc, const char* totale, const char* moneta = "EUR") {
    CampiInMemoria c;
    c.larghezza(79, 3);
    c.imposta(79, QString::fromUtf8(perc));
    c.imposta(80, QString::fromUtf8(moneta));
    c.imposta(81, QString::fromUtf8(totale));
    for (int f = 82; f <= 87; ++f) c.imposta(f, QStringLiteral("x"));
    return c;
}

QString riga(const CampiTestata& c) {
    QStringList parti;
    for (int f = 82; f <= 87; ++f) parti << c.testo(f);
    return parti.join(QLatin1Char('|'));
}

// The stored percentage of a pair (-1 none); `errore` tells a failed read.
double percentuale(const QString& a, const QString& b, ErroreDati* errore = nullptr) {
    ErroreDati e;
    const double p = LeggiPercentualeAeroporti(a, b, e);
    if (errore) *errore = e;
    else EXPECT_FALSE(e) << e.testo.toStdString();
    return p;
}

// A strip of 1000 of freight with the columns of pattern "EN", from Malpensa
// to New York.
CampiInMemoria daMalpensaANewYork() {
    CampiInMemoria campi = striscia("", "1000");
    campi.larghezza(79, 3);
    MostraColonneNolo(campi, QStringLiteral("EN"));
    campi.imposta(77, QStringLiteral("MXP"));
    campi.imposta(78, QStringLiteral("JFK"));
    return campi;
}

}  // namespace

TEST(FreightStrip, ColumnsFollowThePatternAndTheTotalIsSplit) {
    struct Caso {
        const char* schema;
        const char* perc;
        std::array<int, 3> slot;
        const char* atteso;  // fields 82 to 87
    };
    const std::vector<Caso> casi = {
        // 30% of 1000: 300 to extra-EU, 700 to national; EU cleared.
        {"NCE", "30", {0, 1, 2}, "EUR|300,00|EUR|700,00| |0"},
        {"C", "30", {-1, -1, 0}, " |0| |0|EUR|1000,00"},
        {"nc", "25", {-1, 0, 1}, " |0|EUR|250,00|EUR|750,00"},
        {"CE", "10", {0, -1, 1}, "EUR|100,00| |0|EUR|900,00"},
        // No percentage: the shown columns keep what was typed, hidden ones are cleared.
        {"E", "", {0, -1, -1}, "x|x| |0| |0"},
        {"N", "0", {-1, 0, -1}, " |0|x|x| |0"},
        // Outside 0 to 100 nothing is split.
        {"EN", "150", {0, 1, -1}, "x|x|x|x| |0"},
        {"EN", "-5", {0, 1, -1}, "x|x|x|x| |0"},
        {"   ", "30", {-1, -1, -1}, " |0| |0| |0"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.schema) + " " + c.perc);
        CampiInMemoria campi = striscia(c.perc, "1000");
        const DisposizioneNoli d = MostraColonneNolo(campi, QString::fromUtf8(c.schema));
        EXPECT_EQ(d.slot, c.slot);
        EXPECT_EQ(d.striscia, !QString::fromUtf8(c.schema).trimmed().isEmpty());
        EXPECT_EQ(campi.visibile(77), d.striscia);
        EXPECT_EQ(riga(campi), QString::fromUtf8(c.atteso));
    }
    // A total that is no number shares zeros.
    CampiInMemoria campi = striscia("50", "abc");
    MostraColonneNolo(campi, QStringLiteral("EN"));
    EXPECT_EQ(riga(campi), QStringLiteral("EUR|0,00|EUR|0,00| |0"));
}

TEST(FreightStrip, TheTotalIsComparedWithItsPartsInCents) {
    struct Caso {
        const char* totale;
        const char* parti[3];
        int comando;
        int risposta;  // 0: no question expected
        bool prosegue;
        const char* totaleDopo;
    };
    const std::vector<Caso> casi = {
        {"", {"100", "50", "0"}, 2, 0, true, "150"},
        {"0", {"100", "50", ""}, 3, 0, true, "150"},
        // 0.1 + 0.2 is not 0.3 in floating point, but it is 30 cents.
        {"0,3", {"0,1", "0,2", ""}, 2, 0, true, "0,3"},
        {"150", {"100", "49,99", ""}, 0, vk::vbYes, true, "149,99"},
        {"150", {"100", "49,99", ""}, 1, vk::vbNo, false, "150"},
        // USCITA and PROC.SEMPL. do not ask.
        {"150", {"100", "49,99", ""}, 3, 0, true, "150"},
        {"150", {"100", "49,99", ""}, 4, 0, true, "150"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.totale) + " command " + std::to_string(c.comando));
        CampiInMemoria campi;
        campi.imposta(81, QString::fromUtf8(c.totale));
        for (int k = 0; k < 3; ++k) campi.imposta(kCampoImportoNolo[size_t(k)], QString::fromUtf8(c.parti[k]));
        int domande = 0;
        const bool prosegue = ControllaNoloTotale(campi, c.comando, [&](const QString& testo, int flags, const QString& titolo) {
            ++domande;
            EXPECT_EQ(testo, QStringLiteral("Squadratura sul Nolo totale: Lo reimposto"));
            EXPECT_EQ(titolo, QStringLiteral("SQUADRATURA"));
            EXPECT_EQ(flags, vk::vbYesNo | vk::vbQuestion);
            return c.risposta;
        });
        EXPECT_EQ(domande, c.risposta ? 1 : 0);
        EXPECT_EQ(prosegue, c.prosegue);
        EXPECT_EQ(campi.testo(81), QString::fromUtf8(c.totaleDopo));
    }
}

TEST(FreightStrip, AirportPercentagesAreSharedPerPairInEitherOrder) {
    vk::test::CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    CampiInMemoria campi = daMalpensaANewYork();

    // No row for the pair: field 79 stays as it was.
    LeggiPercentualeNolo(campi);
    EXPECT_EQ(campi.testo(79), QString());
    // Typing 0 neither stores nor splits; 40 creates the row JFK/MXP and splits.
    campi.imposta(79, QStringLiteral("0"));
    SalvaPercentualeNolo(campi);
    EXPECT_EQ(percentuale("JFK", "MXP"), -1);
    campi.imposta(79, QStringLiteral("40"));
    SalvaPercentualeNolo(campi);
    EXPECT_EQ(riga(campi), QStringLiteral("EUR|400,00|EUR|600,00| |0"));
    auto rs = stato::archivi.DbTabelle.openSnapshot(QStringLiteral("SELECT Codice1 || '/' || Codice2 || '=' || Percento FROM Percentuali"));
    EXPECT_EQ(rs->field(rs->fieldName(0)).toString(), QStringLiteral("JFK/MXP=40.0"));
    rs.reset();

    // The other direction reads the same row; a value above 100 is never stored.
    CampiInMemoria ritorno = striscia("", "500");
    MostraColonneNolo(ritorno, QStringLiteral("N C"));
    ritorno.imposta(77, QStringLiteral("JFK"));
    ritorno.imposta(78, QStringLiteral("MXP"));
    LeggiPercentualeNolo(ritorno);
    EXPECT_EQ(ritorno.testo(79), QStringLiteral("40"));
    EXPECT_EQ(riga(ritorno), QStringLiteral(" |0|EUR|200,00|EUR|300,00"));
    ritorno.imposta(79, QStringLiteral("101"));
    SalvaPercentualeNolo(ritorno);
    EXPECT_EQ(percentuale("MXP", "JFK"), 40);

    // A write that fails is reported.
    company.sql("DROP TABLE Percentuali");
    boxes.expect(QStringLiteral("PERCENTUALE DI NOLO NON REGISTRATA"));
    ritorno.imposta(79, QStringLiteral("20"));
    SalvaPercentualeNolo(ritorno);
    // Nor is the table read any more: a failed read, told apart from no row.
    ErroreDati errore;
    EXPECT_EQ(percentuale("MXP", "JFK", &errore), -1);
    EXPECT_TRUE(errore.riprovabile);
    EXPECT_EQ(errore.titolo, QStringLiteral("ERRORE IN APERTURA TABELLA PERCENTUALI"));
    // Leaving an airport then asks Retry or Cancel; after Cancel field 79 is
    // empty and the split stays as it was.
    boxes.expect(QString(), vk::vbRetry, QStringLiteral("ERRORE IN APERTURA TABELLA PERCENTUALI"));
    boxes.expect(QString(), vk::vbCancel, QStringLiteral("ERRORE IN APERTURA TABELLA PERCENTUALI"));
    const QString prima = riga(ritorno);
    LeggiPercentualeNolo(ritorno);
    EXPECT_EQ(ritorno.testo(79), QString());
    EXPECT_EQ(riga(ritorno), prima);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// A pair whose row could not be read, given up with Cancel, then the field
// left as the operator goes on: the percentage the field held for the pair
// before is not stored over the row of this one once the table reads again.
TEST(FreightStrip, APairNotReadKeepsItsRowWhenTheFieldIsLeft) {
    vk::test::CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    CampiInMemoria campi = daMalpensaANewYork();
    campi.imposta(79, QStringLiteral("40"));
    SalvaPercentualeNolo(campi);
    ASSERT_EQ(percentuale("MXP", "JFK"), 40);

    // The pair before: LIN/CDG at 20, no row of its own.
    campi.imposta(77, QStringLiteral("LIN"));
    campi.imposta(78, QStringLiteral("CDG"));
    campi.imposta(79, QStringLiteral("20"));
    company.sql("ALTER TABLE Percentuali RENAME TO PercentualiAltrove");
    campi.imposta(77, QStringLiteral("MXP"));
    campi.imposta(78, QStringLiteral("JFK"));
    boxes.expect(QString(), vk::vbCancel, QStringLiteral("ERRORE IN APERTURA TABELLA PERCENTUALI"));
    LeggiPercentualeNolo(campi);
    company.sql("ALTER TABLE PercentualiAltrove RENAME TO Percentuali");
    SalvaPercentualeNolo(campi);
    EXPECT_EQ(percentuale("MXP", "JFK"), 40);
    EXPECT_EQ(campi.testo(79), QString());
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

namespace {
class FreightStripPairs : public vk::test::OnEachEngine {};
VK_ON_EACH_ENGINE(FreightStripPairs);

double percentualeDi(CampiInMemoria& campi, const char* partenza, const char* arrivo) {
    campi.imposta(77, QString::fromUtf8(partenza));
    campi.imposta(78, QString::fromUtf8(arrivo));
    campi.imposta(79, QString());
    LeggiPercentualeNolo(campi);
    return campi.testo(79).isEmpty() ? -1 : campi.testo(79).toDouble();
}
}  // namespace

// The strip reads and writes a pair under the codes as the places are kept
// (trimmed, in upper case), and finds the rows written before with a blank
// first or in lower case, changing them in place.
TEST_P(FreightStripPairs, OldRowsWithABlankOrLowerCaseAreFoundAndNewOnesKeptAsThePlaces) {
    vk::test::CompanyFixture company(GetParam());
    vk::ScopedMessageBoxes boxes;
    company.sql("INSERT INTO Percentuali (Codice1, Codice2, Percento) VALUES (' JFK', 'MXP', 30), ('mxp', 'fco', 20)");
    CampiInMemoria campi = striscia("", "1000");
    MostraColonneNolo(campi, QStringLiteral("EN"));
    EXPECT_EQ(percentualeDi(campi, "MXP", "JFK"), 30);
    EXPECT_EQ(percentualeDi(campi, "fco", " MXP"), 20);
    EXPECT_EQ(percentualeDi(campi, "MXP", "LIN"), -1);
    campi.imposta(77, QStringLiteral(" c77"));
    campi.imposta(78, QStringLiteral("mxp"));
    campi.imposta(79, QStringLiteral("40"));
    SalvaPercentualeNolo(campi);
    campi.imposta(77, QStringLiteral("jfk"));
    campi.imposta(79, QStringLiteral("35"));
    SalvaPercentualeNolo(campi);
    auto rs = stato::archivi.DbTabelle.openSnapshot(
        QStringLiteral("SELECT Codice1 || '+' || Codice2 AS k, Percento AS p FROM Percentuali ORDER BY Percento"));
    QStringList righe;
    for (; !rs->eof(); rs->moveNext())
        righe << rs->field(QStringLiteral("k")).toString() + QLatin1Char('=') + QString::number(rs->field(QStringLiteral("p")).toDouble());
    EXPECT_EQ(righe, (QStringList{"mxp+fco=20", " JFK+MXP=35", "C77+MXP=40"}));
    // The ports form lists the place's pairs under the codes as the places are kept.
    QStringList altri;
    for (const CoppiaAeroporto& c : CoppieAeroporto(QStringLiteral("mxp ")))
        altri << c.altro + QLatin1Char('=') + QString::number(c.percento);
    EXPECT_EQ(altri, (QStringList{"C77=40", "JFK=35", "FCO=20"}));
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// Payment due dates against dates worked out by hand on a calendar, then the
// procedure that reads the deferment account of box 48.
#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "data/rec_piede.h"
#include "data/stato_dati.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "data/scadenze_pagamento.h"
#include "platform/core/scripted_message_boxes.h"
#include "tests/data/company_fixture.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Day numbers count from 30 December 1899, so 1 January 1900 is 2, as one of the cases below
// expects.
int32_t giorno(int a, int m, int g) { return int32_t(SerialeDaData(QDate(a, m, g))); }
// Dates are compared as ISO texts, so a failure prints readable days. The number 0 stands for no
// date and gets its own word.
QString data(int32_t n) { return n == 0 ? QStringLiteral("nessuna") : DataDaSeriale(n).toString(Qt::ISODate); }

// Fills the period slots from the first one on; those not named stay blank. Blank slots matter,
// because the search for a period ends differently at a blank one than after six filled ones.
CondizioniPagamento periodiche(int tipo, std::initializer_list<const char*> periodi) {
    CondizioniPagamento c;
    c.tipo = tipo;
    int i = 0;
    for (const char* p : periodi) c.periodi[i++] = LeggiPeriodo(QString::fromLatin1(p));
    return c;
}

}  // namespace

TEST(PaymentDueDates, ADayPastTheMonthEndIsTheMonthsLastDayAndDayOrMonthZeroIsNoDate) {
    // The day, month and year are given in the order ComponiData takes them. A day too large is
    // cut to the month's end, so 31 April becomes 30 April, but a month of 13 gives 0 and does not
    // run into the next year.
    struct Caso {
        int g, m, a;
        int32_t atteso;
    } casi[] = {
        {31, 4, 2013, giorno(2013, 4, 30)},  {30, 2, 2013, giorno(2013, 2, 28)}, {29, 2, 2013, giorno(2013, 2, 28)},
        {29, 2, 2012, giorno(2012, 2, 29)},  {15, 12, 2013, giorno(2013, 12, 15)}, {1, 1, 1900, 2},
        {0, 3, 2013, 0},  {-1, 3, 2013, 0},  {5, 0, 2013, 0},  {5, 13, 2013, 0},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(data(ComponiData(c.g, c.m, c.a)), data(c.atteso)) << c.g << "/" << c.m << "/" << c.a;
}

TEST(PaymentDueDates, PeriodTextsAreCutIntoThreeTwoDigitNumbers) {
    // The pairs are first day, last day and due day: "160520" runs from the 16th to the 5th of the
    // next month and is due on the 20th.
    const PeriodoScadenza p = LeggiPeriodo("160520");
    EXPECT_EQ(p.dal, 16);
    EXPECT_EQ(p.al, 5);
    EXPECT_EQ(p.il, 20);
    const PeriodoScadenza blank = LeggiPeriodo("      ");
    EXPECT_EQ(blank.dal + blank.al + blank.il, 0);
    // Stored trimmed: the missing due day is blank, not the last day again.
    const PeriodoScadenza corto = LeggiPeriodo("0115");
    EXPECT_EQ(corto.al, 15);
    EXPECT_EQ(corto.il, 0);
    // A pair that is no number counts as 0 without shifting the others: in "AB15xy" the 15 is
    // still the last day.
    const PeriodoScadenza strani = LeggiPeriodo("AB15xy");
    EXPECT_EQ(strani.dal, 0);
    EXPECT_EQ(strani.al, 15);
    EXPECT_EQ(strani.il, 0);
}

TEST(PaymentDueDates, DueDatesMatchTheCalendar) {
    using E = Scadenza::Esito;
    // Type 1 adds a number of days to the acceptance date, type 2 takes the end of the period that
    // holds it, and type 3 a due day on or after that end. Other types, such as 0 and 7, give no
    // date.
    CondizioniPagamento trentaGiorni;
    trentaGiorni.tipo = 1;
    trentaGiorni.giorni = 30;
    CondizioniPagamento massimo;
    massimo.tipo = 1;
    massimo.giorni = 999;
    // For example, goods accepted on 20 March in the period 16-15 with due day 10: the period ends
    // on 15 April, 10 April lies before that end, so the date is 10 May. Accepted on 5 March with
    // due day 20, the period ends on 15 March and the date is 20 March.
    struct Caso {
        const char* nome;
        CondizioniPagamento condizioni;
        int32_t accettazione;
        // Two results carry no date. PeriodoNonTrovato means that a blank slot was reached before
        // a usable period; Nessuna covers six filled periods that do not hold the day, and unknown
        // types.
        E esito;
        int32_t atteso;
    } casi[] = {
        // 15 Jan + 30 days: 16 left in January, 14 into February.
        {"30 days", trentaGiorni, giorno(2013, 1, 15), E::Calcolata, giorno(2013, 2, 14)},
        // 1 Jan 2013 + 999: 365 to 1 Jan 2014, 365 to 1 Jan 2015, then 269 more: 27 Sep 2015.
        {"999 days", massimo, giorno(2013, 1, 1), E::Calcolata, giorno(2015, 9, 27)},
        // Periodic: the last day of the period, cut to February's end.
        {"01-15 16-31 in February", periodiche(2, {"0115  ", "1631  "}), giorno(2013, 2, 20), E::Calcolata,
         giorno(2013, 2, 28)},
        {"01-15 on its last day", periodiche(2, {"0115  ", "1631  "}), giorno(2013, 2, 15), E::Calcolata,
         giorno(2013, 2, 15)},
        // Periodic deferred: the due day in the month the period ends ...
        {"01-15 due 20", periodiche(3, {"011520"}), giorno(2013, 3, 10), E::Calcolata, giorno(2013, 3, 20)},
        // ... or the first later month where it is not before the end.
        {"16-31 due 05", periodiche(3, {"163105"}), giorno(2013, 3, 20), E::Calcolata, giorno(2013, 4, 5)},
        {"16-31 due 05 in December", periodiche(3, {"163105"}), giorno(2013, 12, 20), E::Calcolata,
         giorno(2014, 1, 5)},
        {"01-31 due 31 in February", periodiche(3, {"013131"}), giorno(2013, 2, 10), E::Calcolata,
         giorno(2013, 2, 28)},
        // A period into the next month, begun in the acceptance month ...
        {"16-15 from the 16th", periodiche(3, {"161510"}), giorno(2013, 3, 20), E::Calcolata, giorno(2013, 5, 10)},
        // ... and begun in the month before: it holds the month's first days.
        {"16-15 on the 5th", periodiche(3, {"161520"}), giorno(2013, 3, 5), E::Calcolata, giorno(2013, 3, 20)},
        {"16-15 on 5 January", periodiche(2, {"1615  "}), giorno(2013, 1, 5), E::Calcolata, giorno(2013, 1, 15)},
        // Day 00 makes no date: the period is passed over, never looped on.
        {"due day 00 passed over", periodiche(3, {"011500", "013120"}), giorno(2013, 3, 10), E::Calcolata,
         giorno(2013, 4, 20)},
        {"last day 00, then nothing", periodiche(2, {"0100  "}), giorno(2013, 3, 10), E::PeriodoNonTrovato, 0},
        {"nothing filled in", periodiche(2, {}), giorno(2013, 3, 10), E::PeriodoNonTrovato, 0},
        {"six periods, none holds it",
         periodiche(2, {"0101  ", "0202  ", "0303  ", "0404  ", "0505  ", "0606  "}), giorno(2013, 3, 10),
         E::Nessuna, 0},
        {"terms 0", periodiche(0, {"0131  "}), giorno(2013, 3, 10), E::Nessuna, 0},
        {"terms 7", periodiche(7, {"0131  "}), giorno(2013, 3, 10), E::Nessuna, 0},
    };
    for (const Caso& c : casi) {
        const Scadenza s = CalcolaScadenza(c.condizioni, c.accettazione);
        EXPECT_EQ(int(s.esito), int(c.esito)) << c.nome;
        EXPECT_EQ(data(s.data), data(c.atteso)) << c.nome;
    }
}

class DueDatesOfTheAccount : public ::testing::Test {
protected:
    DueDatesOfTheAccount() {
        // The records are shared with other tests and are reset here. The acceptance date, 20
        // February 2013, is the starting point of every date expected below.
        stato::modello.RecPiede = {};
        stato::modello.RecTestata = {};
        stato::modello.DataAccettazioneScelta = giorno(2013, 2, 20);
    }
    // Adds one account. The list must hold nine values in the order of the columns after CODICE:
    // five for the G account, with its first two periods, then four for the F account.
    void conto(const QString& codice, const QVariantList& valori) {
        company.sql(QStringLiteral("INSERT INTO TabellaFidi (CODICE, CodFidoG, TipoPagamentoG, GiorniDiffG, ScadenzaG1,"
                                   " ScadenzaG2, CodFidoF, TipoPagamentoF, GiorniDiffF, ScadenzaF1)"
                                   " VALUES (?,?,?,?,?,?,?,?,?,?)"),
                    QVariantList{codice} + valori);
    }
    vk::test::CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
};

TEST_F(DueDatesOfTheAccount, BothAccountsGetTheirCodesAndDates) {
    // The G account is periodic: 20 February falls outside 01-15 and inside 16-31, whose end is
    // cut to 28 February. The F account counts 999 days.
    conto("FIDO1", {"G0001", 2, 0, "0115", "1631", "F0001", 1, 999, QVariant()});
    // Typed in lower case on purpose: the account stored as FIDO1 must still be found.
    stato::modello.RecPiede.Bol48DilazioniPagamento = "fido1";
    CalcolaScadenze();
    EXPECT_EQ(stato::modello.RecTestata.BolContoDebitoG.testo(), "G0001");
    EXPECT_EQ(stato::modello.RecTestata.BolContoDebitoF.testo(), "F0001");
    EXPECT_EQ(data(stato::modello.ScadenzaCalcolataG), data(giorno(2013, 2, 28)));
    // 20 Feb 2013 + 999 days: 1 Jan 2014 is +315, 1 Jan 2015 +680, 1 Jan 2016 +1045: 46 days back is 16 Nov 2015.
    EXPECT_EQ(data(stato::modello.ScadenzaCalcolataF), data(giorno(2015, 11, 16)));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(DueDatesOfTheAccount, VatPeriodsRunningOutStopTheDutyDateToo) {
    // The period 01-10 does not hold 20 February and the next one is blank, so the G date cannot
    // be found. The F account alone would give 22 March, yet its date must stay 0 as well.
    conto("FIDO2", {"G0002", 2, 0, "0110", "", "F0002", 1, 30, QVariant()});
    stato::modello.RecPiede.Bol48DilazioniPagamento = "FIDO2";
    // The message is returned to the caller and no box is shown. Both codes are already filled in
    // by then, as the checks below expect.
    EXPECT_EQ(CalcolaScadenze().testo, "Periodo non trovato");
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(stato::modello.RecTestata.BolContoDebitoG.testo(), "G0002");
    EXPECT_EQ(stato::modello.RecTestata.BolContoDebitoF.testo(), "F0002");
    EXPECT_EQ(stato::modello.ScadenzaCalcolataG, 0);
    EXPECT_EQ(stato::modello.ScadenzaCalcolataF, 0);
}

TEST_F(DueDatesOfTheAccount, BlankBoxOrMissingAccountClearsCodesSilently) {
    // The day counts, 5000 and -3, lie on either side of the accepted range and are used only in
    // the last part of the test.
    conto("FIDO3", {"G0003", 1, 5000, "", "", "F0003", 1, -3, QVariant()});
    for (const char* box48 : {"", "NESSUNO"}) {
        // Old codes and dates are put in before each round, so the checks prove that the procedure
        // clears them and does not merely leave them alone.
        stato::modello.RecTestata.BolContoDebitoG = "OLD1";
        stato::modello.RecTestata.BolContoDebitoF = "OLD2";
        stato::modello.ScadenzaCalcolataG = stato::modello.ScadenzaCalcolataF = 7;
        stato::modello.RecPiede.Bol48DilazioniPagamento = box48;
        CalcolaScadenze();
        EXPECT_TRUE(stato::modello.RecTestata.BolContoDebitoG.vuoto()) << box48;
        EXPECT_TRUE(stato::modello.RecTestata.BolContoDebitoF.vuoto()) << box48;
        EXPECT_EQ(stato::modello.ScadenzaCalcolataG + stato::modello.ScadenzaCalcolataF, 0) << box48;
    }
    // Days outside 0 to 999 count as none: the due date is the acceptance day.
    stato::modello.RecPiede.Bol48DilazioniPagamento = "FIDO3";
    CalcolaScadenze();
    EXPECT_EQ(data(stato::modello.ScadenzaCalcolataG), data(giorno(2013, 2, 20)));
    EXPECT_EQ(data(stato::modello.ScadenzaCalcolataF), data(giorno(2013, 2, 20)));
    EXPECT_TRUE(boxes.shown().empty());
}

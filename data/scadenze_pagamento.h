#pragma once
// Payment due dates of a declaration paid through a deferment account: the
// VAT account (G) and the duty account (F) each fall due on a date that
// follows from the account's terms and from the acceptance date. The
// arithmetic is pure (ComponiData, CalcolaScadenza); CalcolaScadenze reads
// the account row of box 48 and fills the header's debit-account codes and
// the two due dates.
#include "common/errore_dati.h"
#include <QString>
#include <array>
#include <cstdint>

// The day number (days from 30/12/1899) of a day, month (1 to 12) and year;
// a day past the month's end gives the month's last day. A day below 1 or a
// month outside 1 to 12 is no date at all: 0.
int32_t ComponiData(int giorno, int mese, int anno);

// One period of an account: first day ("DAL"), last day ("AL") and due day
// ("IL"). A first day of 0 is a period not filled in.
struct PeriodoScadenza {
    int dal = 0;
    int al = 0;
    int il = 0;
};
// The six-digit text of a period, two digits each, as stored (a trimmed
// text is read at its full width); a blank or non-numeric pair reads as 0.
PeriodoScadenza LeggiPeriodo(const QString& testo);

// The terms of one account: 0 none, 1 deferred by days, 2 periodic,
// 3 periodic deferred.
struct CondizioniPagamento {
    int tipo = 0;
    int giorni = 0;  // days of deferment, 0 to 999
    std::array<PeriodoScadenza, 6> periodi{};
};

struct Scadenza {
    enum class Esito { Calcolata, Nessuna, PeriodoNonTrovato };
    Esito esito = Esito::Nessuna;
    int32_t data = 0;  // day number, 0 when none
};

// The due date of one account for an acceptance date (a day number).
// Periodic terms look at the periods in order: a period not filled in, met
// before the one holding the date, ends the search with PeriodoNonTrovato;
// a period whose last day (or, for terms 3, due day) is 0 cannot hold any
// date and is passed over. A period whose last day is below its first runs
// into the next month, so it holds the acceptance month's first days too
// (the period that began in the month before).
Scadenza CalcolaScadenza(const CondizioniPagamento& condizioni, int32_t dataAccettazione);

// From box 48 of the footer and the acceptance date in use: sets the header's
// BolContoDebitoG and BolContoDebitoF to the account's customs codes and
// stato::modello.ScadenzaCalcolataG and stato::modello.ScadenzaCalcolataF to its due dates (blanks and 0
// when box 48 is blank or the account is missing). A table that cannot be
// read changes nothing and returns its error ("ERRORE IN APERTURA ARCHIVIO
// FIDI", Retry and Cancel) for the caller to ask.
// A periodic VAT account whose periods run out returns "Periodo non trovato"
// for the caller to tell, and leaves the duty account without a due date too.
ErroreDati CalcolaScadenze();

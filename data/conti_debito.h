#pragma once
// The debit accounts (TabellaFidi of dogana.mdb) as their maintenance screen
// shows and writes them: the period rows of the two payment schedules, the
// customs code split into its digits and check letter, and the box-50 lines
// of the principal obligor taken from a registered client.
#include "data/ricerca_clienti.h"

#include <QString>
#include <QVariant>
#include <array>

// A period row as stored: the start ("DAL"), end ("AL") and due ("IL") days,
// each in two digits, or two blanks when not given ("1", "15", "20" give
// "011520").
QString RigaPeriodo(const QString& dal, const QString& al, const QString& il);
// The three days of a stored row, two characters each (a null row gives blanks).
std::array<QString, 3> GiorniPeriodo(const QVariant& riga);

// A stored customs code of an account: its first four characters and its
// fifth, the check letter (a null code gives one blank and the empty text).
std::array<QString, 2> PartiCodiceFido(const QVariant& codice);

// The place line of a principal obligor: the postcode and a blank (when
// there is one), the place, then " (" province ")" (when there is one):
// "20121 MILANO (MI)".
QString RigaLuogoObbligato(const TipoClienteCorrente& cliente);

// Box 50 holds three lines for the principal obligor's name and address
// (the fourth, the representative, is not the client's). A client's name,
// extended name, address and place line, the blank ones left out, fill
// them in this order. When all four are given, the extended name goes onto
// the name's line when both fit there; otherwise it is left out and named
// in `tralasciata`, so that the operator can be told.
inline constexpr int kLarghezzaRigaObbligato = 47;
struct RigheObbligato {
    std::array<QString, 3> righe;  // blank lines are empty
    QString tralasciata;           // the line left out, empty when none
};
RigheObbligato RigheObbligatoDaCliente(const TipoClienteCorrente& cliente);

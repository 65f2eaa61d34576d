#pragma once
// What a data operation reports when it fails, instead of showing it: the
// engine's number and text, and the message the operator is to read (its
// text, title and box style) as the caller's context words it. The data
// layer fills it and returns it; the screen that called shows it, once its
// transaction is over.
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"

#include <QString>
#include <cstdint>

// Whether the engine's error says that another program kept the archive
// busy past the wait: nothing was changed, and the operation (a save, a
// reading) may be repeated once that program has let go.
inline bool ArchivioOccupato(int numero) { return numero == vk::db::errBusy; }

// What the operator reads about a busy archive, in the program's words.
inline QString TestoArchivioOccupato() {
    return QStringLiteral("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA: RIPROVARE TRA POCO");
}

// A box's text about an engine error: for a busy archive the program's
// words come first, and the text (the engine's number and words) follows
// as a detail; any other error's text as it is.
inline QString ConAvvisoOccupato(int numero, const QString& testo) {
    if (!ArchivioOccupato(numero) || testo.startsWith(TestoArchivioOccupato())) return testo;
    return TestoArchivioOccupato() + QLatin1Char('\n') + testo;
}

// An engine error's words as the operator reads them, in Italian, from the
// engine's number and its own (English) text: the errors the program can
// meet each in their words (the file, table, user and computer the engine
// names kept), the server's connection failures line by line, the
// program's own texts as they are; any other error a generic text followed
// by the engine's own in brackets, for support. Where the program reads
// the engine's text itself (who holds a row), it keeps the engine's.
QString ParoleErroreMotore(int numero, const QString& descrizione);
inline QString ParoleErroreMotore(const vk::db::DbError& e) { return ParoleErroreMotore(e.number(), e.description()); }

// A line of SQLite's integrity check of a company file in the operator's
// words: the row, index, table or page it names kept, the check's own
// English in brackets where the words cannot say it all.
QString ParoleDannoArchivio(const QString& riga);

// The engine's words of an error, after the program's own for a busy archive.
inline QString ConAvvisoOccupato(const vk::db::DbError& e) { return ConAvvisoOccupato(e.number(), ParoleErroreMotore(e)); }

// The engine's number and words ("5: Archivio bloccato da un altro
// programma"), after the program's own words for a busy archive.
inline QString TestoErroreMotore(int numero, const QString& descrizione) {
    return ConAvvisoOccupato(numero, QStringLiteral("%1: %2").arg(numero).arg(ParoleErroreMotore(numero, descrizione)));
}
inline QString TestoErroreMotore(const vk::db::DbError& e) { return TestoErroreMotore(e.number(), e.description()); }

// A read that failed: what was not read ("ARTICOLO N. 2 NON LETTO"), then
// the engine's number and words, after the program's own words for a busy
// archive.
inline QString TestoLetturaNonRiuscita(const QString& nonLetto, const vk::db::DbError& e) {
    return ConAvvisoOccupato(e.number(), nonLetto + QStringLiteral("\n%1: %2").arg(e.number()).arg(ParoleErroreMotore(e)));
}

// The standard box of a failed write: the operation's headline, the
// caller's context and the engine's number and words.
inline QString TestoErroreScrittura(const QString& operazione, const QString& contesto, int numero,
                                    const QString& descrizione) {
    return ConAvvisoOccupato(numero, QStringLiteral("%1\n%2\nErrore:  %3 - %4")
                                         .arg(operazione, contesto)
                                         .arg(numero)
                                         .arg(ParoleErroreMotore(numero, descrizione)));
}

struct ErroreDati {
    int numero = 0;        // the engine's error number (1 when it gave none)
    QString descrizione;   // the engine's text
    QString testo;         // the message the operator reads
    QString titolo;        // its title; empty for the application's
    int stile = vk::vbOKOnly;
    bool riprovabile = false;  // a table that would not open: opening again may mend it

    explicit operator bool() const { return numero != 0; }
    // Whether there is a message for the operator.
    bool daMostrare() const { return numero != 0 && !testo.isEmpty(); }
    int16_t codice() const { return int16_t(numero); }
};

// A failure the operator is not told of (a table that is not open, say):
// its number only.
inline ErroreDati ErroreSilenzioso(int numero) {
    ErroreDati e;
    e.numero = numero ? numero : 1;
    return e;
}

// The plain "<number>: <text>" report of an engine error.
inline ErroreDati ErroreMotore(int numero, const QString& descrizione) {
    ErroreDati e;
    e.numero = numero ? numero : 1;
    e.descrizione = descrizione;
    e.testo = TestoErroreMotore(numero, descrizione);
    return e;
}

// An error whose message is the given text (and box).
inline ErroreDati ErroreConTesto(int numero, const QString& testo, int stile = vk::vbOKOnly,
                                 const QString& titolo = QString()) {
    ErroreDati e;
    e.numero = numero ? numero : 1;
    e.testo = ConAvvisoOccupato(numero, testo);
    e.descrizione = testo;
    e.stile = stile;
    e.titolo = titolo;
    return e;
}

// An engine error whose message is its words (ParoleErroreMotore), the
// engine's own text kept as the description.
inline ErroreDati ErroreConParole(const vk::db::DbError& e, int stile = vk::vbOKOnly, const QString& titolo = QString()) {
    ErroreDati errore = ErroreConTesto(e.number(), ParoleErroreMotore(e), stile, titolo);
    errore.descrizione = e.description();
    return errore;
}

// A table, query or archive that would not open: the text under the title,
// with Retry and Cancel for the operator.
inline ErroreDati ErroreApertura(const QString& titolo, int numero, const QString& testo) {
    ErroreDati e;
    e.numero = numero ? numero : 1;
    e.descrizione = testo;
    e.testo = ConAvvisoOccupato(numero, testo);
    e.titolo = titolo;
    e.stile = vk::vbRetryCancel | vk::vbExclamation | vk::vbDefaultButton1;
    e.riprovabile = true;
    return e;
}

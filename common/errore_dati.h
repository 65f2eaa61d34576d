#pragma once
// What a data operation reports when it fails, instead of showing it: the
// engine's number and text, and the message the operator is to read (its
// text, title and box style) as the caller's context words it. The data
// layer fills it and returns it; the screen that called shows it, once its
// transaction is over.
#include "platform/core/message_box.h"

#include <QString>
#include <cstdint>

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
    e.testo = QStringLiteral("%1: %2").arg(numero).arg(descrizione);
    return e;
}

// An error whose message is the given text (and box).
inline ErroreDati ErroreConTesto(int numero, const QString& testo, int stile = vk::vbOKOnly,
                                 const QString& titolo = QString()) {
    ErroreDati e;
    e.numero = numero ? numero : 1;
    e.testo = testo;
    e.descrizione = testo;
    e.stile = stile;
    e.titolo = titolo;
    return e;
}

// A table, query or archive that would not open: the text under the title,
// with Retry and Cancel for the operator.
inline ErroreDati ErroreApertura(const QString& titolo, int numero, const QString& testo) {
    ErroreDati e;
    e.numero = numero ? numero : 1;
    e.descrizione = testo;
    e.testo = testo;
    e.titolo = titolo;
    e.stile = vk::vbRetryCancel | vk::vbExclamation | vk::vbDefaultButton1;
    e.riprovabile = true;
    return e;
}

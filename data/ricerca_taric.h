#pragma once
// Look-ups into the customs reference tables: tariff codes (TARIC),
// countries and currencies (NAZIONI), customs exchange rates (CAMBIDOGANALI).
// A look-up that finds nothing says so with an empty result, never an error.
#include "common/errore_dati.h"
#include "data/campo_fisso.h"

#include <QString>
#include <functional>
#include <optional>

struct TipoRecTaric {
    CampoFisso<10> CODICE;
    CampoFisso<43> Descrizione;
    CampoFisso<43> DESCRIZIONE2;
    CampoFisso<43> DESCRIZIONE3;
    QString SMENZIONIIM;
    double IVA = 0;
    double DAZIO = 0;
    CampoFisso<2> UNISUPPL;
    // Filled only by the tariff maintenance.
    double Inizio = 0;
    double Scadenza = 0;
    QString Usata;
    CampoFisso<5> DOCUM1S;
    CampoFisso<5> DOCUM1N;
    CampoFisso<5> DOCUM2S;
    CampoFisso<5> DOCUM2N;
};

struct TipoRecNazione {
    QString CODICE;
    QString CodiceISO;  // blank: the country was not found
    QString Descrizione;
    QString ValutaCod;
};

// A tariff code (completed with zeros to ten characters) with the first eight
// members of the record filled; none when the code is unknown or the table
// cannot be read. The second form tells a read that failed in `errore` (the
// Retry/Cancel box of a table that would not open): no answer about the code.
std::optional<TipoRecTaric> LeggiTaric(const QString& codice);
std::optional<TipoRecTaric> LeggiTaric(const QString& codice, ErroreDati& errore);
// Lays a read over a record: its first eight members, cleared when the code
// was not found; the members only the maintenance fills are kept.
void RiportaTaric(TipoRecTaric& rec, const std::optional<TipoRecTaric>& letta);
// A country by code (modo 1: a number or "CCR" on the code, anything else on
// the ISO code) or by the beginning of its description (modo 2); a blank
// CodiceISO when not found. The caller's text is trimmed, and in modo 1 a
// number is padded to three digits. A table that would not open or could not
// be read (another program holding the file) gives an empty record with the
// failure in `errore`, for the caller to ask about and call again: no answer
// about the text; `errore` is left empty otherwise.
TipoRecNazione CercaNazione(QString& testo, int modo, ErroreDati& errore);
// A currency: a country by code as CercaNazione finds it in modo 1, or, when
// no country has that number or ISO code, the first country (by code) whose
// rates are kept under it. Every currency check and conversion finds its
// currency here, so a code the program writes is one it finds again.
TipoRecNazione CercaValuta(QString& testo, ErroreDati& errore);
// The customs rate of a currency (found by CercaValuta) at the acceptance
// date given (today for 0), and the currency code of its country as the
// countries table gives it
// (empty for a blank or unknown currency).
struct CambioValuta {
    double cambio = 0;
    QString valuta;
};
// 1 for a blank currency and for the euro, 0 when the currency is unknown or
// has no rate even after the rates form was offered. A countries or rates
// table that would not open, or whose read failed, gives 0 with its failure
// in `errore` (for the caller to ask about and call again: no answer about
// the rate, and the rates form is not offered); `errore` is left empty
// otherwise.
CambioValuta CambioDoganaleValuta(QString& moneta, double dataAccettazione, ErroreDati& errore);
double CambioDoganale(QString& moneta, double dataAccettazione, ErroreDati& errore);
// How an operation that needs rates before its transaction takes them: the
// screen that calls it passes its own way, which asks about a rates table
// that would not open, and answers none when the operator cancelled: no
// rate is known then, and the operation writes none (never 0). Without a
// source, CambioDoganale's rate, none for such a table.
using FonteCambio = std::function<std::optional<double>(QString& moneta, double dataAccettazione)>;
std::optional<double> CambioDa(const FonteCambio& fonte, QString& moneta, double dataAccettazione);

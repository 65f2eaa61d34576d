#pragma once
// Look-ups into the customs reference tables: tariff codes (TARIC),
// countries and currencies (NAZIONI), customs exchange rates (CAMBIDOGANALI).
// A look-up that finds nothing says so with an empty result, never an error.
#include "common/errore_dati.h"
#include "data/campo_fisso.h"

#include <QString>
#include <functional>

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

// Reads a tariff code (completed with zeros to ten characters) into the
// first eight members of RecTaric; a blank CODICE when not found.
void LeggiTaric(const QString& codice);
// True when the code is blank (RecTaric untouched) or unknown.
bool VerificaTaric(const QString& codice);
// A country by code (modo 1: a number or "CCR" on the code, anything else on
// the ISO code) or by the beginning of its description (modo 2). The caller's
// text is trimmed, and in modo 1 a number is padded to three digits.
void CercaNazione(QString& testo, int modo);
// The customs rate of a currency at the model's acceptance date (today when
// the model has none): 1 for a blank currency and for the euro, 0 when the
// currency is unknown or has no rate even after the rates form was offered.
// A rates table that would not open gives 0 with its failure in `errore`
// (for the caller to ask about and call again).
double CambioDoganale(QString& moneta, ErroreDati& errore);
// How an operation that needs rates before its transaction takes them: the
// screen that calls it passes its own way, which asks about a rates table
// that would not open. Without one, CambioDoganale's rate, 0 for such a
// table.
using FonteCambio = std::function<double(QString& moneta)>;
double CambioDa(const FonteCambio& fonte, QString& moneta);

#pragma once
// Shares the header's freight parts (extra-EU, national, EU) over the
// articles of the open model by gross mass, writing each article row's share,
// currency and customs rate, and recomputes the model's total masses into
// the header record. Does nothing when the header's total freight is 0.

#include "common/errore_dati.h"
#include "data/ricerca_taric.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

//
// The article editor, when the operator changes the gross mass of the article
// on its form, passes that article's masses as typed: they replace its row's
// in the totals and in its share, and the typed gross mass is written into
// its row (a row not stored yet gets no share, though its masses count; a
// blank mass counts and is written as 0).
// The editor then saves the other articles again and reloads its own.
struct MasseArticoloCorrente {
    int Numero = 0;
    double Lordo = 0;
    double Netto = 0;
};
//
// An article whose share, currency or rate of a freight part changes no
// longer agrees with its value and tax lines: `rivaluta`, when given, is
// handed those articles (ascending numbers) inside the share-out's
// transaction, after their new shares are written, to value them again
// from their rows. It returns what went wrong there (nothing when all
// went well), which rolls the shares back with it and is returned as it is
// (a database error it throws is reported like the share-out's own).
using RivalutaArticoli = std::function<ErroreDati(const std::vector<int>& articoli)>;
//
// Returns no error, or the failure ("ERRORE AGGIORNAMENTO / NOLI DEGLI
// ARTICOLI" with the engine's number and text), which changed no share
// (inside a caller's transaction it has aborted it): the caller tells it,
// once the transaction is over. The rates of the freight currencies come
// from `cambio` (CambioDa), before the transaction.
ErroreDati RicalcolaNoliArticoli(const MasseArticoloCorrente* corrente = nullptr, const RivalutaArticoli& rivaluta = {},
                                 const FonteCambio& cambio = {});

// One stored article as the share-out sees it: its gross mass and, per
// freight part, whether the operator forced the amount and the amount stored.
struct NoloArticolo {
    int Numero = 0;
    double Lordo = 0;
    std::array<bool, 3> Forzato{};
    std::array<double, 3> Importo{};
};

// Each article's three parts, in the order given (ascending numbers): its
// gross mass over `lordoTotale` times the header's part, rounded to two
// decimals; a forced part keeps its stored amount; the article numbered
// `ultimo` takes the header's part less what the others took, unrounded (no
// article takes the rest when none has that number).
std::vector<std::array<double, 3>> QuoteNoli(const std::vector<NoloArticolo>& articoli, int ultimo,
                                             double lordoTotale, const std::array<double, 3>& importiTestata);

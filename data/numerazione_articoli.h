#pragma once
// The numbering of a model's articles: each number 1..N owns an article row,
// a tax-line row and a documents row. Opening a free number, copying an
// article into it and deleting an article with the following ones moved down
// each run in one transaction: a failure anywhere rolls every row back, so
// the numbers stay without gaps or doubles. Each returns no error on
// success, otherwise the failure for the caller to show.
#include "common/errore_dati.h"
#include "data/ricerca_taric.h"

#include <cstdint>
#include <functional>

// The most articles a model holds: its rows, box 5 and the printed sheets stop here.
constexpr int kMassimoArticoli = 40;

// Insertion and deletion write the header's article count (Bol05Articoli of
// the model's ModelloBase row) in their own transaction.
//
// Frees `posizione` by moving articles posizione..conteggio up by one. With
// `sorgente` above 0 (its number before the move) a copy of that article,
// prepared as a new article, is written under `posizione` with its tax
// lines; no documents row is made for the copy. The in-memory records then
// hold the copy.
ErroreDati InserisciArticoloNumerato(int32_t rifModello, int posizione, int conteggio, int sorgente);

// Deletes the three rows of `numero` and moves articles numero+1..conteggio
// down by one.
ErroreDati EliminaArticoloNumerato(int32_t rifModello, int numero, int conteggio);

// The open model now has `numero` articles: the editors' count and box 5 of
// the header record follow it together.
void ImpostaNumeroArticoli(int numero);

// A new model takes over the articles 1..conteggio of the model `sorgente`
// with their tax lines (no documents rows), all in one transaction: each
// copy gets the header's freight currencies with their customs rates and,
// for a freight part the header carries and the article has not forced,
// its share by gross mass of the header's total gross mass (the last
// article the rest); a one-article model takes the header's masses. Numbers
// the source does not hold are passed over, and a tax-line row the new model
// already has is kept. The rates come from `cambio` (CambioDa).
ErroreDati CopiaArticoliModello(int32_t rifModello, int32_t sorgente, int conteggio, const FonteCambio& cambio = {});


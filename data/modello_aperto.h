#pragma once
// The model open in the editors (stato::modello) and the shared recordsets
// its rows are read from: what ties the record units, which take the row and
// the record they are given, to the application's one open model. The
// screens that open, print or clear a model go through here.
#include "data/rec_testata.h"

// The header row where stato::archivi.RsModelloBase stands into the open
// model: the declaration type first (its code set by the caller; the presets
// it gives the header are what a null column leaves), then the header record
// and what the model takes from it: the dates in use (the model's own, so
// that a model opened from the catalogue saves its own declaration date and
// takes its rates at its own acceptance date, or today when it has none),
// the document code still to apply, box 1's blank mark, the article count,
// and box 17's country when the row names none. Nothing without the recordset.
void CaricaTestataModello();
// Clears the header and footer records, the article record with its tax
// lines and documents, and the values carried from article 1: a model opened
// next starts from nothing of the previous one.
void AzzeraModello();
// What the open model's header row takes from outside the header record.
ScritturaTestata ScritturaTestataModello();

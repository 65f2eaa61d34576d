#pragma once
// Opening, saving and leaving the model of the header editor: the parts that
// are no window. The screen FimTesta calls these and shows their outcome.
#include "editor/header/controlli_testata.h"

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>

// Opens the model stato::modello.RifModello (0: a new one) for editing: the records are
// cleared of the previous model, the rows found (or created: a new model is
// of the kind stato::modello.TipoTestata, "S" cumulative, else single, and gets its key in
// the transaction that creates its rows), loaded, and locked against other
// users in one step. stato::modello.StatoModello becomes 2 for a key given, 0 for a new
// model. Returns the stato::messaggi.CampoErrato of the opening: 0 when the model is open,
// otherwise the reason has been shown and the form is not to be shown.
// `soloEsistente` (the declaration search's opening): a key without its
// header row is told as a declaration deleted meanwhile, and nothing is made.
int16_t PreparaModello(bool soloEsistente = false);

// The main window's caption while the model is open.
QString TitoloModello(const QString& ditta, const QString& cumulativa, int32_t modello, const QDate& oggi);

// Shows again the fields that the article editor and other forms change in
// the header record (sheets, articles, packages, value, invoice, masses); a
// cumulative model shows the article count of its opening and no sheets.
void AggiornaTotaliTestata(CampiTestata& campi, int articoliDistinta);

// The simplified-procedure labels of the P.S. frame: series, load number, its
// date, advance notice and the always empty "Merce in"; blanks when the model
// is not under the simplified procedure.
std::array<QString, 5> TestiDatiPS();

// The question of USCITA: of the model ("*") or of the declaration.
QString DomandaAbbandono(const QString& cumulativa);

// Leaves the model without saving, on every way out (USCITA, F2, the forced
// exit, the form's unload): the lock is released, and a new model that was never confirmed is
// removed with all its rows in one transaction (stato::modello.RifModello becomes 0).
// Returns 0, or the error of the removal (shown).
int16_t AbbandonaModello();

// CONFERMA's writes, after the validation pass and CampiInTestata, all in one transaction: the freight over the articles,
// the new common origin into the articles (when box 16 changed on a saved
// model), the box-47 totals, the header and the footer rows. The model must
// still be held by this program; a row whose edit was lost is taken again
// first, and the save is refused when another user holds it. On a failure
// everything is rolled back, reported, and the model stays locked for a
// later CONFERMA. Returns 0 when committed, else the error.
int16_t ConfermaModello(StatoControlliTestata& stato);

#pragma once
// The article editor's computing procedures on the shared records of the
// open model: the liquidation of the current article (F9), the model totals
// after each command, the squaring, and the remainders proposed to the last
// article of a new model. Each reads the records and the reference tables,
// runs the computation of its own file and writes the results back.
#include "common/errore_dati.h"
#include "data/rec_articolo.h"
#include "data/rec_documenti.h"
#include "data/rec_tributi.h"
#include "editor/articles/liquidazione.h"
#include "editor/articles/residui_noli.h"
#include "editor/articles/totali_modello.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

struct EsitoLiquidaArticolo {
    EsitoLiquidazione Calcolo;
    // The header's delivery term is not in RESE: no freight or value entered
    // the patterns.
    bool ResaMancante = false;
    // Box 20 is blank while the article holds an invoice amount: nothing
    // was valued, the rows and values stay as they were.
    bool ResaNonIndicata = false;
    // The tariff or the delivery term could not be read (another program
    // holding the tables): nothing was valued, the rows and values stay as
    // they were, and no code is called missing.
    ErroreDati NonLetta;
};

// F9 on the current article: stato::modello.RecArticolo's value groups, stato::modello.RecTributi's rows
// and the header's delivery term, place state and debit accounts in; the rows
// and totals back into stato::modello.RecTributi, the freight and statistical values and the
// texts of boxes 42, 45 and 46 into stato::modello.RecArticolo. Needs the tax codes open
// (ApriTributi). A missing delivery term is told to the operator once for
// each term; a blank one on an article with an invoice is not valued and is
// told once, and on every F9 (`f9`); a deducted VAT that found no free row
// for its "405" row is told once until a liquidation finds the room.
EsitoLiquidaArticolo LiquidaArticolo(bool f9 = false);

// Before a valuation: each value group of stato::modello.RecArticolo that
// holds an amount without a rate takes its currency's customs rate at the
// acceptance date (the exchange-rate screen comes up at that date, once for
// each currency, when the rate is missing there), and a rate found is taken
// by every group of that currency alike. A currency still without a rate is
// told to the operator ("MONETA INESISTENTE O SENZA CAMBIO") and kept in
// `segnalate`, so that the valuations that follow on every field neither ask
// nor tell it again, unless `ancora` (F9) asks and tells again. Returns the
// currencies still without a rate; `nonLette`, when given, receives those of
// them whose rates could not be read (the operator cancelled the rates
// table's question): not known to lack a rate, and not told as lacking one.
QStringList CambiMancantiArticolo(QStringList& segnalate, bool ancora, QStringList* nonLette = nullptr);

// The stored articles named, valued and liquidated again from their rows as
// F9 would value them on the form (what the operator typed, forced bases
// and rates included, stays), their rows written back; the shared records
// are not touched. Returns the articles that cannot be valued so (a value in
// a currency without a rate, an invoice without a delivery term, a deducted VAT
// without room for its "405" row, tax codes that cannot be read), whose rows
// stay as they are. Throws the database error.
std::vector<int> RivalutaArticoliMemorizzati(const std::vector<int>& articoli);

struct MasseArticoloCorrente;
// The freight shared out over the articles again (RicalcolaNoliArticoli), and
// in the same transaction every article whose freight changed valued and
// liquidated again (RivalutaArticoliMemorizzati). `daLiquidare` receives the
// articles left for the operator's F9 (AvvisaArticoliDaLiquidare tells
// them). Returns no error, or the failure, which changed nothing and is
// for the caller to tell (once its own transaction, if any, is over).
ErroreDati RicalcolaNoliEValori(const MasseArticoloCorrente* corrente = nullptr, std::vector<int>* daLiquidare = nullptr);
// Tells the operator which articles need F9 before the model is printed.
void AvvisaArticoliDaLiquidare(const std::vector<int>& articoli);

// The model totals from the stored article rows into stato::modello.RecTestata (articles,
// sheets, packages, value details, masses, supplementary units, invoice
// currency, amounts and rate, the freight strip's masses). Returns the
// articles whose invoice could not be turned into euro. Rows, or the invoice
// currency, that cannot be read are asked for with Retry and Cancel; after
// Cancel the totals stay as they were.
std::vector<int> TotaliArticoli();

// The current article's values as the article form holds them.
struct CampiQuadratura {
    QString Origine;            // box 34a
    double Lordo = 0;           // box 35 (a blank field counts 0)
    double Netto = 0;           // box 38
    double SecondaUnita = 0;    // box 41
    std::array<QString, 3> MoneteNolo;   // extra-EU, national, EU freight
    std::array<double, 3> ImportiNolo{};
};

// The squaring before the declared totals pop-up: the stored rows but the
// current article's, which comes from `campi` and stato::modello.RecArticolo. Writes the
// totals into stato::modello.RecTestata, the freight totals into stato::modello.NoliArticoli, the freight
// groups with their rates into stato::modello.RecArticolo, box 16 through
// stato::schermi.ScriviOrigineTestata. Articles whose invoice or freight could not be
// converted for want of a rate are told to the operator. Rows or freight
// rates that cannot be read are asked for with Retry and Cancel; after
// Cancel nothing is written and the result is false (no totals to show). A
// country of origin not read leaves box 16 as it was.
bool QuadraturaArticoli(const CampiQuadratura& campi);

// The remainders proposed to the last article of a new model; nothing when
// the header has no total freight, or when the other articles or the
// header's freight rate cannot be read (asked with Retry and Cancel). Articles whose freight could not be
// turned into the header's currency are told to the operator.
std::optional<ResiduiArticolo> ResiduiUltimoArticolo();

// The current article as the form holds it, set aside while the freight
// apportionment loads and saves the other articles of the model through the
// same records and form, and put back afterwards.
struct ArticoloSospeso {
    int Numero = 0;
    TipoRecArticolo Articolo;
    TipoRecTributi Tributi;
    TipoRecDocumenti Documenti;
    QString PrecedenteAllibramento;
    QString RegimePrecedente;
    std::array<QString, 4> MoneteArticolo;
    double SecondaUnita = 0;  // the header's member that an article load overwrites
};
ArticoloSospeso SospendiArticolo();
// The records back as they were set aside, but for the three freight groups
// (currency, amount, rate) just shared out, taken from the article's stored
// row; an article not stored yet keeps its own.
void RiprendiArticolo(const ArticoloSospeso& sospeso);

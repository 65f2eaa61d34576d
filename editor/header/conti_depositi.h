#pragma once
// Boxes 48 and 49 of the header: the debit account for deferred payment
// (field 66) and the customs warehouse (field 68), with the warehouse list
// that F4 opens on field 68.
#include "data/fidi_depositi.h"

#include <QString>
#include <optional>
#include <vector>

struct TipoRecTestata;
struct TipoRecPiede;

// The outcome of an account as found (nothing: unknown or unreadable) on the
// day `oggi` (a day number): 0 valid or empty code, 66 unknown, 94 not valid
// yet, 95 expired. The last day of validity is still valid.
int16_t EsitoContoDebito(const QString& codice, const std::optional<ContoDebito>& conto, double oggi);

// A valid account fills the header's G and F account codes and the box-50
// principal of the footer: an empty text keeps the footer's line, "."
// clears it, any other text replaces it.
void ApplicaContoDebito(const ContoDebito& conto, TipoRecTestata& testata, TipoRecPiede& piede);

// The check of a debit-account code on stato::modello.RecTestata and stato::modello.RecPiede, today: the G
// and F codes are blanked first, a valid account fills them. Returns the
// outcome as EsitoContoDebito. An account table that cannot be read is
// asked about (Retry and Cancel); after Cancel the outcome is
// kContoNonLetto and the header keeps its codes: nothing is known.
constexpr int16_t kContoNonLetto = -1;
int16_t ControllaContoDebito(const QString& codice);

// An empty warehouse code is accepted unless box 1's second part (field 34)
// is "7"; any other code must exist. Nothing when the table could not be
// read and the operator cancelled its Retry/Cancel box.
std::optional<bool> ControllaDeposito(const QString& codice, const QString& campo34);

// A row of the warehouse list: mark "C" for a client's own warehouse, the
// regimes shown as "NO" when the warehouse wants no C7 message.
struct VoceDeposito {
    QString segno, codice, descrizione, regimi;
};
VoceDeposito VoceElencoDepositi(const RigaDeposito& riga);

// The list for the consignee's client number: its own warehouses first, then
// those open to all. A query that cannot run is asked about in "ERRORE IN
// APERTURA TABELLA DEPOSITI" (Retry and Cancel); after Cancel there is no
// list, never an empty one.
std::optional<std::vector<VoceDeposito>> CaricaElencoDepositi(int32_t clienteDestinatario);

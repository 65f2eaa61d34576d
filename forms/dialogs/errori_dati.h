#pragma once
// The window side of the data layer's error reports: the screens show here
// what a data function returned, and keep the guarded record operations
// that show their own failure at once.
#include "common/errore_dati.h"
#include "common/lettura.h"
#include "common/record_guards.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_taric.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>

// The report of an engine error that a screen's handler let out
// (vk::ui::setEscapedErrorReport): the input ends there, the operator reads
// the error in the program's words under "VORKAN - ERRORE", the shared
// look-up recordset is closed (the next look-up opens it afresh), and the
// program goes on. Any other exception is no engine error and stays fatal.
void InstallaAvvisoErroriSfuggiti();

// Shows the report's box (nothing for no error) and returns the answer (0
// when nothing was shown).
int MostraErroreDati(const ErroreDati& errore);
// Shows the report and returns its number (0 for no error).
int16_t Segnala(const ErroreDati& errore);

// The guarded operations, their failure shown in the standard error box;
// each keeps the box's answer in RispostaMsg and returns the engine's number
// (0 on success).
int16_t ModificaRecord(vk::db::Recordset& rs, const QString& contesto);
int16_t NuovoRecord(vk::db::Recordset& rs, const QString& contesto);
int16_t AggiornaRecord(vk::db::Recordset& rs, const QString& contesto);
int16_t CancellaRecord(vk::db::Recordset& rs, const QString& contesto);
int16_t ConfermaTransazione(vk::db::Transaction& transazione, const QString& contesto);

// Asks Retry or Cancel about a table that would not open, in its box (the
// text under the title, Retry the default); the answer is kept in
// RispostaMsg and the title in TestoMessaggio. True for Retry.
bool ChiediRiprova(const ErroreDati& errore);

// Runs `apri` until it opens or the operator, asked with Retry and Cancel
// under the error's title (ChiediRiprova), cancels: true when it opened.
bool ApriConRiprova(const std::function<ErroreDati()>& apri);

// Runs a look-up (returning a Lettura) again each time it could not read and
// the operator, asked in its error's box (ChiediRiprova), answers Retry;
// after Cancel its "not read" comes back, for the caller to hold as no
// answer about the row.
template <typename Leggi>
auto LetturaConRiprova(Leggi leggi) {
    for (;;) {
        auto letta = leggi();
        if (!letta.nonLetta() || !ChiediRiprova(letta.errore())) return letta;
    }
}

// Runs a data operation that opens its tables first, again each time it
// fails on a table that would not open and the operator answers Retry (the
// same box). Its own failures come back as they are; a
// Cancel comes back as the table left closed: no current record, with
// nothing more to show.
ErroreDati RiprovaSeChiusa(const std::function<ErroreDati()>& operazione);

// The customs rate of a currency (CambioDoganale, CambioDoganaleValuta), its
// rates table asked about (RiprovaRicerca). CambioLettoConRiprova is the rate
// source (FonteCambio) the screens give the data operations that need rates:
// none after Cancel, so that a rate not read is never reckoned or written as
// a missing one (0). `annullata`, when given, is set when the operator
// cancelled (RiprovaRicerca).
std::optional<double> CambioLettoConRiprova(QString& moneta, double dataAccettazione);
CambioValuta CambioValutaConRiprova(QString& moneta, double dataAccettazione, bool* annullata = nullptr);

// The coded-table look-ups (VerificaCodiceTabella, CodiceRifiutato,
// CercaInTabella), their table asked about (RiprovaRicerca). `annullata`,
// when given, is set when the operator cancelled: the code was not checked,
// and the caller reports no field error for it.
CodiceVerificato VerificaCodiceConRiprova(const QString& tabella, const QString& codice, bool obbligatorio,
                                          bool* annullata = nullptr);
bool CodiceRifiutatoConRiprova(const QString& tabella, const QString& codice, bool obbligatorio,
                               bool* annullata = nullptr);
std::optional<EsitoTabella> CercaConRiprova(const QString& tabella, const QString& codice, bool* annullata = nullptr);

// The country and currency look-ups (CercaNazione, CercaValuta) and the
// tariff code's (LeggiTaric), their table asked about (RiprovaRicerca): after
// Cancel the record is empty and `annullata`, when given, is set.
TipoRecNazione CercaNazioneConRiprova(QString& testo, int modo, bool* annullata = nullptr);
TipoRecNazione CercaValutaConRiprova(QString& testo, bool* annullata = nullptr);
std::optional<TipoRecTaric> LeggiTaricConRiprova(const QString& codice, bool* annullata = nullptr);

// Runs a look-up that tells a table that would not open in its ErroreDati&
// argument, again each time the operator answers Retry (the same box); a
// Cancel keeps what the failed look-up answered (nothing found), and sets
// `annullata` when given: nothing found then is no answer about the code.
template <typename Ricerca>
auto RiprovaRicerca(Ricerca ricerca, bool* annullata = nullptr) {
    if (annullata) *annullata = false;
    for (;;) {
        ErroreDati errore;
        const auto finita = [&] {
            if (!errore.riprovabile) return true;
            if (ChiediRiprova(errore)) return false;
            if (annullata) *annullata = true;
            return true;
        };
        if constexpr (std::is_void_v<decltype(ricerca(errore))>) {
            ricerca(errore);
            if (finita()) return;
        } else {
            auto esito = ricerca(errore);
            if (finita()) return esito;
        }
    }
}

/*
 * Puts the data layer's ErroreDati reports in front of the operator and repeats operations whose
 * table would not open. MostraErroreDati shows a report, and the guarded record operations and
 * Segnala go through it. The Retry/Cancel questions all pass through ChiediRiprova, called by the
 * loops here and by the RiprovaRicerca and LetturaConRiprova templates. The look-ups at the end
 * only bind their arguments to RiprovaRicerca, which reports a Cancel through `annullata`.
 */
#include "forms/dialogs/errori_dati.h"

#include "forms/dialogs/riprova_apertura.h"
#include "common/stato.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_taric.h"
#include "platform/core/message_box.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/ui/form.h"

void InstallaAvvisoErroriSfuggiti() {
    vk::ui::setEscapedErrorReport([](std::exception_ptr sfuggito) {
        try {
            std::rethrow_exception(sfuggito);
        } catch (const vk::db::DbError& e) {
            // The shared recordset is closed before the box, which waits for the operator.
            ChiudiTabDoganale();
            vk::MsgBox(QStringLiteral("OPERAZIONE INTERROTTA\n") + TestoErroreMotore(e), vk::vbOKOnly | vk::vbCritical,
                       QStringLiteral("VORKAN - ERRORE"));
        }
    });
}

int MostraErroreDati(const ErroreDati& errore) {
    if (!errore.daMostrare()) return 0;
    const int risposta = errore.titolo.isEmpty() ? vk::MsgBox(errore.testo, errore.stile)
                                                 : vk::MsgBox(errore.testo, errore.stile, errore.titolo);
    return risposta;
}

// The number comes back even when there was nothing to show. Unlike the guarded operations, this
// does not keep the box's answer in RispostaMsg.
int16_t Segnala(const ErroreDati& errore) {
    MostraErroreDati(errore);
    return errore.codice();
}

namespace {

// The guards keep the box's answer, as their callers have always found it.
int16_t mostraGuardia(const ErroreDati& errore) {
    // RispostaMsg changes only when a box was shown; after a success it still holds an older
    // answer, so callers must look at the returned number first.
    if (errore.daMostrare()) stato::messaggi.RispostaMsg = int16_t(MostraErroreDati(errore));
    return errore.codice();
}

}  // namespace

int16_t ModificaRecord(vk::db::Recordset& rs, const QString& contesto) { return mostraGuardia(TentaModifica(rs, contesto)); }
int16_t NuovoRecord(vk::db::Recordset& rs, const QString& contesto) { return mostraGuardia(TentaNuovo(rs, contesto)); }
int16_t AggiornaRecord(vk::db::Recordset& rs, const QString& contesto) { return mostraGuardia(TentaAggiorna(rs, contesto)); }
int16_t CancellaRecord(vk::db::Recordset& rs, const QString& contesto) { return mostraGuardia(TentaCancella(rs, contesto)); }
int16_t ConfermaTransazione(vk::db::Transaction& transazione, const QString& contesto) {
    return mostraGuardia(TentaConferma(transazione, contesto));
}

bool ChiediRiprova(const ErroreDati& errore) {
    stato::messaggi.TestoMessaggio = errore.titolo;
    return RiprovaApertura(errore.titolo, errore.testo);
}

bool ApriConRiprova(const std::function<ErroreDati()>& apri) {
    for (;;) {
        const ErroreDati errore = apri();
        // Here whatever error comes back leads to the question, while RiprovaSeChiusa asks only
        // about those marked riprovabile.
        if (!errore) return true;
        if (!ChiediRiprova(errore)) return false;
    }
}

ErroreDati RiprovaSeChiusa(const std::function<ErroreDati()>& operazione) {
    for (;;) {
        const ErroreDati errore = operazione();
        if (!errore.riprovabile) return errore;
        // After Cancel the caller still gets an error, so it cannot take the operation for done,
        // but no second box follows.
        if (!ChiediRiprova(errore)) return ErroreSilenzioso(vk::db::errNoCurrentRecord);
    }
}

std::optional<double> CambioLettoConRiprova(QString& moneta, double dataAccettazione) {
    bool annullata = false;
    const double cambio = CambioValutaConRiprova(moneta, dataAccettazione, &annullata).cambio;
    // Keeps a rate never read apart from one read as 0, which is returned as 0.
    if (annullata) return std::nullopt;
    return cambio;
}

CambioValuta CambioValutaConRiprova(QString& moneta, double dataAccettazione, bool* annullata) {
    return RiprovaRicerca([&](ErroreDati& e) { return CambioDoganaleValuta(moneta, dataAccettazione, e); }, annullata);
}

CodiceVerificato VerificaCodiceConRiprova(const QString& tabella, const QString& codice, bool obbligatorio,
                                          bool* annullata) {
    return RiprovaRicerca([&](ErroreDati& e) { return VerificaCodiceTabella(tabella, codice, obbligatorio, e); },
                          annullata);
}

// After a Cancel the result is merely what the failed look-up left, so `annullata` has to be
// tested before the code is treated as accepted or refused.
bool CodiceRifiutatoConRiprova(const QString& tabella, const QString& codice, bool obbligatorio, bool* annullata) {
    return VerificaCodiceConRiprova(tabella, codice, obbligatorio, annullata).rifiutato;
}

// An empty result means either no such code or a cancelled look-up; only `annullata` tells them
// apart.
std::optional<EsitoTabella> CercaConRiprova(const QString& tabella, const QString& codice, bool* annullata) {
    return RiprovaRicerca([&](ErroreDati& e) { return CercaInTabella(tabella, codice, e); }, annullata);
}

TipoRecNazione CercaNazioneConRiprova(QString& testo, int modo, bool* annullata) {
    // `testo` is captured by reference: whatever one attempt writes into it is what the next
    // attempt, and then the caller, finds.
    return RiprovaRicerca([&](ErroreDati& e) { return CercaNazione(testo, modo, e); }, annullata);
}

TipoRecNazione CercaValutaConRiprova(QString& testo, bool* annullata) {
    return RiprovaRicerca([&](ErroreDati& e) { return CercaValuta(testo, e); }, annullata);
}

// As in CercaConRiprova, an empty result is proof of an unknown tariff code only while `annullata`
// is false.
std::optional<TipoRecTaric> LeggiTaricConRiprova(const QString& codice, bool* annullata) {
    return RiprovaRicerca([&](ErroreDati& e) { return LeggiTaric(codice, e); }, annullata);
}

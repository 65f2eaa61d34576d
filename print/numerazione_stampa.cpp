#include "print/numerazione_stampa.h"

#include "forms/dialogs/riprova_apertura.h"
#include "common/stato.h"
#include "data/numerazione_bolla.h"
#include "data/stato_dati.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/core/message_box.h"

bool NumeraBolla() {
    PreparazioneNumerazione preparazione = PreparaNumerazione();
    if (!preparazione.daNumerare) return true;
    // An account that could not be read is asked about: no number goes out
    // with due dates worked out from nothing.
    while (preparazione.avvisoScadenze.riprovabile) {
        if (!ChiediRiprova(preparazione.avvisoScadenze)) return false;
        preparazione = PreparaNumerazione();
    }
    MostraErroreDati(preparazione.avvisoScadenze);
    bool senzaContatore = false;
    for (;;) {
        const EsitoNumerazione esito = TentaNumerazione(senzaContatore);
        switch (esito.esito) {
        case EsitoNumerazione::Fatto:
            return true;
        case EsitoNumerazione::Fallito:
            if (esito.errore.riprovabile) {
                // The header table would not open: nothing was tried yet.
                if (ChiediRiprova(esito.errore)) break;
                return false;
            }
            if (esito.errore.daMostrare()) stato::messaggi.RispostaMsg = int16_t(MostraErroreDati(esito.errore));
            return true;
        case EsitoNumerazione::ContatoreMancante: {
            const int r = vk::MsgBox(QStringLiteral("NUMERATORE IMPORT %1 INESISTENTE")
                                         .arg(stato::modello.RecTestata.Bol07Autorizzazione.testo()),
                                     vk::vbOKCancel | vk::vbExclamation, QStringLiteral("PRATICA DOGANALE"));
            stato::messaggi.RispostaMsg = int16_t(r);
            if (r == vk::vbCancel) {
                TogliScadenze(preparazione);
                return true;
            }
            senzaContatore = true;
            break;
        }
        case EsitoNumerazione::AperturaFallita:
            stato::messaggi.TestoMessaggio = esito.errore.testo;
            if (!RiprovaApertura(esito.errore.titolo, stato::messaggi.TestoMessaggio)) {
                // Given up, the declaration is not numbered: no page goes
                // out with box 7 blank.
                TogliScadenze(preparazione);
                return false;
            }
            break;
        }
    }
}

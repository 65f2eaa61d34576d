/*
 * Shows the Retry/Cancel box and repeats a failed step on request; the engine-error form only
 * builds the text and hands on to the first, so either way the answer lands in RispostaMsg.
 */
#include "forms/dialogs/riprova_apertura.h"

#include "common/errore_dati.h"
#include "common/stato.h"
#include "platform/db/db_error.h"

bool RiprovaApertura(const QString& titolo, const QString& testo, int icona) {
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(testo, vk::vbRetryCancel | icona | vk::vbDefaultButton1, titolo));
    return stato::messaggi.RispostaMsg == vk::vbRetry;
}

bool RiprovaApertura(const QString& titolo, const vk::db::DbError& errore) {
    stato::messaggi.TestoMessaggio = titolo;
    return RiprovaApertura(titolo, TestoErroreMotore(errore.number(), errore.description()));
}

bool RipetiSeRiprova(const std::function<void()>& passo, const std::function<bool(const vk::db::DbError&)>& chiedi) {
    for (;;) {
        try {
            passo();
            return true;
        } catch (const vk::db::DbError& e) {
            // Only a DbError is asked about; other exceptions go on to the caller.
            if (!chiedi(e)) return false;
        }
    }
}

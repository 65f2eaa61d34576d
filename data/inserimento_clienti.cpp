/*
 * Turns the entry form's fields into a client record and inserts it into Clienti within one
 * transaction. ApriTabClienti selects the primaria index that the seek in InserisciCliente depends
 * on, so the recordset should come from there. InserisciCliente then takes the next code, fills
 * the new row and commits. Failures travel as an ErroreDati, and an empty one, which tests as
 * false, means success.
 */
#include "data/inserimento_clienti.h"

#include "common/fixed_width.h"
#include "common/number_format.h"
#include "common/record_guards.h"
#include "common/stato.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <memory>
#include <optional>

namespace {

// The seek below uses a strict "<", so this code itself and those above it are left out when the
// highest code is looked for.
constexpr int32_t kLimiteCodici = 1999999999;
const QString kContesto = QStringLiteral("ANAGRAFICA CLIENTI");

// A failure outside the guarded record operations, in their box's words.
ErroreDati errore(const char* titolo, const char* testo, const vk::db::DbError& e) {
    ErroreDati r = ErroreConTesto(
        e.number(), TestoErroreScrittura(QLatin1String(testo), kContesto, e.number(), e.description()),
        vk::vbOKOnly | vk::vbCritical, QLatin1String(titolo));
    r.descrizione = e.description();
    return r;
}

}  // namespace

TipoClienteCorrente ClienteDaCampi(const CampiNuovoCliente& campi, const QString& contabile) {
    TipoClienteCorrente c;
    const QString nazione = campi[1].trimmed();
    const QString identificativo = campi[2].trimmed();
    const bool nazionale = nazione.isEmpty() || nazione == stato::impostazioni.NazioneNazionale;
    // With a blank nation, "01234567890" goes to CliPartitaIva and "ABC123" to CliCodiceFiscale.
    // With a foreign nation even an all-digit identifier goes to CliCodiceFiscale.
    if (nazionale && ValoreNumerico(identificativo))
        c.CliPartitaIva = identificativo;
    else
        c.CliCodiceFiscale = identificativo;
    c.CliRagsoc = campi[3];
    c.CliRagsocEstesa = campi[4];
    c.CliIndirizzo = campi[5];
    c.CliLocalita = campi[6];
    c.CliCap = campi[7];
    c.CliProvincia = campi[8];
    // The nation is taken as entered; the trimmed copy serves only the test above.
    c.CliNazione = campi[1];
    c.CliContabile = contabile;
    return c;
}

int32_t CodiceClienteSuccessivo(int32_t ultimoSottoLimite) { return ultimoSottoLimite + 1; }

ErroreDati ApriTabClienti(std::unique_ptr<vk::db::Recordset>& clienti) {
    try {
        clienti = stato::archivi.DbAnagrafica.openTable(QStringLiteral("Clienti"));
        clienti->setIndex(QStringLiteral("primaria"));
        return {};
    } catch (const vk::db::DbError& e) {
        // The table may have opened before setIndex failed. Dropping it keeps the caller from
        // holding a recordset without its index.
        clienti.reset();
        return ErroreApertura(QStringLiteral("ERRORE IN APERTURA ARCHIVIO ANAGRAFICHE"), e.number(), ParoleErroreMotore(e));
    }
}

ErroreDati InserisciCliente(vk::db::Recordset& rs, TipoClienteCorrente& cliente) {
    // Cleared first, so that every early return below leaves the code at 0.
    cliente.CliCodice = 0;
    auto& ws = stato::archivi.WsModelli();
    // Held in an optional so that a failure to begin has its own handler, while the transaction
    // outlives that try block for the steps that follow.
    std::optional<vk::db::Transaction> transazione;
    try {
        transazione.emplace(ws, std::initializer_list<vk::db::Database>{stato::archivi.DbAnagrafica});
    } catch (const vk::db::DbError& e) {
        return errore("VORKAN: ERRORE ADDNEW", "ERRORE ADDNEW", e);
    }
    int32_t codice = 0;
    try {
        // The transaction holds the company's write turn: another operator
        // adding a client waits for it and then reads the code this one takes.
        rs.seek(QStringLiteral("<"), {kLimiteCodici});
        // With codes 5, 57 and 2000000005 the seek stops at 57 and the new client gets 58. With no
        // code below the limit it gets 1.
        codice = CodiceClienteSuccessivo(rs.noMatch() ? 0 : int32_t(rs.field(QStringLiteral("CliCodice")).toLongLong()));
    } catch (const vk::db::DbError& e) {
        transazione->rollback();
        return errore("VORKAN: ERRORE ADDNEW", "ERRORE ADDNEW", e);
    }
    // From here esito holds the failure, if there is one. Filling and updating run only while it
    // is empty, and a failure in any of these steps ends in the rollback below.
    ErroreDati esito = TentaNuovo(rs, kContesto);
    if (!esito) {
        try {
            rs.setField(QStringLiteral("CliCodice"), codice);
            rs.setField(QStringLiteral("CliRagsoc"), cliente.CliRagsoc.testo());
            // The acronym is not entered by the user; it is derived from the name, laid into 20
            // characters.
            rs.setField(QStringLiteral("CliAcronimo"), TestoFisso(cliente.CliRagsoc.testo(), 20));
            rs.setField(QStringLiteral("CliRagsocEstesa"), cliente.CliRagsocEstesa.testo());
            rs.setField(QStringLiteral("CliIndirizzo"), cliente.CliIndirizzo.testo());
            rs.setField(QStringLiteral("CliLocalita"), cliente.CliLocalita.testo());
            rs.setField(QStringLiteral("CliCap"), cliente.CliCap.testo());
            rs.setField(QStringLiteral("CliProvincia"), cliente.CliProvincia.testo());
            rs.setField(QStringLiteral("CliNazione"), cliente.CliNazione.testo());
            rs.setField(QStringLiteral("CliPartitaIva"), cliente.CliPartitaIva.testo());
            rs.setField(QStringLiteral("CliCodiceFiscale"), cliente.CliCodiceFiscale.testo());
            rs.setField(QStringLiteral("CliTelefono"), cliente.CliTelefono.testo());
            rs.setField(QStringLiteral("CliCategoria"), cliente.CliCategoria.testo());
            rs.setField(QStringLiteral("CliContabile"), cliente.CliContabile.testo());
        } catch (const vk::db::DbError& e) {
            // A failing cancel is swallowed so that the error reported is the one that stopped the
            // filling, and the rollback is still reached.
            try {
                rs.cancelUpdate();
            } catch (const vk::db::DbError&) {
            }
            esito = errore("VORKAN: ERRORE UPDATE", "ERRORE AGGIORNAMENTO", e);
        }
    }
    if (!esito) esito = TentaAggiorna(rs, kContesto);
    if (esito) {
        transazione->rollback();
        return esito;
    }
    esito = TentaConferma(*transazione, kContesto);
    // The code is handed out only after the commit succeeded, so a nonzero CliCodice means the row
    // is stored.
    if (!esito) cliente.CliCodice = codice;
    return esito;
}

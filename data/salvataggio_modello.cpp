#include "data/salvataggio_modello.h"

#include "common/record_guards.h"
#include "data/gestione_modello.h"
#include "data/modello_aperto.h"
#include "data/rec_articolo.h"
#include "data/stato_dati.h"
#include "data/rec_documenti.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <functional>

namespace {

// One row: edit it when it exists (or add it), copy the record in, store it.
// A copy that fails cancels the row, so nothing half-written reaches the
// update.
ErroreDati scriviRiga(vk::db::Recordset& rs, bool esiste, const QString& contesto,
                      const std::function<void()>& chiave, const std::function<ErroreDati()>& copia) {
    ErroreDati errore = esiste ? TentaModifica(rs, contesto) : TentaNuovo(rs, contesto);
    if (errore) return errore;
    try {
        if (chiave) chiave();
    } catch (const vk::db::DbError& e) {
        rs.cancelUpdate();
        return ErroreMotore(e.number(), e.description());
    }
    errore = copia();
    if (errore) {
        rs.cancelUpdate();
        return errore;
    }
    return TentaAggiorna(rs, contesto);
}

// Ends the transaction: commit when everything went, otherwise roll back. A
// commit that fails (or is refused, after a failure nobody checked) is
// reported like a failed update.
ErroreDati chiudi(vk::db::Transaction& transazione, const ErroreDati& errore, const QString& contesto) {
    if (errore) {
        transazione.rollback();
        return errore;
    }
    return TentaConferma(transazione, contesto);
}

bool trovata(vk::db::Recordset& rs, const QVariantList& chiave) {
    rs.seek(QStringLiteral("="), chiave);
    return !rs.noMatch();
}

// The open model's header and footer records into their rows.
ErroreDati copiaTestata() {
    return TestataInTabella(*stato::archivi.RsModelloBase, stato::modello.RecTestata, ScritturaTestataModello());
}
ErroreDati copiaPiede() { return PiedeInTabella(*stato::archivi.RsPiede, stato::modello.RecPiede, stato::modello.RifModello); }

}  // namespace

ErroreDati CreaRigheModello(bool chiaveNuova) {
    if (ErroreDati e = ApriModelloBase()) return e;
    if (ErroreDati e = ApriModelloPiede()) return e;
    vk::db::Transaction transazione(stato::archivi.WsModelli(), {stato::archivi.DbModelli});
    try {
        // The models file is reserved as the transaction begins, before the
        // highest key is read: another user creating a model waits until this
        // one commits.
        if (chiaveNuova) stato::modello.RifModello = ProssimaChiaveModello();
    } catch (const vk::db::DbError& e) {
        return chiudi(transazione, ErroreMotore(e.number(), e.description()), QStringLiteral("TESTATA BOLLA"));
    }
    ErroreDati errore = scriviRiga(*stato::archivi.RsModelloBase, false, QStringLiteral("TESTATA BOLLA"), {}, copiaTestata);
    if (!errore) errore = scriviRiga(*stato::archivi.RsPiede, false, QStringLiteral("PIEDE BOLLA"), {}, copiaPiede);
    return chiudi(transazione, errore, QStringLiteral("TESTATA BOLLA"));
}

ErroreDati SalvaTestataEPiede() {
    if (ErroreDati e = ApriModelloBase()) return e;
    if (ErroreDati e = ApriModelloPiede()) return e;
    vk::db::Transaction transazione(stato::archivi.WsModelli(), {stato::archivi.DbModelli});
    ErroreDati errore;
    try {
        const bool testata = trovata(*stato::archivi.RsModelloBase, {stato::modello.RifModello});
        // A model of kind "*" is stored without a declaration date.
        if (stato::modello.RecTestata.BolCumulativa.trimmed() == QLatin1String("*")) stato::modello.DataDichiarazioneScelta = 0;
        errore = scriviRiga(*stato::archivi.RsModelloBase, testata, QStringLiteral("TESTATA BOLLA"), {}, copiaTestata);
        if (!errore) {
            const bool piede = trovata(*stato::archivi.RsPiede, {stato::modello.RifModello});
            errore = scriviRiga(*stato::archivi.RsPiede, piede, QStringLiteral("PIEDE BOLLA"), {}, copiaPiede);
        }
    } catch (const vk::db::DbError& e) {
        errore = ErroreMotore(e.number(), e.description());
    }
    return chiudi(transazione, errore, QStringLiteral("TESTATA BOLLA"));
}

ErroreDati SalvaArticoloCorrente() {
    if (ErroreDati e = ApriModelloArticoli()) return e;
    if (ErroreDati e = ApriModelloTributi()) return e;
    if (ErroreDati e = ApriModelloDocAll()) return e;
    const int articolo = stato::modello.StatoArticoli.ArticoloCorrente;
    const QVariantList chiave{stato::modello.RifModello, articolo};
    vk::db::Transaction transazione(stato::archivi.WsModelli(), {stato::archivi.DbModelli});
    ErroreDati errore;
    try {
        // The documents go with the article: an article saved without its
        // documents, or documents without their article, is never committed.
        errore = scriviRiga(
            *stato::archivi.RsDocAll, trovata(*stato::archivi.RsDocAll, chiave), QStringLiteral("DOCUMENTI ALLEGATI"),
            [&] {
                stato::archivi.RsDocAll->setField(QStringLiteral("BolBaseRif"), stato::modello.RifModello);
                stato::archivi.RsDocAll->setField(QStringLiteral("BolBaseArt"), articolo);
            },
            [] { return DocAllegatiInTabella(*stato::archivi.RsDocAll, stato::modello.RecDocumenti); });
        if (!errore)
            errore = scriviRiga(*stato::archivi.RsArticoli, trovata(*stato::archivi.RsArticoli, chiave),
                                QStringLiteral("DATI DELL'ARTICOLO %1").arg(articolo), {}, [articolo] {
                                    return ArticoloInTabella(*stato::archivi.RsArticoli, stato::modello.RecArticolo,
                                                             stato::modello.RecTestata, stato::modello.RifModello, articolo);
                                });
        if (!errore)
            errore = scriviRiga(*stato::archivi.RsTributi, trovata(*stato::archivi.RsTributi, chiave),
                                QStringLiteral("TRIBUTI DELL'ARTICOLO %1").arg(articolo), {}, [articolo] {
                                    const int16_t e = TributiInTabella(*stato::archivi.RsTributi, stato::modello.RecTributi,
                                                                       stato::modello.RifModello, articolo);
                                    if (!e) return ErroreDati{};
                                    return ErroreConTesto(
                                        e, QStringLiteral("ERRORI NEL SALVATAGGIO TRIBUTI DELL'ARTICOLO\n%1").arg(e));
                                });
    } catch (const vk::db::DbError& e) {
        errore = ErroreMotore(e.number(), e.description());
    }
    return chiudi(transazione, errore, QStringLiteral("DATI DELL'ARTICOLO %1").arg(articolo));
}

#include "data/apertura_modello.h"

#include "data/stato_dati.h"
#include "common/null_values.h"
#include "data/gestione_modello.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"
#include "data/tabelle_condivise.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <QStringList>
#include <optional>

namespace {

// The failure to take or test the model: who holds it, when another user
// does, otherwise the engine's text.
ErroreDati erroreModello(int numero, const QString& descrizione, int32_t modello) {
    ErroreDati errore = ErroreConTesto(numero, ParoleErroreMotore(numero, descrizione));
    if (numero == vk::db::errLocked) {
        stato::messaggi.TestoMessaggio = TestoBollaInUso(modello, descrizione);
        errore.testo = stato::messaggi.TestoMessaggio;
    }
    errore.descrizione = descrizione;
    return errore;
}

void annulla(vk::db::Recordset* rs) {
    try {
        if (rs && rs->isOpen() && rs->editMode() != vk::db::EditMode::None) rs->cancelUpdate();
    } catch (const vk::db::DbError&) {
    }
}

// The row of the model in edit and held, or nothing when it is on another
// row (or its lock went with a lost server session).
bool inModifica(const vk::db::Recordset* rs, const char* chiave, int32_t modello) {
    if (!rs || !rs->isOpen() || rs->editMode() != vk::db::EditMode::Edit || rs->lockLost()) return false;
    try {
        return rs->field(QLatin1String(chiave)).toLongLong() == modello;
    } catch (const vk::db::DbError&) {
        return false;
    }
}

// The row the open has just read is taken where it stands: edit() reads it
// again once the lock is held, so seeking it first would only repeat that
// read (a round trip on a server). False, with nothing taken, when the
// recordset is not on the model's row or the row has gone: the caller seeks.
bool prendiSulPosto(vk::db::Recordset& rs, const char* chiave, int32_t modello) {
    if (rs.noMatch()) return false;
    try {
        if (rs.field(QLatin1String(chiave)).toLongLong() != modello) return false;
    } catch (const vk::db::DbError&) {
        return false;
    }
    try {
        rs.edit();
    } catch (const vk::db::DbError& e) {
        if (e.number() == vk::db::errNoCurrentRecord) return false;
        throw;
    }
    if (rs.field(QLatin1String(chiave)).toLongLong() == modello) return true;
    rs.cancelUpdate();
    return false;
}

}  // namespace

ErroreDati BloccaModello(int32_t modello) {
    if (stato::servizi.PrimaDelBloccoModello) stato::servizi.PrimaDelBloccoModello();
    if (ErroreDati e = ApriModelloBase()) return e;
    if (ErroreDati e = ApriModelloPiede()) return e;
    vk::db::Recordset& testata = *stato::archivi.RsModelloBase;
    vk::db::Recordset& piede = *stato::archivi.RsPiede;
    try {
        // Both rows are taken in one commit.
        vk::db::Connection::LockBatch lotto(stato::archivi.WsModelli().connection(), stato::archivi.DbModelli.schemaName());
        if (!inModifica(&testata, "BolKey", modello) && !prendiSulPosto(testata, "BolKey", modello)) {
            testata.seek(QStringLiteral("="), {modello});
            if (testata.noMatch())
                throw vk::db::DbError(vk::db::errNoCurrentRecord, QStringLiteral("No current record."));
            testata.edit();
        }
        if (!inModifica(&piede, "BolBaseRif", modello) && !prendiSulPosto(piede, "BolBaseRif", modello)) {
            piede.seek(QStringLiteral("="), {modello});
            if (piede.noMatch()) {
                // A header without its footer gets one, so that the save has a row to write.
                piede.addNew();
                piede.setField(QStringLiteral("BolBaseRif"), modello);
                piede.update();
                piede.seek(QStringLiteral("="), {modello});
            }
            piede.edit();
        }
        lotto.commit();
    } catch (const vk::db::DbError& e) {
        annulla(&testata);
        annulla(&piede);
        return erroreModello(e.number(), e.description(), modello);
    }
    return {};
}

bool ModelloBloccato(int32_t modello) {
    return inModifica(stato::archivi.RsModelloBase.get(), "BolKey", modello) && inModifica(stato::archivi.RsPiede.get(), "BolBaseRif", modello);
}

void RilasciaModello() {
    // Both rows let go in one commit; a release that cannot be written
    // leaves rows that are stale once this program has gone, as any other.
    try {
        std::optional<vk::db::Connection::LockBatch> lotto;
        if (stato::archivi.DbModelli.isOpen())
            lotto.emplace(stato::archivi.WsModelli().connection(), stato::archivi.DbModelli.schemaName());
        annulla(stato::archivi.RsModelloBase.get());
        annulla(stato::archivi.RsPiede.get());
        if (lotto) lotto->commit();
    } catch (const vk::db::DbError&) {
        annulla(stato::archivi.RsModelloBase.get());
        annulla(stato::archivi.RsPiede.get());
    }
}

namespace {

// Every table that holds rows of one model, with its key column. The
// outcome rows (BollaEsito) come from outside the program and stay.
struct TabellaModello {
    const char* tabella;
    const char* chiave;
};
constexpr TabellaModello kTabelleModello[] = {
    {"ModelloDocAll", "BolBaseRif"}, {"ModelloTributi", "BolBaseRif"}, {"ModelloPiede", "BolBaseRif"},
    {"ModelloArticoli", "BolBaseRif"}, {"BollaBase", "BolKey"},        {"ModelloBase", "BolKey"},
};

// Deletes the model's rows of every table, inside the caller's transaction;
// `tabella` names the table being done when a statement throws.
void cancellaRighe(int32_t modello, QString& tabella) {
    for (const TabellaModello& t : kTabelleModello) {
        tabella = QLatin1String(t.tabella);
        stato::archivi.DbModelli.execute(
            QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(t.tabella), QLatin1String(t.chiave)), {modello});
    }
}

// The recordsets still stand on rows that are gone.
void riposiziona(int32_t modello) {
    try {
        if (stato::archivi.RsModelloBase) stato::archivi.RsModelloBase->seek(QStringLiteral("="), {modello});
        if (stato::archivi.RsPiede) stato::archivi.RsPiede->seek(QStringLiteral("="), {modello});
    } catch (const vk::db::DbError&) {
    }
}

}  // namespace

ErroreDati EliminaModello(int32_t modello) {
    RilasciaModello();
    try {
        vk::db::Transaction transazione(stato::archivi.WsModelli(), {stato::archivi.DbModelli});
        QString tabella;
        cancellaRighe(modello, tabella);
        transazione.commit();
    } catch (const vk::db::DbError& e) {
        ErroreDati errore = ErroreConTesto(
            e.number(),
            TestoErroreScrittura(QStringLiteral("ERRORE CANCELLAZIONE"), QStringLiteral("MODELLO %1").arg(modello), e.number(), e.description()),
            vk::vbOKOnly | vk::vbCritical, QStringLiteral("VORKAN: ERRORE DELETE"));
        errore.descrizione = e.description();
        return errore;
    }
    riposiziona(modello);
    return {};
}

ErroreDati CancellaBolla(int32_t modello) {
    if (modello <= 0) return {};
    int errore = 0;
    QString testo, tabella;
    {
        vk::db::Transaction transazione(stato::archivi.WsModelli(), {stato::archivi.DbModelli});
        // The in-use test inside the transaction: once it has passed, no
        // other user can take the model before the rows are gone.
        if (auto& rs = stato::archivi.RsModelloBase) {
            try {
                rs->edit();
                rs->cancelUpdate();
            } catch (const vk::db::DbError& e) {
                errore = e.number();
                testo = e.description();
            }
        }
        if (errore == 0) {
            try {
                cancellaRighe(modello, tabella);
                transazione.commit();
            } catch (const vk::db::DbError& e) {
                errore = e.number() ? e.number() : 1;
            }
        }
    }  // rolled back unless committed: the declaration stays whole
    if (errore != 0 && tabella.isEmpty()) return erroreModello(errore, testo, modello);
    if (errore != 0) {
        ErroreDati e = ErroreConTesto(errore, QStringLiteral("Errore in fase di cancellazione delle bolle su ") + tabella);
        e.descrizione = tabella;
        return e;
    }
    riposiziona(modello);
    return {};
}

ErroreDati ControllaBollaInUso(int32_t modello) {
    // Held by this program (the header editor's model, printed from it): no
    // other user can have it, and taking it again would let it go after.
    if (ModelloBloccato(modello)) return {};
    int numero = 0;
    QString testo;
    if (!stato::archivi.RsModelloBase) {
        numero = vk::db::errNoCurrentRecord;
        testo = QStringLiteral("No current record.");
    } else {
        try {
            stato::archivi.RsModelloBase->edit();
        } catch (const vk::db::DbError& e) {
            numero = e.number();
            testo = e.description();
        }
        try {
            if (stato::archivi.RsModelloBase->editMode() != vk::db::EditMode::None) stato::archivi.RsModelloBase->cancelUpdate();
        } catch (const vk::db::DbError&) {
        }
    }
    if (numero == 0) return {};
    ErroreDati errore = erroreModello(numero, testo, modello);
    // A negative number is returned without a word.
    if (numero < 0 && numero != vk::db::errLocked) errore.testo.clear();
    errore.numero = numero;
    return errore;
}

ErroreDati BollaCancellata(int32_t modello) {
    return ErroreConTesto(vk::db::errNoCurrentRecord, QStringLiteral("ATTENZIONE LA BOLLA  %1  NON ESISTE PIU'").arg(modello),
                          vk::vbOKOnly | vk::vbExclamation, QStringLiteral("RICERCA BOLLE"));
}

#include "data/apertura_modello.h"

#include "common/globali.h"
#include "common/null_values.h"
#include "data/gestione_modello.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"
#include "data/tabelle_condivise.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

namespace {

void mostraErrore(const vk::db::DbError& e, int32_t modello) {
    if (e.number() == vk::db::errLocked) {
        TestoMessaggio = TestoBollaInUso(modello, e.description());
        vk::MsgBox(TestoMessaggio, vk::vbOKOnly);
    } else {
        vk::MsgBox(e.description(), vk::vbOKOnly);
    }
}

void annulla(vk::db::Recordset* rs) {
    try {
        if (rs && rs->isOpen() && rs->editMode() != vk::db::EditMode::None) rs->cancelUpdate();
    } catch (const vk::db::DbError&) {
    }
}

// The row of the model in edit, or nothing when it is on another row.
bool inModifica(const vk::db::Recordset* rs, const char* chiave, int32_t modello) {
    if (!rs || !rs->isOpen() || rs->editMode() != vk::db::EditMode::Edit) return false;
    try {
        return rs->field(QLatin1String(chiave)).toLongLong() == modello;
    } catch (const vk::db::DbError&) {
        return false;
    }
}

}  // namespace

int16_t BloccaModello(int32_t modello) {
    ApriModelloBase();
    ApriModelloPiede();
    if (!RsModelloBaseAperto || !RsPiedeAperto) return int16_t(vk::db::errNoCurrentRecord);
    vk::db::Recordset& testata = *RsModelloBase;
    vk::db::Recordset& piede = *RsPiede;
    try {
        if (!inModifica(&testata, "BolKey", modello)) {
            testata.seek(QStringLiteral("="), {modello});
            if (testata.noMatch())
                throw vk::db::DbError(vk::db::errNoCurrentRecord, QStringLiteral("No current record."));
            testata.edit();
        }
        if (!inModifica(&piede, "BolBaseRif", modello)) {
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
    } catch (const vk::db::DbError& e) {
        annulla(&testata);
        annulla(&piede);
        mostraErrore(e, modello);
        return int16_t(e.number() ? e.number() : 1);
    }
    return 0;
}

bool ModelloBloccato(int32_t modello) {
    return inModifica(RsModelloBase.get(), "BolKey", modello) && inModifica(RsPiede.get(), "BolBaseRif", modello);
}

void RilasciaModello() {
    annulla(RsModelloBase.get());
    annulla(RsPiede.get());
}

void LeggiTotaliDichiarati() {
    auto& d = TotaliDichiarati;
    d = TipoTotaliDichiarati{};
    if (!RsModelloBase) return;
    auto numero = [](const char* colonna) {
        try {
            return NullNumero(RsModelloBase->field(QLatin1String(colonna)));
        } catch (const vk::db::DbError&) {
            return 0.0;
        }
    };
    d.BolTotQuadrArtic = int32_t(numero("BolTotQuadrArtic"));
    d.BolTotQuadrColli = int32_t(numero("BolTotQuadrColli"));
    d.BolTotQuadrLordo = numero("BolTotQuadrLordo");
    d.BolTotQuadrNetto = numero("BolTotQuadrNetto");
    d.BolTotQuadrIIuni = numero("BolTotQuadrIIuni");
    d.BolTotQuadrFatt = numero("BolTotQuadrFatt");
    d.BolTotQuadrNolo = numero("BolTotQuadrNolo");
}

int16_t EliminaModello(int32_t modello) {
    RilasciaModello();
    static const char* const kCancellazioni[] = {
        "DELETE FROM ModelloDocAll WHERE BolBaseRif = ?",  "DELETE FROM ModelloTributi WHERE BolBaseRif = ?",
        "DELETE FROM ModelloArticoli WHERE BolBaseRif = ?", "DELETE FROM ModelloPiede WHERE BolBaseRif = ?",
        "DELETE FROM ModelloBase WHERE BolKey = ?",
    };
    WsModelli().beginTrans();
    try {
        for (const char* sql : kCancellazioni) DbModelli.execute(QLatin1String(sql), {modello});
        WsModelli().commitTrans();
    } catch (const vk::db::DbError& e) {
        if (WsModelli().transactionDepth() > 0) WsModelli().rollback();
        vk::MsgBox(QStringLiteral("ERRORE CANCELLAZIONE\nMODELLO %1\nErrore:  %2 - %3").arg(modello).arg(e.number()).arg(e.description()),
                   vk::vbOKOnly | vk::vbCritical, QStringLiteral("VORKAN: ERRORE DELETE"));
        return int16_t(e.number() ? e.number() : 1);
    }
    // The recordsets still stand on rows that are gone.
    try {
        if (RsModelloBase) RsModelloBase->seek(QStringLiteral("="), {modello});
        if (RsPiede) RsPiede->seek(QStringLiteral("="), {modello});
    } catch (const vk::db::DbError&) {
    }
    return 0;
}

/*
 * The catalogue row of a declaration type is loaded into the shared model state, and its field
 * masks are written back from there. The caller sets DicCodice before either call, and TipoFlusso
 * supplies the other half of the key. The load clears its targets first, then copies the row,
 * counts the tax lines in use and prepares the user folder. Engine errors caught here are returned
 * as ErroreDati.
 */
#include "data/tipo_dichiarazione.h"

#include "common/fixed_width.h"
#include "common/null_values.h"
#include "data/catalogo_modelli.h"
#include "data/gestione_modello.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <cmath>
#include <memory>

ErroreDati LeggiTipoDichiarazione() {
    // DicCodice is left out of this clearing because it is the key of the seek below. Clearing
    // before the open keeps the previous model's values from surviving a failed open or a missing
    // row.
    auto& d = stato::modello.TipoDichiarazione;
    d.DicNome.clear();
    d.DicAWB.clear();
    d.DicDay.clear();
    d.DicUtenteCod.clear();
    d.DicBolla = 0;
    d.DicDistinta = 0;
    d.DicUtenteDes.azzera();
    stato::modello.CampiTesta.azzera();
    stato::modello.CampiCorpo.azzera();
    stato::modello.CampiPiede.azzera();
    stato::modello.RecTestata.BolSeriePS.clear();
    stato::modello.RecTestata.Bol07Autorizzazione.azzera();

    std::unique_ptr<vk::db::Recordset> rs;
    try {
        rs = stato::archivi.DbModelli.openTable(QStringLiteral("TabellaModelli"));
    } catch (const vk::db::DbError& e) {
        return ErroreConParole(e, vk::vbOKOnly | vk::vbExclamation, QStringLiteral("ERRORE IN APERTURA TABELLA MODELLI"));
    }
    rs->setIndex(QStringLiteral("primaria"));
    // The values follow the order of the index: flow first, then code.
    rs->seek(QStringLiteral("="), {stato::impostazioni.TipoFlusso, TogliSpaziDestra(d.DicCodice)});
    if (rs->noMatch()) {
        // An empty code tells the caller that the catalogue has no such row; the steps after the
        // close still run.
        d.DicCodice.clear();
    } else {
        const TipoRigaModello riga = LeggiRigaModello(*rs);
        d.DicCodice = riga.DicCodice;
        d.DicNome = riga.DicNome;
        d.DicBolla = int32_t(std::llround(riga.DicBolla));
        d.DicDistinta = int32_t(std::llround(riga.DicDistinta));
        d.DicAWB = NullStringa(riga.DicAWB);
        d.DicDay = NullStringa(riga.DicDay);
        stato::modello.CampiTesta = NullStringa(riga.CmpTesta);
        stato::modello.CampiCorpo = NullStringa(riga.CmpCorpo);
        stato::modello.CampiPiede = NullStringa(riga.CmpPiede);
        stato::modello.RecTestata.BolSeriePS = riga.DicSerieSemplificata;
        stato::modello.RecTestata.Bol07Autorizzazione = riga.DicAutorizzazione.toUpper();
        // User code 0 means none and gives an empty text; 42 becomes "000042".
        d.DicUtenteCod = riga.DicUtenteCod == 0 ? QString() : ZeriSinistra(QString::number(riga.DicUtenteCod), 6);
        d.DicUtenteDes = riga.DicUtenteDes;
    }
    rs->close();

    stato::modello.RigheValoreAttive = 0;
    for (int r = 0; r < 10; ++r) {
        // The flags of the ten tax lines stand five apart, at positions 45, 50 and so on to 90
        // counted from 1; the -1 turns them into indexes 44 to 89. The mask must therefore hold at
        // least 90 characters. "C" is not counted.
        const QChar c = stato::modello.CampiCorpo.testo().at(45 + 5 * r - 1);
        if (c == QLatin1Char('T') || c == QLatin1Char('S')) ++stato::modello.RigheValoreAttive;
    }
    PreparaCartellaUtente();
    return {};
}

ErroreDati AggiornaCompilazioni() {
    // Only the catalogue row of the model's own flow and code: the other
    // declaration types keep their own field selection.
    try {
        // The values are bound by position: three masks, then flow and code, in the order of the
        // question marks.
        stato::archivi.DbModelli.execute(QStringLiteral("UPDATE TabellaModelli SET CmpTesta = ?, CmpCorpo = ?, CmpPiede = ? "
                                         "WHERE DicImEx = ? AND DicCodice = ?"),
                          {TogliSpaziDestra(stato::modello.CampiTesta), TogliSpaziDestra(stato::modello.CampiCorpo), TogliSpaziDestra(stato::modello.CampiPiede), stato::impostazioni.TipoFlusso,
                           TogliSpaziDestra(stato::modello.TipoDichiarazione.DicCodice)});
    } catch (const vk::db::DbError& e) {
        return ErroreConParole(e);
    }
    return {};
}

bool RitornaVero() { return true; }

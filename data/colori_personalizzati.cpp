/*
 * Stores a block of 64 bytes as rows of one shared recordset, ColInd holding a byte's position and
 * ColRgb its value. Reading and writing both need the recordset open, and both select the index
 * "primaria" before they seek. They move the shared recordset's current row, so a caller cannot
 * count on its position afterwards. Writing goes through a helper that reports success, and only
 * then is the transaction confirmed.
 */
#include "data/colori_personalizzati.h"

#include "common/record_guards.h"
#include "common/stato.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

BloccoColori LeggiColoriPersonalizzati() {
    BloccoColori blocco{};
    if (!stato::archivi.RsColoriAperto || !stato::archivi.RsColori) return blocco;
    try {
        stato::archivi.RsColori->setIndex(QStringLiteral("primaria"));
        // Starts at the first row whose index is 0 or more, so negative ones are passed over.
        stato::archivi.RsColori->seek(QStringLiteral(">="), {0});
        if (stato::archivi.RsColori->noMatch()) return blocco;
        while (!stato::archivi.RsColori->eof()) {
            bool okInd = false, okRgb = false;
            const int ind = stato::archivi.RsColori->field(QStringLiteral("ColInd")).toInt(&okInd);
            const int val = stato::archivi.RsColori->field(QStringLiteral("ColRgb")).toInt(&okRgb);
            // Out-of-range rows are skipped: index 64 would write past the block, and 256 would
            // wrap to 0 as a byte.
            if (okInd && okRgb && ind >= 0 && ind < 64 && val >= 0 && val <= 255) blocco[ind] = uint8_t(val);
            stato::archivi.RsColori->moveNext();
        }
    } catch (const vk::db::DbError&) {
        // What was read stays; the rest is black.
    }
    return blocco;
}

namespace {

// Writes the 64 bytes one row each; stops at the first refused write, with
// its standard record error (a failed seek ends the save without a word).
bool scriviRighe(vk::db::Recordset& rs, const BloccoColori& blocco, const QString& contesto, ErroreDati& errore) {
    try {
        rs.setIndex(QStringLiteral("primaria"));
    } catch (const vk::db::DbError&) {
        return false;
    }
    for (int ind = 0; ind < 64; ++ind) {
        try {
            rs.seek(QStringLiteral("="), {ind});
        } catch (const vk::db::DbError&) {
            return false;
        }
        if (rs.noMatch()) {
            // The assignment keeps the error for the caller while testing it. Only a new row needs
            // ColInd set; a found one already has it.
            if ((errore = TentaNuovo(rs, contesto))) return false;
            rs.setField(QStringLiteral("ColInd"), ind);
        } else if ((errore = TentaModifica(rs, contesto))) {
            return false;
        }
        rs.setField(QStringLiteral("ColRgb"), int(blocco[ind]));
        if ((errore = TentaAggiorna(rs, contesto))) return false;
    }
    return true;
}

}  // namespace

// The 64 rows are written in one transaction: all of them or none.
ErroreDati ScriviColoriPersonalizzati(const BloccoColori& blocco) {
    if (!stato::archivi.RsColoriAperto || !stato::archivi.RsColori) return {};
    const QString contesto = QStringLiteral("COLORI PERSONALIZZATI");
    vk::db::Transaction transazione(stato::archivi.WsModelli(), {stato::archivi.DbStampanti});
    ErroreDati errore;
    if (scriviRighe(*stato::archivi.RsColori, blocco, contesto, errore)) return TentaConferma(transazione, contesto);
    return errore;
}

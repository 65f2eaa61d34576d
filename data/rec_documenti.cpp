/*
 * Moves the documents of one article between memory and a table row that spreads them over
 * numbered column groups, one group per slot. Loading finds the row by model key and article
 * number and builds as many entries as the stored count allows. Saving goes the other way on a row
 * the caller has already made current, and hands back an error value instead of committing or
 * cancelling anything itself.
 */
#include "data/rec_documenti.h"

#include "common/null_values.h"
#include "data/colonne_record.h"
#include "data/rec_articolo.h"
#include "platform/db/recordset.h"

#include <algorithm>

namespace {

QString colonna(const char* nome, int slot) { return QLatin1String(nome) + QString::number(slot); }

// Turns a column without a value into an empty QVariant, so that the load can pass every column
// straight to NullStringa or NullNumero.
QVariant campo(const vk::db::Recordset& rs, const QString& nome) {
    const auto v = colonne::valore(rs, nome);
    return v ? *v : QVariant();
}

}  // namespace

void DocAllegatiDaTabella(vk::db::Recordset* tabella, int32_t chiaveModello, uint8_t articolo, TipoRecDocumenti& documenti) {
    // Emptied before the early returns, so a null recordset or a failed seek can't leave the
    // previous article's documents in the record.
    documenti.svuota();
    if (!tabella) return;
    vk::db::Recordset& rs = *tabella;
    rs.seek(QStringLiteral("="), {chiaveModello, articolo});
    if (rs.noMatch()) return;
    // A null count is no document; a count beyond the row's slots reads only
    // the slots there are.
    const double numero = NullNumero(campo(rs, QStringLiteral("BolDocNum")));
    // The clamp works at both ends: a stored 20 gives 15 entries, a stored -1 gives none. It also
    // keeps the count within what uint8_t can hold.
    const int conta = std::clamp(int(numero), 0, kMaxContenitori);
    documenti.BolDocNum = uint8_t(conta);
    documenti.Documenti.assign(size_t(conta), DocumentoAllegato{});
    for (int i = 1; i <= conta; ++i) {
        // Columns count from 1 and entries from 0, so BolDocCod1 fills Documenti[0].
        DocumentoAllegato& d = documenti.Documenti[size_t(i - 1)];
        d.BolDocCod = NullStringa(campo(rs, colonna("BolDocCod", i)));
        d.BolDocNaz = NullStringa(campo(rs, colonna("BolDocNaz", i)));
        d.BolDocDes = NullStringa(campo(rs, colonna("BolDocDes", i)));
        d.BolDocUM = NullStringa(campo(rs, colonna("BolDocUM", i)));
        d.BolDocAnno = int16_t(NullNumero(campo(rs, colonna("BolDocAnno", i))));
        d.BolDocQta = NullNumero(campo(rs, colonna("BolDocQta", i)));
        d.BolDocFlgD = uint8_t(NullNumero(campo(rs, colonna("BolDocFlgD", i))));
        d.BolDocFlgP = uint8_t(NullNumero(campo(rs, colonna("BolDocFlgP", i))));
    }
}

ErroreDati DocAllegatiInTabella(vk::db::Recordset& rs, const TipoRecDocumenti& documenti) {
    colonne::Scrittura scrivi(rs, colonne::Scrittura::Modo::ProseguiDopoErrore);
    // The smaller of the count and the entries really held: a count of 3 with two entries writes
    // 2, and the loop below can't index past the vector.
    const int conta = std::min<int>(documenti.BolDocNum, int(documenti.Documenti.size()));
    scrivi(QStringLiteral("BolDocNum"), conta);
    for (int i = 1; i <= conta; ++i) {
        const DocumentoAllegato& d = documenti.Documenti[size_t(i - 1)];
        scrivi(colonna("BolDocCod", i), d.BolDocCod.trimmed());
        scrivi(colonna("BolDocNaz", i), d.BolDocNaz.trimmed());
        scrivi(colonna("BolDocAnno", i), d.BolDocAnno);
        scrivi(colonna("BolDocDes", i), d.BolDocDes.trimmed());
        scrivi(colonna("BolDocQta", i), d.BolDocQta);
        scrivi(colonna("BolDocUM", i), d.BolDocUM.trimmed());
        scrivi(colonna("BolDocFlgD", i), d.BolDocFlgD);
        scrivi(colonna("BolDocFlgP", i), d.BolDocFlgP);
    }
    // With two documents this overwrites slots 3 to 15, so an edited row doesn't keep documents
    // that have since been removed.
    for (int i = conta + 1; i <= kMaxContenitori; ++i) {
        scrivi(colonna("BolDocCod", i), QStringLiteral(""));
        scrivi(colonna("BolDocNaz", i), QStringLiteral(""));
        scrivi(colonna("BolDocAnno", i), 0);
        scrivi(colonna("BolDocDes", i), QStringLiteral(""));
        scrivi(colonna("BolDocQta", i), 0.0);
        scrivi(colonna("BolDocUM", i), QStringLiteral(""));
        scrivi(colonna("BolDocFlgD", i), QStringLiteral(""));
        scrivi(colonna("BolDocFlgP", i), QStringLiteral(""));
    }
    if (scrivi.fallita())
        return ErroreConTesto(scrivi.numero(), QStringLiteral("ERRORE NEL SALVATAGGIO DOCUMENTI ALLEGATI\n%1: %2")
                                                   .arg(scrivi.numero())
                                                   .arg(ParoleErroreMotore(scrivi.numero(), scrivi.descrizione())));
    return {};
}

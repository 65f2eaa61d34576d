#include "data/rec_documenti.h"

#include "common/null_values.h"
#include "data/colonne_record.h"
#include "data/rec_articolo.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"

#include <algorithm>

namespace {

QString colonna(const char* nome, int slot) { return QLatin1String(nome) + QString::number(slot); }

QVariant campo(const vk::db::Recordset& rs, const QString& nome) {
    const auto v = colonne::valore(rs, nome);
    return v ? *v : QVariant();
}

}  // namespace

void DocAllegatiDaTabella(int32_t chiaveModello, uint8_t articolo) {
    stato::modello.RecDocumenti.svuota();
    if (!stato::archivi.RsDocAll) return;
    vk::db::Recordset& rs = *stato::archivi.RsDocAll;
    rs.seek(QStringLiteral("="), {chiaveModello, articolo});
    if (rs.noMatch()) return;
    // A null count is no document; a count beyond the row's slots reads only
    // the slots there are.
    const double numero = NullNumero(campo(rs, QStringLiteral("BolDocNum")));
    const int conta = std::clamp(int(numero), 0, kMaxContenitori);
    stato::modello.RecDocumenti.BolDocNum = uint8_t(conta);
    stato::modello.RecDocumenti.Documenti.assign(size_t(conta), DocumentoAllegato{});
    for (int i = 1; i <= conta; ++i) {
        DocumentoAllegato& d = stato::modello.RecDocumenti.Documenti[size_t(i - 1)];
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

ErroreDati DocAllegatiInTabella() {
    if (!stato::archivi.RsDocAll) return ErroreSilenzioso(vk::db::errNoCurrentRecord);
    colonne::Scrittura scrivi(*stato::archivi.RsDocAll, colonne::Scrittura::Modo::ProseguiDopoErrore);
    const int conta = std::min<int>(stato::modello.RecDocumenti.BolDocNum, int(stato::modello.RecDocumenti.Documenti.size()));
    scrivi(QStringLiteral("BolDocNum"), conta);
    for (int i = 1; i <= conta; ++i) {
        const DocumentoAllegato& d = stato::modello.RecDocumenti.Documenti[size_t(i - 1)];
        scrivi(colonna("BolDocCod", i), d.BolDocCod.trimmed());
        scrivi(colonna("BolDocNaz", i), d.BolDocNaz.trimmed());
        scrivi(colonna("BolDocAnno", i), d.BolDocAnno);
        scrivi(colonna("BolDocDes", i), d.BolDocDes.trimmed());
        scrivi(colonna("BolDocQta", i), d.BolDocQta);
        scrivi(colonna("BolDocUM", i), d.BolDocUM.trimmed());
        scrivi(colonna("BolDocFlgD", i), d.BolDocFlgD);
        scrivi(colonna("BolDocFlgP", i), d.BolDocFlgP);
    }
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
    if (scrivi.fallita()) {
        stato::messaggi.TestoMessaggio = QStringLiteral("ERRORE NEL SALVATAGGIO DOCUMENTI ALLEGATI\n%1: %2")
                             .arg(scrivi.numero())
                             .arg(scrivi.descrizione());
        return ErroreConTesto(scrivi.numero(), stato::messaggi.TestoMessaggio);
    }
    return {};
}

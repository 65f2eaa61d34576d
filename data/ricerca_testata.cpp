#include "data/ricerca_testata.h"

#include "data/stato_dati.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

namespace {

QString colonnaPerCodice(const QString& tabella, const QString& codice, const QString& colonna) {
    try {
        auto rs = stato::archivi.DbTabelle.openTable(tabella);
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {codice});
        if (rs->noMatch()) return QString();
        return rs->field(colonna).toString();
    } catch (const vk::db::DbError&) {
        return QString();
    }
}

}  // namespace

QString TipoMezzo(const QString& codice) {
    return colonnaPerCodice(QStringLiteral("TIPIMEZZO"), codice, QStringLiteral("tipo"));
}

QString MezziUfficioUscita(const QString& codice) {
    return colonnaPerCodice(QStringLiteral("UFFICIUSCITA"), codice, QStringLiteral("MEZZI"));
}

std::array<QString, 10> LeggiTipiOperazione() {
    std::array<QString, 10> tipi;
    tipi.fill(QStringLiteral(" "));
    try {
        auto rs = stato::archivi.DbTabelle.openTable(QStringLiteral("TIPIOPERAZIONI"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral(">="), {QStringLiteral(" ")});
        if (rs->noMatch()) return tipi;
        for (size_t n = 0; n < 10 && !rs->eof(); ++n, rs->moveNext()) {
            const QString codice = rs->field(QStringLiteral("CODICE")).toString();
            tipi[n] = codice.isEmpty() ? QStringLiteral(" ") : codice.left(1);
        }
    } catch (const vk::db::DbError&) {
    }
    return tipi;
}

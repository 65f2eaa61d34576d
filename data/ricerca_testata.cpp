/*
 * Answers the header checks from the tables in stato::archivi.DbTabelle, opening the table anew on
 * each call and keeping nothing between calls. The two look-ups by code share one helper that
 * seeks a single key, while the operation types are walked in index order. Database errors stop
 * here and become a not-read answer that carries the failure.
 */
#include "data/ricerca_testata.h"

#include "data/stato_dati.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

namespace {

ErroreDati erroreTabella(const QString& tabella, const QString& nonLetto, const vk::db::DbError& e) {
    ErroreDati errore = ErroreApertura(QStringLiteral("ERRORE IN APERTURA TABELLA ") + tabella, e.number(),
                                       TestoLetturaNonRiuscita(nonLetto, e));
    // Set after ErroreApertura has built the record, so the database's own description is the one
    // that stays.
    errore.descrizione = e.description();
    return errore;
}

Lettura<QString> colonnaPerCodice(const QString& tabella, const QString& codice, const QString& colonna) {
    try {
        auto rs = stato::archivi.DbTabelle.openTable(tabella);
        rs->setIndex(QStringLiteral("primaria"));
        // The seek runs on the index chosen just before. The code is sought as given, blanks
        // included; only the error text trims it.
        rs->seek(QStringLiteral("="), {codice});
        if (rs->noMatch()) return Lettura<QString>::Assente();
        return Lettura<QString>::Trovata(rs->field(colonna).toString());
    } catch (const vk::db::DbError& e) {
        return Lettura<QString>::NonRiuscita(erroreTabella(tabella, QStringLiteral("CODICE %1 NON LETTO").arg(codice.trimmed()), e));
    }
}

}  // namespace

Lettura<QString> TipoMezzo(const QString& codice) {
    return colonnaPerCodice(QStringLiteral("TIPIMEZZO"), codice, QStringLiteral("tipo"));
}

Lettura<QString> MezziUfficioUscita(const QString& codice) {
    return colonnaPerCodice(QStringLiteral("UFFICIUSCITA"), codice, QStringLiteral("MEZZI"));
}

Lettura<std::array<QString, 10>> LeggiTipiOperazione() {
    std::array<QString, 10> tipi;
    // Slots past the last row keep this blank: codes "A1" and "B" give "A", "B" and eight blanks.
    tipi.fill(QStringLiteral(" "));
    try {
        auto rs = stato::archivi.DbTabelle.openTable(QStringLiteral("TIPIOPERAZIONI"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral(">="), {QStringLiteral(" ")});
        if (!rs->noMatch()) {
            for (size_t n = 0; n < 10 && !rs->eof(); ++n, rs->moveNext()) {
                const QString codice = rs->field(QStringLiteral("CODICE")).toString();
                tipi[n] = codice.isEmpty() ? QStringLiteral(" ") : codice.left(1);
            }
        }
    } catch (const vk::db::DbError& e) {
        return Lettura<std::array<QString, 10>>::NonRiuscita(
            erroreTabella(QStringLiteral("TIPIOPERAZIONI"), QStringLiteral("TIPI OPERAZIONE NON LETTI"), e));
    }
    // An empty table also counts as found, with ten blanks.
    return Lettura<std::array<QString, 10>>::Trovata(tipi);
}

/*
 * Remembers which tariff codes go with which client, one row a pair in TARICCLI, and looks up
 * tariff descriptions in the TARIC table. Writing and deleting share one helper that skips blank
 * input and turns a database exception into an ErroreDati. Reads return a Lettura, which tells a
 * found value from a failed read. For descriptions the caller opens the tariff once and passes
 * that recordset to each look-up.
 */
#include "data/taric_cliente.h"

#include "common/fixed_width.h"
#include "common/null_values.h"
#include "data/stato_dati.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

namespace {

ErroreDati erroreTaricCliente(const QString& nonFatto, const vk::db::DbError& e) {
    ErroreDati errore = ErroreApertura(QStringLiteral("ERRORE IN APERTURA TABELLA TARICCLI"), e.number(),
                                       TestoLetturaNonRiuscita(nonFatto, e));
    errore.descrizione = e.description();
    return errore;
}

// The statement must take the client first and the code second. Insert and delete both pass
// through here, so a code is cut the same way when it is stored and when it is removed.
ErroreDati eseguiTaricCliente(const QString& sql, int32_t cliente, const QString& taric, const QString& nonFatto) {
    if (taric.trimmed().isEmpty() || cliente == 0) return {};
    try {
        stato::archivi.DbModelli.execute(sql, {cliente, TogliSpaziDestra(taric)});
    } catch (const vk::db::DbError& e) {
        // The trimmed code fills the %1 of the message, which says what was not done.
        return erroreTaricCliente(nonFatto.arg(taric.trimmed()), e);
    }
    return {};
}

}  // namespace

ErroreDati RicordaTaricCliente(int32_t cliente, const QString& taric) {
    // The unique key keeps one row a pair.
    return eseguiTaricCliente(QStringLiteral("INSERT OR IGNORE INTO TARICCLI (TcCliente, TcTaric) VALUES (?, ?)"), cliente,
                              taric, QStringLiteral("CODICE %1 NON AGGIUNTO"));
}

ErroreDati DimenticaTaricCliente(int32_t cliente, const QString& taric) {
    return eseguiTaricCliente(QStringLiteral("DELETE FROM TARICCLI WHERE TcCliente = ? AND TcTaric = ?"), cliente, taric,
                              QStringLiteral("CODICE %1 NON ELIMINATO"));
}

Lettura<QStringList> ElencoTaricCliente(int32_t cliente, bool discendente) {
    QStringList codici;
    try {
        auto rs = stato::archivi.DbModelli.openSnapshot(
            discendente ? QStringLiteral("SELECT TcTaric FROM TARICCLI WHERE TcCliente = ? ORDER BY TcTaric DESC")
                        : QStringLiteral("SELECT TcTaric FROM TARICCLI WHERE TcCliente = ? ORDER BY TcTaric"),
            {cliente});
        // Codes gathered before an exception are dropped with the list, since the catch returns
        // the failure alone.
        for (; !rs->eof(); rs->moveNext()) codici << NullStringa(rs->field(QStringLiteral("TcTaric"))).trimmed();
    } catch (const vk::db::DbError& e) {
        return Lettura<QStringList>::NonRiuscita(erroreTaricCliente(QStringLiteral("CODICI DEL CLIENTE NON LETTI"), e));
    }
    return Lettura<QStringList>::Trovata(codici);
}

// Has no catch of its own, unlike the functions above, so the caller handles the exception.
std::unique_ptr<vk::db::Recordset> ApriTariffaDescrizioni() {
    auto rs = stato::archivi.DbTabelle.openTable(QStringLiteral("TARIC"));
    rs->setIndex(QStringLiteral("primaria"));
    return rs;
}

Lettura<QString> DescrizioneTariffa(vk::db::Recordset& tariffa, const QString& codice) {
    try {
        // Moves the caller's recordset, which has to carry an index on the code, as
        // ApriTariffaDescrizioni sets it. The code is sought as given, with no trimming or
        // padding.
        tariffa.seek(QStringLiteral("="), {codice});
        if (tariffa.noMatch()) return Lettura<QString>::Assente();
        const QVariant v = tariffa.field(QStringLiteral("Descrizione"));
        return Lettura<QString>::Trovata(v.isNull() ? QString() : v.toString());
    } catch (const vk::db::DbError& e) {
        ErroreDati errore = ErroreApertura(QStringLiteral("ERRORE IN APERTURA TARIFFA DOGANALE"), e.number(),
                                           TestoLetturaNonRiuscita(QStringLiteral("DESCRIZIONE DEL CODICE %1 NON LETTA").arg(codice.trimmed()), e));
        errore.descrizione = e.description();
        return Lettura<QString>::NonRiuscita(errore);
    }
}

/*
 * Reads debit accounts and warehouses from the model database and writes an origin into article
 * rows. The two lookups by code open their table, select the primaria index and seek for equality,
 * so a missing key comes back as absent and a database error as not read. The warehouse list runs
 * a query and copies its rows instead. The three readers turn a DbError into an ErroreDati through
 * one shared helper, while the update returns a plain number.
 */
#include "data/fidi_depositi.h"

#include "data/stato_dati.h"
#include "common/null_values.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

namespace {

// The text nonLetto says what was not read and becomes part of the box text. The engine's own
// description is set last, so it replaces whatever ErroreApertura left in that field.
ErroreDati erroreTabella(const char* titolo, const QString& nonLetto, const vk::db::DbError& e) {
    ErroreDati errore = ErroreApertura(QLatin1String(titolo), e.number(), TestoLetturaNonRiuscita(nonLetto, e));
    errore.descrizione = e.description();
    return errore;
}

}  // namespace

Lettura<ContoDebito> LeggiContoDebito(const QString& codice) {
    try {
        auto rs = stato::archivi.DbModelli.openTable(QStringLiteral("TabellaFidi"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {codice});
        if (rs->noMatch()) return Lettura<ContoDebito>::Assente();
        ContoDebito c;
        c.validita1 = NullNumero(rs->field(QStringLiteral("Validita1")));
        c.validita2 = NullNumero(rs->field(QStringLiteral("Validita2")));
        c.codFidoG = rs->field(QStringLiteral("CodFidoG")).toString();
        c.codFidoF = rs->field(QStringLiteral("CodFidoF")).toString();
        // The order of these names fixes the slots of obbligato: 0 is the identifier, 1 to 3 the
        // lines, 4 the representative. The loop's 5 must agree with this list and with the array's
        // size in ContoDebito.
        const char* obbligato[] = {"ObbligPI", "ObbligR1", "ObbligR2", "ObbligR3", "ObbligRap"};
        for (size_t i = 0; i < 5; ++i) c.obbligato[i] = rs->field(QLatin1String(obbligato[i])).toString();
        return Lettura<ContoDebito>::Trovata(c);
    } catch (const vk::db::DbError& e) {
        return Lettura<ContoDebito>::NonRiuscita(
            erroreTabella("ERRORE IN APERTURA ARCHIVIO FIDI", QStringLiteral("CONTO %1 NON LETTO").arg(codice.trimmed()), e));
    }
}

LetturaPresenza EsisteDeposito(const QString& codice) {
    try {
        auto rs = stato::archivi.DbModelli.openTable(QStringLiteral("TabellaDepositi"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {codice});
        // Only the presence of the key counts, so no field is read and the found result carries an
        // empty value.
        return rs->noMatch() ? LetturaPresenza::Assente() : LetturaPresenza::Trovata({});
    } catch (const vk::db::DbError& e) {
        return LetturaPresenza::NonRiuscita(
            erroreTabella("ERRORE IN APERTURA TABELLA DEPOSITI", QStringLiteral("DEPOSITO %1 NON LETTO").arg(codice.trimmed()), e));
    }
}

Lettura<std::vector<RigaDeposito>> LeggiElencoDepositi(int32_t cliente) {
    std::vector<RigaDeposito> righe;
    try {
        std::unique_ptr<vk::db::Recordset> rs;
        // With cliente 42 the rows of client 42 come first and those of client 0 after them,
        // because the order is descending. With 0 or a negative number only the shared rows are
        // asked for.
        if (cliente >= 1)
            rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT * FROM TabellaDepositi WHERE (Cliente = 0 OR Cliente = ?) "
                                                       "ORDER BY Cliente DESC"),
                                        {cliente});
        else
            rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT * FROM TabellaDepositi WHERE (Cliente = 0 )"));
        // An empty result skips the loop and is returned as found with an empty vector, not as
        // absent.
        for (; !rs->eof(); rs->moveNext()) {
            RigaDeposito r;
            r.cliente = int32_t(NullNumero(rs->field(QStringLiteral("Cliente"))));
            r.codice = rs->field(QStringLiteral("CODICE")).toString();
            r.descrizione = rs->field(QStringLiteral("Descrizione")).toString();
            r.regimi = rs->field(QStringLiteral("Regimi")).toString();
            righe.push_back(r);
        }
    } catch (const vk::db::DbError& e) {
        return Lettura<std::vector<RigaDeposito>>::NonRiuscita(
            erroreTabella("ERRORE IN APERTURA TABELLA DEPOSITI", QStringLiteral("ELENCO DEPOSITI NON LETTO"), e));
    }
    return Lettura<std::vector<RigaDeposito>>::Trovata(std::move(righe));
}

int ScriviOrigineArticoli(int32_t modello, const QString& origine, QString* errore) {
    try {
        // The number of changed rows is not looked at, so a model without article rows also gives
        // 0.
        stato::archivi.DbModelli.execute(QStringLiteral("UPDATE ModelloArticoli SET Bol34POrigineA = ? WHERE BolBaseRif = ?"),
                          {origine.trimmed(), modello});
    } catch (const vk::db::DbError& e) {
        if (errore) *errore = e.description();
        // 0 means success to the caller, so an error that carries number 0 is returned as 1.
        return e.number() ? e.number() : 1;
    }
    return 0;
}

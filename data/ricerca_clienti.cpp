/*
 * Looks up clients and branches in the registry database and builds the texts shown for a client.
 * Client rows from the seek by number, the walk along the acronym index and the SQL search all
 * become records through ClienteDaRecordset. The two searches share one limit on the rows they
 * collect. Each look-up opens and closes its own recordset and turns an engine error into a
 * result, so that "not found" and "not read" stay distinct.
 */
#include "data/ricerca_clienti.h"

#include "common/null_values.h"
#include "common/number_format.h"
#include "common/stato.h"
#include "data/estrazioni_ricerca.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <memory>
#include <optional>

TipoClienteCorrente ClienteDaRecordset(const vk::db::Recordset& rs) {
    TipoClienteCorrente c;
    auto testo = [&](const char* colonna) { return NullStringa(rs.field(QLatin1String(colonna))); };
    c.CliCodice = int32_t(NullNumero(rs.field(QStringLiteral("CliCodice"))));
    c.CliRagsoc = testo("CliRagsoc");
    c.CliRagsocEstesa = testo("CliRagsocEstesa");
    c.CliIndirizzo = testo("CliIndirizzo");
    c.CliLocalita = testo("CliLocalita");
    c.CliCap = testo("CliCap");
    c.CliProvincia = testo("CliProvincia");
    c.CliNazione = testo("CliNazione");
    c.CliPartitaIva = testo("CliPartitaIva");
    c.CliCodiceFiscale = testo("CliCodiceFiscale");
    c.CliCategoria = testo("CliCategoria");
    c.CliTelefono = testo("CliTelefono");
    c.CliContabile = testo("CliContabile");
    // This has to follow the reading of both codes. Only the returned record changes, not the row,
    // and a client with neither code keeps both blank.
    if (c.CliCodiceFiscale.vuoto()) c.CliCodiceFiscale = c.CliPartitaIva.trimmed();
    return c;
}

namespace {

// A table that would not open or be read, in the words of its box.
ErroreDati erroreLettura(const char* testo, const vk::db::DbError& e) {
    // The box has only an OK button: a branch that cannot be read offers no retry, unlike the
    // client registry below.
    ErroreDati errore = ErroreConTesto(e.number(), QLatin1String(testo), vk::vbOKOnly);
    errore.descrizione = e.description();
    return errore;
}

// The client registry that could not be read, asked about with Retry and Cancel.
ErroreDati erroreAnagrafica(const QString& nonLetto, const vk::db::DbError& e) {
    ErroreDati errore =
        ErroreApertura(QStringLiteral("ERRORE IN APERTURA ANAGRAFICA"), e.number(), TestoLetturaNonRiuscita(nonLetto, e));
    errore.descrizione = e.description();
    return errore;
}

}  // namespace

Lettura<TipoClienteCorrente> LeggiCliente(int32_t codice) {
    if (codice == 0) return Lettura<TipoClienteCorrente>::Assente();
    try {
        auto rs = stato::archivi.DbAnagrafica.openTable(QStringLiteral("Clienti"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {codice});
        // The row is copied out before the recordset is closed, because the fields belong to the
        // open recordset.
        std::optional<TipoClienteCorrente> cliente;
        if (!rs->noMatch()) cliente = ClienteDaRecordset(*rs);
        rs->close();
        return cliente ? Lettura<TipoClienteCorrente>::Trovata(*cliente) : Lettura<TipoClienteCorrente>::Assente();
    } catch (const vk::db::DbError& e) {
        return Lettura<TipoClienteCorrente>::NonRiuscita(erroreAnagrafica(QStringLiteral("CLIENTE N. %1 NON LETTO").arg(codice), e));
    }
}

namespace {

// One more client of a search: false, and the list marked as cut, beyond the limit.
bool aggiungiCliente(const vk::db::Recordset& rs, ClientiTrovati& trovati) {
    // The test comes before the insertion, so exactly 30 matches leave `oltre` false; it takes a
    // 31st to set it, and that client is not added.
    if (int(trovati.clienti.size()) >= kMassimoClienti) {
        trovati.oltre = true;
        return false;
    }
    trovati.clienti.push_back(ClienteDaRecordset(rs));
    return true;
}

// A key that reads as a number, in the user's locale or with a point; the
// words "nan" and "inf" that the number readers also accept are identifiers.
bool numerico(const QString& testo) { return ValoreNumerico(testo).has_value(); }

}  // namespace

Lettura<ClientiTrovati> TrovaClientiAcronimo(const QString& inizio) {
    ClientiTrovati trovati;
    std::unique_ptr<vk::db::Recordset> rs;
    try {
        rs = stato::archivi.DbAnagrafica.openTable(QStringLiteral("Clienti"));
        QString prefisso = inizio.trimmed();
        const int larghezza = rs->fieldSize(QStringLiteral("CliAcronimo"));
        // A text longer than the column could never be the beginning of an acronym, so it is cut
        // to the column's width: with a width of 8, ten typed characters count as their first
        // eight. A width that is not positive cuts nothing.
        if (larghezza > 0 && prefisso.size() > larghezza) prefisso.truncate(larghezza);
        rs->setIndex(QStringLiteral("Acronimo"));
        // The seek lands on the first acronym not below the prefix, and the walk ends at the first
        // row that does not begin with it, relying on the index to keep matching rows together.
        // With an empty prefix every acronym passes, so the walk goes on to the limit or the end
        // of the table.
        rs->seek(QStringLiteral(">="), {prefisso});
        if (!rs->noMatch()) {
            while (!rs->eof()) {
                if (!rs->field(QStringLiteral("CliAcronimo")).toString().startsWith(prefisso)) break;
                if (!aggiungiCliente(*rs, trovati)) break;
                rs->moveNext();
            }
        }
        rs->close();
    } catch (const vk::db::DbError& e) {
        // The rows already collected are dropped, so a partial list cannot pass for a complete
        // answer.
        return Lettura<ClientiTrovati>::NonRiuscita(erroreAnagrafica(QStringLiteral("CLIENTI NON LETTI"), e));
    }
    return Lettura<ClientiTrovati>::Trovata(std::move(trovati));
}

Lettura<ClientiTrovati> TrovaClientiPivaCf(const QString& identificativo) {
    QString chiave = identificativo.trimmed();
    const qsizetype blank = chiave.indexOf(QLatin1Char(' '));
    // Only the first word is searched: "123 456" becomes "123". The trim comes first, or a leading
    // blank would leave an empty key.
    if (blank >= 0) chiave.truncate(blank);

    QString sql = QStringLiteral("SELECT * FROM Clienti WHERE ");
    // Each branch below adds as many values as it adds question marks, in the same order.
    QVariantList parametri;
    if (numerico(chiave)) {
        // Eleven characters are taken as a whole VAT number and compared for equality; a numeric
        // key of another length matches as a beginning.
        if (chiave.size() == 11) {
            sql += QStringLiteral("CliPartitaIva = ?");
            parametri << chiave;
        } else {
            // A prefix match, the key's own "%" and "_" taken literally.
            sql += QStringLiteral("CliPartitaIva LIKE ? ESCAPE '\\'");
            parametri << ModelloInizia(chiave);
        }
        sql += QStringLiteral(" ORDER BY CliPartitaIva");
    } else {
        if (chiave.size() >= 16) {
            sql += QStringLiteral("CliCodiceFiscale = ?");
            parametri << chiave;
        } else {
            // A shorter key becomes a range: "ABC" searches from "ABC " to "ABCzzz", which takes
            // in "ABCDEF". From 16 characters on, the key is compared whole.
            sql += QStringLiteral("CliCodiceFiscale BETWEEN ? AND ?");
            parametri << chiave + QLatin1Char(' ') << chiave + QStringLiteral("zzz");
        }
        sql += QStringLiteral(" ORDER BY CliCodiceFiscale");
    }

    ClientiTrovati trovati;
    try {
        auto rs = stato::archivi.DbAnagrafica.openSnapshot(sql, parametri);
        while (!rs->eof()) {
            if (!aggiungiCliente(*rs, trovati)) break;
            rs->moveNext();
        }
        rs->close();
    } catch (const vk::db::DbError& e) {
        return Lettura<ClientiTrovati>::NonRiuscita(erroreAnagrafica(QStringLiteral("CLIENTI NON LETTI"), e));
    }
    return Lettura<ClientiTrovati>::Trovata(std::move(trovati));
}

FilialeLetta DescrizioneFiliale(const QString& filiale) {
    FilialeLetta letta;
    // A blank branch is answered without opening the table, with neither description nor error.
    if (filiale.trimmed().isEmpty()) return letta;
    try {
        auto rs = stato::archivi.DbAnagrafica.openTable(QStringLiteral("TabellaFiliale"));
        rs->setIndex(QStringLiteral("PrimaryKey"));
        rs->seek(QStringLiteral("="), {filiale});
        if (!rs->noMatch()) letta.descrizione = rs->field(QStringLiteral("FilDescrizione")).toString().trimmed();
        rs->close();
    } catch (const vk::db::DbError& e) {
        letta.errore = erroreLettura("ERRORE IN APERTURA TABELLA FILIALI", e);
    }
    return letta;
}

QString RigaLocalita(const TipoClienteCorrente& c) {
    QString luogo = c.CliCap.vuoto() ? QString() : c.CliCap.trimmed() + QLatin1Char(' ');
    // With a five-character postcode and 26 characters of place, the province follows 5 + 1 + 26 +
    // 1 = 33 characters; without a postcode it follows 27.
    if (!c.CliProvincia.vuoto())
        luogo += c.CliLocalita.testo().left(26) + QLatin1Char(' ') + c.CliProvincia.trimmed();
    else
        luogo += c.CliLocalita.testo();
    return luogo;
}

QString IdentificativoCliente(const TipoClienteCorrente& c) {
    return c.CliPartitaIva.vuoto() ? QString(c.CliCodiceFiscale) : QString(c.CliPartitaIva);
}

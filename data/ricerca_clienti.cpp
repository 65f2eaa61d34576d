#include "data/ricerca_clienti.h"

#include "common/null_values.h"
#include "common/number_format.h"
#include "data/estrazioni_ricerca.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <memory>

void CopiaCliente(const vk::db::Recordset& rs) {
    auto& c = stato::esiti.ClienteCorrente;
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
    if (c.CliCodiceFiscale.vuoto()) c.CliCodiceFiscale = c.CliPartitaIva.trimmed();
}

void AzzeraCliente() { stato::esiti.ClienteCorrente = TipoClienteCorrente{}; }

void LeggiClienteCodice(int32_t codice) {
    AzzeraCliente();
    if (codice == 0) return;
    try {
        auto rs = stato::archivi.DbAnagrafica.openTable(QStringLiteral("Clienti"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {codice});
        if (!rs->noMatch()) CopiaCliente(*rs);
        rs->close();
    } catch (const vk::db::DbError&) {
        AzzeraCliente();
        vk::MsgBox(QStringLiteral("ERRORE IN APERTURA ANAGRAFICA"), vk::vbOKOnly);
    }
}

namespace {

// Counts one more client of a search: beyond the limit the long-list box and
// the walk stops; otherwise the client is loaded and listed.
bool aggiungiCliente(const vk::db::Recordset& rs, int& conta) {
    ++conta;
    if (conta > kMassimoClienti) {
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(QStringLiteral("OLTRE %1 CLIENTI").arg(kMassimoClienti), vk::vbOKOnly,
                                         QStringLiteral("ELENCO LUNGO")));
        return false;
    }
    CopiaCliente(rs);
    stato::esiti.ElencoClienti[size_t(conta - 1)] = stato::esiti.ClienteCorrente.CliCodice;
    return true;
}

bool concludiRicerca(int conta) {
    if (conta <= 0) return true;
    if (conta > 1 && stato::schermi.MostraElencoClienti) {
        stato::esiti.RicercaInCorso = 9;
        stato::schermi.MostraElencoClienti();
        stato::esiti.RicercaInCorso = 0;
    }
    return false;
}

// A key that reads as a number, in the user's locale or with a point; the
// words "nan" and "inf" that the number readers also accept are identifiers.
bool numerico(const QString& testo) { return ValoreNumerico(testo).has_value(); }

}  // namespace

bool CercaClienteAcronimo(const QString& inizio) {
    AzzeraCliente();
    stato::esiti.ElencoClienti.fill(0);
    int conta = 0;
    std::unique_ptr<vk::db::Recordset> rs;
    try {
        rs = stato::archivi.DbAnagrafica.openTable(QStringLiteral("Clienti"));
        QString prefisso = inizio.trimmed();
        const int larghezza = rs->fieldSize(QStringLiteral("CliAcronimo"));
        if (larghezza > 0 && prefisso.size() > larghezza) prefisso.truncate(larghezza);
        rs->setIndex(QStringLiteral("Acronimo"));
        rs->seek(QStringLiteral(">="), {prefisso});
        if (!rs->noMatch()) {
            while (!rs->eof()) {
                if (!rs->field(QStringLiteral("CliAcronimo")).toString().startsWith(prefisso)) break;
                if (!aggiungiCliente(*rs, conta)) break;
                rs->moveNext();
            }
        }
        rs->close();
    } catch (const vk::db::DbError&) {
        // A table that cannot be read finds nobody.
    }
    return concludiRicerca(conta);
}

bool CercaClientePivaCf(const QString& identificativo) {
    AzzeraCliente();
    QString chiave = identificativo.trimmed();
    const qsizetype blank = chiave.indexOf(QLatin1Char(' '));
    if (blank >= 0) chiave.truncate(blank);

    QString sql = QStringLiteral("SELECT * FROM Clienti WHERE ");
    QVariantList parametri;
    if (numerico(chiave)) {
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
            sql += QStringLiteral("CliCodiceFiscale BETWEEN ? AND ?");
            parametri << chiave + QLatin1Char(' ') << chiave + QStringLiteral("zzz");
        }
        sql += QStringLiteral(" ORDER BY CliCodiceFiscale");
    }

    stato::esiti.ElencoClienti.fill(0);
    int conta = 0;
    try {
        auto rs = stato::archivi.DbAnagrafica.openSnapshot(sql, parametri);
        while (!rs->eof()) {
            if (!aggiungiCliente(*rs, conta)) break;
            rs->moveNext();
        }
        rs->close();
    } catch (const vk::db::DbError&) {
        if (conta == 0) return true;
    }
    return concludiRicerca(conta);
}

QString DescrizioneFiliale(const QString& filiale) {
    if (filiale.trimmed().isEmpty()) return QString();
    QString descrizione;
    try {
        auto rs = stato::archivi.DbAnagrafica.openTable(QStringLiteral("TabellaFiliale"));
        rs->setIndex(QStringLiteral("PrimaryKey"));
        rs->seek(QStringLiteral("="), {filiale});
        if (!rs->noMatch()) descrizione = rs->field(QStringLiteral("FilDescrizione")).toString().trimmed();
        rs->close();
    } catch (const vk::db::DbError&) {
        vk::MsgBox(QStringLiteral("ERRORE IN APERTURA TABELLA FILIALI"), vk::vbOKOnly);
    }
    return descrizione;
}

QString RigaLocalita(const TipoClienteCorrente& c) {
    QString luogo = c.CliCap.vuoto() ? QString() : c.CliCap.trimmed() + QLatin1Char(' ');
    if (!c.CliProvincia.vuoto())
        luogo += c.CliLocalita.testo().left(26) + QLatin1Char(' ') + c.CliProvincia.trimmed();
    else
        luogo += c.CliLocalita.testo();
    return luogo;
}

QString IdentificativoCliente(const TipoClienteCorrente& c) {
    return c.CliPartitaIva.vuoto() ? QString(c.CliCodiceFiscale) : QString(c.CliPartitaIva);
}

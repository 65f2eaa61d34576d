#include "data/ricerca_tabelle.h"
#include "data/stato_dati.h"

#include "common/fixed_width.h"
#include "common/null_values.h"
#include "data/consulta_preparata.h"
#include "data/schema/schema.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <QStringList>

namespace {

// The columns of a RESE row that a delivery term fills: the place state,
// then each pattern name for the three place states.
const QStringList& colonneResa() {
    static const QStringList colonne = [] {
        QStringList c{QStringLiteral("STATO")};
        for (const char* nome : {"NOLI", "RIQ12", "RIQ46", "DAZIO", "IVA"})
            for (int i = 1; i <= 3; ++i) c << QLatin1String(nome) + QString::number(i);
        return c;
    }();
    return colonne;
}

// The delivery term's place state and patterns from its RESE row, each
// column read by its place in colonneResa() through `campo`.
template <class Campo>
RigaResa resaDaRiga(const Campo& campo) {
    RigaResa r;
    r.STATO = NullStringa(campo(0));
    for (int i = 0; i < 3; ++i) {
        r.NOLI[i] = NullStringa(campo(1 + i));
        r.RIQ12[i] = NullStringa(campo(4 + i));
        r.RIQ46[i] = NullStringa(campo(7 + i));
        r.DAZIO[i] = NullStringa(campo(10 + i));
        r.IVA[i] = NullStringa(campo(13 + i));
    }
    return r;
}

}  // namespace

std::optional<RigaResa> LeggiResa(const QString& codice, ErroreDati& errore) {
    errore = {};
    const QString chiave = TogliSpaziDestra(codice);
    if (chiave.isEmpty()) return std::nullopt;
    std::optional<RigaResa> resa;
    try {
        // One prepared query, not the shared look-up recordset: the
        // liquidation reads the term at every field the operator leaves.
        static const QString sql = QStringLiteral("SELECT ") + colonneResa().join(QStringLiteral(", ")) +
                                   QStringLiteral(" FROM RESE WHERE CODICE = ? LIMIT 1");
        ConsultaPreparata(sql, {chiave}, [&resa](const vk::db::Statement& st) {
            resa = resaDaRiga([&st](int colonna) { return st.value(colonna); });
        });
    } catch (const vk::db::DbError& e) {
        resa.reset();
        errore = ErroreLetturaTabella(QStringLiteral("RESE"), e);
    }
    return resa;
}

ErroreDati ApriTabellaCorrente(const QString& tabella) {
    // The screens read the name of the table last looked up.
    stato::ricerca.TabellaCorrente = tabella;
    // A recordset left open by another look-up reads another table: it would
    // answer for the wrong one.
    if (stato::archivi.ModoTabellaCorrente != 0 &&
        (stato::archivi.ModoTabellaCorrente != 1 || !stato::archivi.RsTabellaCorrente ||
         stato::archivi.RsTabellaCorrente->tableName().compare(tabella, Qt::CaseInsensitive) != 0))
        ChiudiTabDoganale();
    return ApriTabDoganale(1, tabella);
}

CodiceVerificato VerificaCodiceTabella(const QString& tabella, const QString& codice, bool obbligatorio,
                                       ErroreDati& errore) {
    errore = {};
    const int16_t campo = stato::messaggi.CampoErrato;
    ChiudiTabDoganale();
    CodiceVerificato esito;
    if (codice.trimmed().isEmpty()) {
        esito.rifiutato = obbligatorio;
    } else {
        esito.trovato = CercaInTabella(tabella, codice, errore);
        ChiudiTabDoganale();
        esito.rifiutato = !esito.trovato || esito.trovato->codice.isEmpty();
        if (esito.rifiutato) esito.trovato.reset();
    }
    stato::messaggi.CampoErrato = campo;
    return esito;
}

bool CodiceRifiutato(const QString& tabella, const QString& codice, bool obbligatorio, ErroreDati& errore) {
    return VerificaCodiceTabella(tabella, codice, obbligatorio, errore).rifiutato;
}

std::optional<EsitoTabella> CercaInTabella(const QString& tabella, const QString& codice, ErroreDati& errore) {
    errore = ApriTabellaCorrente(tabella);
    if (stato::archivi.ModoTabellaCorrente != 1) return std::nullopt;
    try {
        vk::db::Recordset& rs = *stato::archivi.RsTabellaCorrente;
        rs.setIndex(QStringLiteral("primaria"));
        rs.seek(QStringLiteral("="), {codice});
        if (rs.noMatch()) return std::nullopt;
        EsitoTabella e;
        e.codice = rs.field(QStringLiteral("CODICE")).toString();
        e.descrizione = rs.field(QStringLiteral("Descrizione")).toString();

        if (tabella == QLatin1String("RESE")) {
            e.resa = resaDaRiga([&rs](int colonna) { return rs.field(colonneResa().at(colonna)); });
        } else if (tabella == QLatin1String("TRIBUTI")) {
            e.tributo.tipo = NullStringa(rs.field(QStringLiteral("tipo")));
            e.tributo.Segno = NullStringa(rs.field(QStringLiteral("Segno")));
            for (int i = 0; i < 5; ++i) e.tributo.MkBase[i] = NullStringa(rs.field(QStringLiteral("MkBase") + QString::number(i)));
        } else if (tabella == QLatin1String("DICHIARAZIONI")) {
            e.tipo = rs.field(QStringLiteral("tipo")).toString();
        } else if (tabella == QLatin1String("PREFERENZE")) {
            e.dicitura = NullStringa(rs.field(QStringLiteral("Dicitura")));
        }
        return e;
    } catch (const vk::db::DbError& e) {
        // The table opened earlier in the session without touching the file,
        // and its read met another program's lock: no answer about the code,
        // and the recordset is opened afresh when asked again.
        ChiudiTabDoganale();
        errore = ErroreLetturaTabella(tabella, e);
        return std::nullopt;
    }
}

namespace {

UfficioUscita ufficio(const vk::db::Recordset& rs) {
    return {rs.field(QStringLiteral("CODICE")).toString(), rs.field(QStringLiteral("Descrizione")).toString(),
            rs.field(QStringLiteral("MEZZI")).toString()};
}

}  // namespace

UfficiUscita CercaUfficioUscita(const QString& inizio, ErroreDati& errore) {
    UfficiUscita uffici;
    errore = ApriTabellaCorrente(QStringLiteral("UFFICIUSCITA"));
    if (stato::archivi.ModoTabellaCorrente != 1) return uffici;
    vk::db::Recordset& rs = *stato::archivi.RsTabellaCorrente;
    const QString prefisso = inizio.trimmed();
    try {
        rs.setIndex(QStringLiteral("primaria"));
        rs.seek(QStringLiteral(">="), {inizio});
        if (!rs.noMatch()) {
            while (!rs.eof()) {
                if (!rs.field(QStringLiteral("CODICE")).toString().startsWith(prefisso)) break;
                if (++uffici.trovati > 1) break;
                uffici.primo = ufficio(rs);
                rs.moveNext();
            }
        }
    } catch (const vk::db::DbError& e) {
        // A walk without a current row simply ends; a read that failed is
        // no answer about the offices.
        if (e.number() != vk::db::errNoCurrentRecord) {
            ChiudiTabDoganale();
            errore = ErroreLetturaTabella(QStringLiteral("UFFICIUSCITA"), e);
            return {};
        }
    }
    return uffici;
}

std::optional<UfficioUscita> LeggiUfficioUscita(const QString& codice, ErroreDati& errore) {
    errore = ApriTabellaCorrente(QStringLiteral("UFFICIUSCITA"));
    if (stato::archivi.ModoTabellaCorrente != 1) return std::nullopt;
    std::optional<UfficioUscita> trovato;
    try {
        vk::db::Recordset& rs = *stato::archivi.RsTabellaCorrente;
        rs.setIndex(QStringLiteral("primaria"));
        rs.seek(QStringLiteral("="), {codice});
        if (!rs.noMatch()) trovato = ufficio(rs);
    } catch (const vk::db::DbError& e) {
        if (e.number() != vk::db::errNoCurrentRecord) errore = ErroreLetturaTabella(QStringLiteral("UFFICIUSCITA"), e);
        trovato.reset();
    }
    ChiudiTabDoganale();
    return trovato;
}

namespace {
QString quotato(const QString& nome) { return QLatin1Char('"') + QString(nome).replace('"', "\"\"") + QLatin1Char('"'); }
}  // namespace

std::vector<RigaCodice> ElencoCodici(const vk::db::Database& db, const QString& tabella, bool perDescrizione,
                                     const QString& inizio) {
    // The name travels in a variable: only the schema's tables are read.
    if (!schema::archivioDi(tabella)) throw vk::db::unknownTable(tabella);
    const QString chiave = perDescrizione ? QStringLiteral("Descrizione") : QStringLiteral("CODICE");
    // The bounds are values, never query text: whatever the operator typed is matched literally.
    const QString sql = QStringLiteral("SELECT CODICE, Descrizione FROM %1.%2 WHERE %3 BETWEEN ? AND ?")
                            .arg(quotato(db.schemaName()), quotato(tabella), chiave);
    std::vector<RigaCodice> righe;
    ConsultaPreparata(sql, {inizio, inizio + QStringLiteral("zzz")}, [&righe](const vk::db::Statement& st) {
        const QVariant codice = st.value(0), descrizione = st.value(1);
        righe.push_back({codice.isNull() ? QString() : codice.toString(), descrizione.isNull() ? QString() : descrizione.toString()});
    });
    return righe;
}

std::unique_ptr<vk::db::Recordset> ApriElencoLocalita(const QString& inizio) {
    // The typed text is a value of the query, matched literally.
    return stato::archivi.DbTabelle.openSnapshot(QStringLiteral("SELECT * FROM LOCALITA WHERE LocLocalita BETWEEN ? AND ?"),
                                                 {inizio, inizio + QStringLiteral("zzz")});
}

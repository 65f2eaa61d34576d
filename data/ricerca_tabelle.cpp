#include "data/ricerca_tabelle.h"
#include "data/stato_dati.h"

#include "common/fixed_width.h"
#include "common/null_values.h"
#include "data/consulta_preparata.h"
#include "data/rec_testata.h"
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
void resaDaRiga(const Campo& campo) {
    auto& r = stato::esiti.RecResa;
    r.STATO = NullStringa(campo(0));
    for (int i = 0; i < 3; ++i) {
        r.NOLI[i] = NullStringa(campo(1 + i));
        r.RIQ12[i] = NullStringa(campo(4 + i));
        r.RIQ46[i] = NullStringa(campo(7 + i));
        r.DAZIO[i] = NullStringa(campo(10 + i));
        r.IVA[i] = NullStringa(campo(13 + i));
    }
}

}  // namespace

bool LeggiResa(const QString& codice) {
    stato::esiti.RecResa.STATO.clear();
    for (int i = 0; i < 3; ++i) {
        stato::esiti.RecResa.NOLI[i].azzera();
        stato::esiti.RecResa.RIQ12[i].azzera();
        stato::esiti.RecResa.RIQ46[i].azzera();
        stato::esiti.RecResa.DAZIO[i].azzera();
        stato::esiti.RecResa.IVA[i].azzera();
    }
    const QString chiave = TogliSpaziDestra(codice);
    if (chiave.isEmpty()) return false;
    bool trovata = false;
    try {
        // One prepared query, not the shared look-up recordset: the
        // liquidation reads the term at every field the operator leaves.
        static const QString sql = QStringLiteral("SELECT ") + colonneResa().join(QStringLiteral(", ")) +
                                   QStringLiteral(" FROM RESE WHERE CODICE = ? LIMIT 1");
        ConsultaPreparata(sql, {chiave}, [&trovata](const vk::db::Statement& st) {
            trovata = true;
            resaDaRiga([&st](int colonna) { return st.value(colonna); });
        });
    } catch (const vk::db::DbError&) {
    }
    return trovata;
}

ErroreDati ApriTabellaCorrente(const QString& tabella) {
    stato::ricerca.TabellaCorrente = tabella;
    // A recordset left open by another look-up reads another table: it would
    // answer for the wrong one.
    if (stato::archivi.ModoTabellaCorrente != 0 &&
        (stato::archivi.ModoTabellaCorrente != 1 || !stato::archivi.RsTabellaCorrente ||
         stato::archivi.RsTabellaCorrente->tableName().compare(tabella, Qt::CaseInsensitive) != 0))
        ChiudiTabDoganale();
    return ApriTabDoganale(1);
}

bool VerificaCodiceTabella(uint8_t obbligatorio, ErroreDati& errore) {
    const int16_t campo = stato::messaggi.CampoErrato;
    ChiudiTabDoganale();
    stato::esiti.EsitoRicerca.CodiceTrovato.clear();
    stato::esiti.EsitoRicerca.DescrizioneTrovata.clear();
    bool rifiutato;
    if (stato::ricerca.CodiceRicerca.trimmed().isEmpty()) {
        rifiutato = obbligatorio != 0;
    } else {
        CercaInTabella(stato::ricerca.CodiceRicerca, errore);
        ChiudiTabDoganale();
        rifiutato = stato::esiti.EsitoRicerca.CodiceTrovato.isEmpty();
    }
    stato::messaggi.CampoErrato = campo;
    return rifiutato;
}

void CercaInTabella(const QString& codice, ErroreDati& errore) {
    stato::esiti.EsitoRicerca.CodiceTrovato.clear();
    stato::esiti.EsitoRicerca.DescrizioneTrovata.clear();
    stato::esiti.EsitoRicerca.DicituraTrovata.clear();
    errore = ApriTabellaCorrente(stato::ricerca.TabellaCorrente);
    if (stato::archivi.ModoTabellaCorrente != 1) return;
    vk::db::Recordset& rs = *stato::archivi.RsTabellaCorrente;
    rs.setIndex(QStringLiteral("primaria"));
    rs.seek(QStringLiteral("="), {codice});
    if (rs.noMatch()) return;
    stato::esiti.EsitoRicerca.CodiceTrovato = rs.field(QStringLiteral("CODICE")).toString();
    stato::esiti.EsitoRicerca.DescrizioneTrovata = rs.field(QStringLiteral("Descrizione")).toString();

    if (stato::ricerca.TabellaCorrente == QLatin1String("RESE")) {
        resaDaRiga([&rs](int colonna) { return rs.field(colonneResa().at(colonna)); });
    } else if (stato::ricerca.TabellaCorrente == QLatin1String("TRIBUTI")) {
        stato::esiti.RecTributo.tipo = NullStringa(rs.field(QStringLiteral("tipo")));
        stato::esiti.RecTributo.Segno = NullStringa(rs.field(QStringLiteral("Segno")));
        for (int i = 0; i < 5; ++i) stato::esiti.RecTributo.MkBase[i] = NullStringa(rs.field(QStringLiteral("MkBase") + QString::number(i)));
    } else if (stato::ricerca.TabellaCorrente == QLatin1String("DICHIARAZIONI")) {
        stato::esiti.EsitoRicerca.TipoTrovato = rs.field(QStringLiteral("tipo")).toString();
    } else if (stato::ricerca.TabellaCorrente == QLatin1String("PREFERENZE")) {
        stato::esiti.EsitoRicerca.DicituraTrovata = NullStringa(rs.field(QStringLiteral("Dicitura")));
    }
}

namespace {

// The office found goes into box 29 unless it is already there.
void scriviRiquadro29() {
    if (stato::esiti.EsitoRicerca.CodiceTrovato != stato::modello.RecTestata.BolRiq29C) {
        stato::modello.RecTestata.BolRiq29C = stato::esiti.EsitoRicerca.CodiceTrovato;
        stato::modello.RecTestata.Bol29UfficioUscita = stato::esiti.EsitoRicerca.DescrizioneTrovata;
    }
}

void copiaUfficio(const vk::db::Recordset& rs) {
    stato::esiti.EsitoRicerca.CodiceTrovato = rs.field(QStringLiteral("CODICE")).toString();
    stato::esiti.EsitoRicerca.DescrizioneTrovata = rs.field(QStringLiteral("Descrizione")).toString();
    stato::modello.RecTestata.MezziUfficioUscita = rs.field(QStringLiteral("MEZZI")).toString();
}

}  // namespace

void CercaUfficioUscita(const QString& inizio, ErroreDati& errore) {
    stato::esiti.EsitoRicerca.CodiceTrovato.clear();
    stato::esiti.EsitoRicerca.DescrizioneTrovata.clear();
    stato::modello.RecTestata.MezziUfficioUscita.azzera();
    stato::esiti.UfficiTrovati = 0;
    errore = ApriTabellaCorrente(QStringLiteral("UFFICIUSCITA"));
    if (stato::archivi.ModoTabellaCorrente != 1) return;
    vk::db::Recordset& rs = *stato::archivi.RsTabellaCorrente;
    const QString prefisso = inizio.trimmed();
    try {
        rs.setIndex(QStringLiteral("primaria"));
        rs.seek(QStringLiteral(">="), {inizio});
        if (!rs.noMatch()) {
            while (!rs.eof()) {
                if (!rs.field(QStringLiteral("CODICE")).toString().startsWith(prefisso)) break;
                if (++stato::esiti.UfficiTrovati > 1) break;
                copiaUfficio(rs);
                rs.moveNext();
            }
        }
    } catch (const vk::db::DbError&) {
        // A walk without a current row simply ends.
    }
    if (stato::esiti.UfficiTrovati > 2) stato::esiti.UfficiTrovati = 2;
    if (stato::esiti.UfficiTrovati == 1)
        scriviRiquadro29();
    else
        stato::esiti.EsitoRicerca.CodiceTrovato.clear();
}

void LeggiUfficioUscita(const QString& codice, ErroreDati& errore) {
    stato::esiti.EsitoRicerca.CodiceTrovato.clear();
    stato::esiti.EsitoRicerca.DescrizioneTrovata.clear();
    stato::modello.RecTestata.MezziUfficioUscita.azzera();
    errore = ApriTabellaCorrente(QStringLiteral("UFFICIUSCITA"));
    if (stato::archivi.ModoTabellaCorrente != 1) return;
    try {
        vk::db::Recordset& rs = *stato::archivi.RsTabellaCorrente;
        rs.setIndex(QStringLiteral("primaria"));
        rs.seek(QStringLiteral("="), {codice});
        if (!rs.noMatch()) {
            copiaUfficio(rs);
            scriviRiquadro29();
        }
    } catch (const vk::db::DbError&) {
    }
    ChiudiTabDoganale();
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

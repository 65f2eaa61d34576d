#include "data/ricerca_tabelle.h"

#include "common/fixed_width.h"
#include "common/globali.h"
#include "common/null_values.h"
#include "data/consulta_preparata.h"
#include "data/rec_testata.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <QStringList>
#include <functional>

namespace {

// The delivery term's place state and patterns from its RESE row, each
// column read by name through `campo`.
void resaDaRiga(const std::function<QVariant(const QString&)>& campo) {
    RecResa.STATO = NullStringa(campo(QStringLiteral("STATO")));
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        RecResa.NOLI[i] = NullStringa(campo(QStringLiteral("NOLI") + n));
        RecResa.RIQ12[i] = NullStringa(campo(QStringLiteral("RIQ12") + n));
        RecResa.RIQ46[i] = NullStringa(campo(QStringLiteral("RIQ46") + n));
        RecResa.DAZIO[i] = NullStringa(campo(QStringLiteral("DAZIO") + n));
        RecResa.IVA[i] = NullStringa(campo(QStringLiteral("IVA") + n));
    }
}

}  // namespace

bool LeggiResa(const QString& codice) {
    RecResa.STATO.clear();
    for (int i = 0; i < 3; ++i) {
        RecResa.NOLI[i].azzera();
        RecResa.RIQ12[i].azzera();
        RecResa.RIQ46[i].azzera();
        RecResa.DAZIO[i].azzera();
        RecResa.IVA[i].azzera();
    }
    const QString chiave = TogliSpaziDestra(codice);
    if (chiave.isEmpty()) return false;
    bool trovata = false;
    try {
        // One prepared query, not the shared look-up recordset: the
        // liquidation reads the term at every field the operator leaves.
        static const QStringList colonne = [] {
            QStringList c{QStringLiteral("STATO")};
            for (const char* nome : {"NOLI", "RIQ12", "RIQ46", "DAZIO", "IVA"})
                for (int i = 1; i <= 3; ++i) c << QLatin1String(nome) + QString::number(i);
            return c;
        }();
        ConsultaPreparata(QStringLiteral("SELECT ") + colonne.join(QStringLiteral(", ")) +
                              QStringLiteral(" FROM RESE WHERE CODICE = ? LIMIT 1"),
                          {chiave}, [&trovata](const vk::db::Statement& st) {
                              trovata = true;
                              resaDaRiga([&st](const QString& nome) { return st.value(int(colonne.indexOf(nome))); });
                          });
    } catch (const vk::db::DbError&) {
    }
    return trovata;
}

void ApriTabellaCorrente(const QString& tabella) {
    TabellaCorrente = tabella;
    // A recordset left open by another look-up reads another table: it would
    // answer for the wrong one.
    if (ModoTabellaCorrente != 0 &&
        (ModoTabellaCorrente != 1 || !RsTabellaCorrente ||
         RsTabellaCorrente->tableName().compare(tabella, Qt::CaseInsensitive) != 0))
        ChiudiTabDoganale();
    ApriTabDoganale(1);
}

bool VerificaCodiceTabella(uint8_t obbligatorio) {
    const int16_t campo = CampoErrato;
    ChiudiTabDoganale();
    EsitoRicerca.CodiceTrovato.clear();
    EsitoRicerca.DescrizioneTrovata.clear();
    bool rifiutato;
    if (CodiceRicerca.trimmed().isEmpty()) {
        rifiutato = obbligatorio != 0;
    } else {
        CercaInTabella(CodiceRicerca);
        ChiudiTabDoganale();
        rifiutato = EsitoRicerca.CodiceTrovato.isEmpty();
    }
    CampoErrato = campo;
    return rifiutato;
}

void CercaInTabella(const QString& codice) {
    EsitoRicerca.CodiceTrovato.clear();
    EsitoRicerca.DescrizioneTrovata.clear();
    ApriTabellaCorrente(TabellaCorrente);
    if (ModoTabellaCorrente != 1) return;
    vk::db::Recordset& rs = *RsTabellaCorrente;
    rs.setIndex(QStringLiteral("primaria"));
    rs.seek(QStringLiteral("="), {codice});
    if (rs.noMatch()) return;
    EsitoRicerca.CodiceTrovato = rs.field(QStringLiteral("CODICE")).toString();
    EsitoRicerca.DescrizioneTrovata = rs.field(QStringLiteral("Descrizione")).toString();

    if (TabellaCorrente == QLatin1String("RESE")) {
        resaDaRiga([&rs](const QString& nome) { return rs.field(nome); });
    } else if (TabellaCorrente == QLatin1String("TRIBUTI")) {
        RecTributo.tipo = NullStringa(rs.field(QStringLiteral("tipo")));
        RecTributo.Segno = NullStringa(rs.field(QStringLiteral("Segno")));
        for (int i = 0; i < 5; ++i) RecTributo.MkBase[i] = NullStringa(rs.field(QStringLiteral("MkBase") + QString::number(i)));
    } else if (TabellaCorrente == QLatin1String("DICHIARAZIONI")) {
        EsitoRicerca.TipoTrovato = rs.field(QStringLiteral("tipo")).toString();
    }
}

namespace {

// The office found goes into box 29 unless it is already there.
void scriviRiquadro29() {
    if (EsitoRicerca.CodiceTrovato != RecTestata.BolRiq29C) {
        RecTestata.BolRiq29C = EsitoRicerca.CodiceTrovato;
        RecTestata.Bol29UfficioUscita = EsitoRicerca.DescrizioneTrovata;
    }
}

void copiaUfficio(const vk::db::Recordset& rs) {
    EsitoRicerca.CodiceTrovato = rs.field(QStringLiteral("CODICE")).toString();
    EsitoRicerca.DescrizioneTrovata = rs.field(QStringLiteral("Descrizione")).toString();
    RecTestata.MezziUfficioUscita = rs.field(QStringLiteral("MEZZI")).toString();
}

}  // namespace

void CercaUfficioUscita(const QString& inizio) {
    EsitoRicerca.CodiceTrovato.clear();
    EsitoRicerca.DescrizioneTrovata.clear();
    RecTestata.MezziUfficioUscita.azzera();
    UfficiTrovati = 0;
    ApriTabellaCorrente(QStringLiteral("UFFICIUSCITA"));
    if (ModoTabellaCorrente != 1) return;
    vk::db::Recordset& rs = *RsTabellaCorrente;
    const QString prefisso = inizio.trimmed();
    try {
        rs.setIndex(QStringLiteral("primaria"));
        rs.seek(QStringLiteral(">="), {inizio});
        if (!rs.noMatch()) {
            while (!rs.eof()) {
                if (!rs.field(QStringLiteral("CODICE")).toString().startsWith(prefisso)) break;
                if (++UfficiTrovati > 1) break;
                copiaUfficio(rs);
                rs.moveNext();
            }
        }
    } catch (const vk::db::DbError&) {
        // A walk without a current row simply ends.
    }
    if (UfficiTrovati > 2) UfficiTrovati = 2;
    if (UfficiTrovati == 1)
        scriviRiquadro29();
    else
        EsitoRicerca.CodiceTrovato.clear();
}

void LeggiUfficioUscita(const QString& codice) {
    EsitoRicerca.CodiceTrovato.clear();
    EsitoRicerca.DescrizioneTrovata.clear();
    RecTestata.MezziUfficioUscita.azzera();
    ApriTabellaCorrente(QStringLiteral("UFFICIUSCITA"));
    if (ModoTabellaCorrente != 1) return;
    try {
        vk::db::Recordset& rs = *RsTabellaCorrente;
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

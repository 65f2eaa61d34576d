#include "data/ricerca_tabelle.h"

#include "common/null_values.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

void ApriTabellaCorrente(const QString& tabella) {
    stato::ricerca.TabellaCorrente = tabella;
    // A recordset left open by another look-up reads another table: it would
    // answer for the wrong one.
    if (stato::archivi.ModoTabellaCorrente != 0 &&
        (stato::archivi.ModoTabellaCorrente != 1 || !stato::archivi.RsTabellaCorrente ||
         stato::archivi.RsTabellaCorrente->tableName().compare(tabella, Qt::CaseInsensitive) != 0))
        ChiudiTabDoganale();
    ApriTabDoganale(1);
}

bool VerificaCodiceTabella(uint8_t obbligatorio) {
    const int16_t campo = stato::messaggi.CampoErrato;
    ChiudiTabDoganale();
    stato::esiti.EsitoRicerca.CodiceTrovato.clear();
    stato::esiti.EsitoRicerca.DescrizioneTrovata.clear();
    bool rifiutato;
    if (stato::ricerca.CodiceRicerca.trimmed().isEmpty()) {
        rifiutato = obbligatorio != 0;
    } else {
        CercaInTabella(stato::ricerca.CodiceRicerca);
        ChiudiTabDoganale();
        rifiutato = stato::esiti.EsitoRicerca.CodiceTrovato.isEmpty();
    }
    stato::messaggi.CampoErrato = campo;
    return rifiutato;
}

void CercaInTabella(const QString& codice) {
    stato::esiti.EsitoRicerca.CodiceTrovato.clear();
    stato::esiti.EsitoRicerca.DescrizioneTrovata.clear();
    ApriTabellaCorrente(stato::ricerca.TabellaCorrente);
    if (stato::archivi.ModoTabellaCorrente != 1) return;
    vk::db::Recordset& rs = *stato::archivi.RsTabellaCorrente;
    rs.setIndex(QStringLiteral("primaria"));
    rs.seek(QStringLiteral("="), {codice});
    if (rs.noMatch()) return;
    stato::esiti.EsitoRicerca.CodiceTrovato = rs.field(QStringLiteral("CODICE")).toString();
    stato::esiti.EsitoRicerca.DescrizioneTrovata = rs.field(QStringLiteral("Descrizione")).toString();

    if (stato::ricerca.TabellaCorrente == QLatin1String("RESE")) {
        stato::esiti.RecResa.STATO = NullStringa(rs.field(QStringLiteral("STATO")));
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            stato::esiti.RecResa.NOLI[i] = NullStringa(rs.field(QStringLiteral("NOLI") + n));
            stato::esiti.RecResa.RIQ12[i] = NullStringa(rs.field(QStringLiteral("RIQ12") + n));
            stato::esiti.RecResa.RIQ46[i] = NullStringa(rs.field(QStringLiteral("RIQ46") + n));
            stato::esiti.RecResa.DAZIO[i] = NullStringa(rs.field(QStringLiteral("DAZIO") + n));
            stato::esiti.RecResa.IVA[i] = NullStringa(rs.field(QStringLiteral("IVA") + n));
        }
    } else if (stato::ricerca.TabellaCorrente == QLatin1String("TRIBUTI")) {
        stato::esiti.RecTributo.tipo = NullStringa(rs.field(QStringLiteral("tipo")));
        stato::esiti.RecTributo.Segno = NullStringa(rs.field(QStringLiteral("Segno")));
        for (int i = 0; i < 5; ++i) stato::esiti.RecTributo.MkBase[i] = NullStringa(rs.field(QStringLiteral("MkBase") + QString::number(i)));
    } else if (stato::ricerca.TabellaCorrente == QLatin1String("DICHIARAZIONI")) {
        stato::esiti.EsitoRicerca.TipoTrovato = rs.field(QStringLiteral("tipo")).toString();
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

void CercaUfficioUscita(const QString& inizio) {
    stato::esiti.EsitoRicerca.CodiceTrovato.clear();
    stato::esiti.EsitoRicerca.DescrizioneTrovata.clear();
    stato::modello.RecTestata.MezziUfficioUscita.azzera();
    stato::esiti.UfficiTrovati = 0;
    ApriTabellaCorrente(QStringLiteral("UFFICIUSCITA"));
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

void LeggiUfficioUscita(const QString& codice) {
    stato::esiti.EsitoRicerca.CodiceTrovato.clear();
    stato::esiti.EsitoRicerca.DescrizioneTrovata.clear();
    stato::modello.RecTestata.MezziUfficioUscita.azzera();
    ApriTabellaCorrente(QStringLiteral("UFFICIUSCITA"));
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

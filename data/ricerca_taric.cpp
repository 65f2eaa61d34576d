#include "data/ricerca_taric.h"
#include "data/tariffa_doganale.h"
#include "data/stato_dati.h"

#include "common/date_serial.h"
#include "common/fixed_width.h"
#include "common/null_values.h"
#include "data/cambi_doganali.h"
#include "data/consulta_preparata.h"
#include "data/rec_testata.h"
#include "data/ricerca_tabelle.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <QDate>
#include <memory>

void LeggiTaric(const QString& codice) {
    stato::esiti.RecTaric.CODICE.azzera();
    stato::esiti.RecTaric.Descrizione.azzera();
    stato::esiti.RecTaric.DESCRIZIONE2.azzera();
    stato::esiti.RecTaric.DESCRIZIONE3.azzera();
    stato::esiti.RecTaric.SMENZIONIIM.clear();
    stato::esiti.RecTaric.IVA = 0;
    stato::esiti.RecTaric.DAZIO = 0;
    stato::esiti.RecTaric.UNISUPPL.azzera();

    const QString chiave = ChiaveTariffa(codice);
    try {
        // Prepared once: the liquidation reads the tariff at every field left.
        ConsultaPreparata(QStringLiteral("SELECT CODICE, Descrizione, DESCRIZIONE2, DESCRIZIONE3, SMENZIONIIM, UNISUPPL, "
                                         "IVA, DAZIO FROM TARIC WHERE CODICE = ? LIMIT 1"),
                          {chiave}, [](const vk::db::Statement& st) {
                              stato::esiti.RecTaric.CODICE = st.value(0).toString();
                              stato::esiti.RecTaric.Descrizione = NullStringa(st.value(1));
                              stato::esiti.RecTaric.DESCRIZIONE2 = NullStringa(st.value(2));
                              stato::esiti.RecTaric.DESCRIZIONE3 = NullStringa(st.value(3));
                              stato::esiti.RecTaric.SMENZIONIIM = NullStringa(st.value(4));
                              stato::esiti.RecTaric.UNISUPPL = NullStringa(st.value(5));
                              stato::esiti.RecTaric.IVA = NullNumero(st.value(6));
                              stato::esiti.RecTaric.DAZIO = NullNumero(st.value(7));
                          });
    } catch (const vk::db::DbError&) {
        // A missing table or a failed query: the code counts as not found.
    }
}

bool VerificaTaric(const QString& codice) {
    if (codice.trimmed().isEmpty()) return true;
    LeggiTaric(codice);
    return stato::esiti.RecTaric.CODICE.vuoto();
}

namespace {

bool tuttoCifre(const QString& testo) {
    if (testo.isEmpty()) return false;
    for (const QChar c : testo)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

void CercaNazione(QString& testo, int modo) {
    testo = TogliSpaziDestra(testo);
    if (testo == stato::impostazioni.NazioneComunitaria) {
        stato::esiti.RecNazione.CODICE.clear();
        stato::esiti.RecNazione.CodiceISO = stato::impostazioni.NazioneComunitaria;
        stato::esiti.RecNazione.Descrizione = QStringLiteral("EUROPA");
        stato::esiti.RecNazione.ValutaCod = stato::impostazioni.NazioneComunitaria;
        return;
    }
    stato::esiti.RecNazione = TipoRecNazione{};
    if (testo.isEmpty()) return;

    auto rs = stato::archivi.DbTabelle.openTable(QStringLiteral("NAZIONI"));
    QString indice, confronto = QStringLiteral("="), predefinito;
    const bool ccr = testo == QLatin1String("CCR");
    if (modo == 1 && (ccr || tuttoCifre(testo.trimmed()))) {
        testo = ZeriSinistra(testo, 3);
        indice = QStringLiteral("primaria");
        predefinito = testo;
    } else if (modo == 1) {
        indice = QStringLiteral("CodiceISO");
        predefinito = testo;
    } else {
        indice = QStringLiteral("secondaria");
        confronto = QStringLiteral(">=");
    }
    rs->setIndex(indice);
    rs->seek(confronto, {testo});
    bool trovata = !rs->noMatch();
    if (trovata && modo == 2) {
        const QString descrizione = rs->field(QStringLiteral("Descrizione")).toString();
        if (!descrizione.startsWith(testo)) trovata = false;  // exact prefix, letter case included
    }
    if (trovata) {
        stato::esiti.RecNazione.CODICE = rs->field(QStringLiteral("CODICE")).toString();
        if (modo == 2) predefinito = stato::esiti.RecNazione.CODICE;
        stato::esiti.RecNazione.CodiceISO = NullStringa(rs->field(QStringLiteral("CodiceISO")), predefinito);
        stato::esiti.RecNazione.ValutaCod = NullStringa(rs->field(QStringLiteral("ValutaCod")), predefinito);
        stato::esiti.RecNazione.Descrizione = rs->field(QStringLiteral("Descrizione")).toString();
        if (stato::esiti.RecNazione.ValutaCod.trimmed().isEmpty()) stato::esiti.RecNazione.ValutaCod = stato::esiti.RecNazione.CodiceISO;
    }
    rs->close();
    if (ccr) stato::esiti.RecNazione.CodiceISO = QStringLiteral("CCR");
}

double CambioDoganale(QString& moneta, ErroreDati& errore) {
    stato::esiti.RecNazione.ValutaCod.clear();
    if (moneta.trimmed().isEmpty()) return 1;
    CercaNazione(moneta, 1);
    const QString valuta = stato::esiti.RecNazione.ValutaCod.trimmed();
    if (valuta.isEmpty()) return 0;
    if (valuta == stato::impostazioni.NazioneComunitaria) return 1;

    // The model's acceptance date, or today when it has none.
    const double data = stato::modello.DataAccettazioneScelta > 0 ? stato::modello.DataAccettazioneScelta : SerialeDaData(QDate::currentDate());
    for (int passata = 1; passata <= 2; ++passata) {
        errore = ApriTabellaCorrente(QStringLiteral("CAMBIDOGANALI"));
        if (stato::archivi.ModoTabellaCorrente != 1) return 0;
        vk::db::Recordset& rs = *stato::archivi.RsTabellaCorrente;
        rs.setIndex(QStringLiteral("primaria"));
        std::optional<RigaCambio> riga;
        try {
            riga = CambioInVigore(rs, valuta, data);
        } catch (const vk::db::DbError&) {
            riga.reset();
        }
        ChiudiTabDoganale();
        if (riga && riga->CmbCambio > 0) return riga->CmbCambio;
        if (passata == 2) break;
        stato::esiti.DataCambioRichiesto = data;
        if (!stato::schermi.MostraGestioneCambi) break;
        stato::schermi.MostraGestioneCambi(data);
    }
    return 0;
}

double CambioDa(const FonteCambio& fonte, QString& moneta) {
    if (fonte) return fonte(moneta);
    ErroreDati errore;
    return CambioDoganale(moneta, errore);
}

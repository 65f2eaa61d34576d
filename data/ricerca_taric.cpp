#include "data/ricerca_taric.h"

#include "common/date_serial.h"
#include "common/fixed_width.h"
#include "common/globali.h"
#include "common/null_values.h"
#include "data/consulta_preparata.h"
#include "data/rec_testata.h"
#include "data/ricerca_tabelle.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <QDate>
#include <memory>

void LeggiTaric(const QString& codice) {
    RecTaric.CODICE.azzera();
    RecTaric.Descrizione.azzera();
    RecTaric.DESCRIZIONE2.azzera();
    RecTaric.DESCRIZIONE3.azzera();
    RecTaric.SMENZIONIIM.clear();
    RecTaric.IVA = 0;
    RecTaric.DAZIO = 0;
    RecTaric.UNISUPPL.azzera();

    QString chiave = codice.trimmed().left(10);
    if (chiave.size() < 10) chiave += QString(10 - chiave.size(), QLatin1Char('0'));
    try {
        // Prepared once: the liquidation reads the tariff at every field left.
        ConsultaPreparata(QStringLiteral("SELECT CODICE, Descrizione, DESCRIZIONE2, DESCRIZIONE3, SMENZIONIIM, UNISUPPL, "
                                         "IVA, DAZIO FROM TARIC WHERE CODICE = ? LIMIT 1"),
                          {chiave}, [](const vk::db::Statement& st) {
                              RecTaric.CODICE = st.value(0).toString();
                              RecTaric.Descrizione = NullStringa(st.value(1));
                              RecTaric.DESCRIZIONE2 = NullStringa(st.value(2));
                              RecTaric.DESCRIZIONE3 = NullStringa(st.value(3));
                              RecTaric.SMENZIONIIM = NullStringa(st.value(4));
                              RecTaric.UNISUPPL = NullStringa(st.value(5));
                              RecTaric.IVA = NullNumero(st.value(6));
                              RecTaric.DAZIO = NullNumero(st.value(7));
                          });
    } catch (const vk::db::DbError&) {
        // A missing table or a failed query: the code counts as not found.
    }
}

bool VerificaTaric(const QString& codice) {
    if (codice.trimmed().isEmpty()) return true;
    LeggiTaric(codice);
    return RecTaric.CODICE.vuoto();
}

namespace {

// 01/01/1990, the date of the rates list's own rows.
double dataMinima() { return SerialeDaData(QDate(1990, 1, 1)); }

bool tuttoCifre(const QString& testo) {
    if (testo.isEmpty()) return false;
    for (const QChar c : testo)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

void CercaNazione(QString& testo, int modo) {
    testo = TogliSpaziDestra(testo);
    if (testo == NazioneComunitaria) {
        RecNazione.CODICE.clear();
        RecNazione.CodiceISO = NazioneComunitaria;
        RecNazione.Descrizione = QStringLiteral("EUROPA");
        RecNazione.ValutaCod = NazioneComunitaria;
        return;
    }
    RecNazione = TipoRecNazione{};
    if (testo.isEmpty()) return;

    auto rs = DbTabelle.openTable(QStringLiteral("NAZIONI"));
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
        RecNazione.CODICE = rs->field(QStringLiteral("CODICE")).toString();
        if (modo == 2) predefinito = RecNazione.CODICE;
        RecNazione.CodiceISO = NullStringa(rs->field(QStringLiteral("CodiceISO")), predefinito);
        RecNazione.ValutaCod = NullStringa(rs->field(QStringLiteral("ValutaCod")), predefinito);
        RecNazione.Descrizione = rs->field(QStringLiteral("Descrizione")).toString();
        if (RecNazione.ValutaCod.trimmed().isEmpty()) RecNazione.ValutaCod = RecNazione.CodiceISO;
    }
    rs->close();
    if (ccr) RecNazione.CodiceISO = QStringLiteral("CCR");
}

double CambioDoganale(QString& moneta) {
    RecNazione.ValutaCod.clear();
    if (moneta.trimmed().isEmpty()) return 1;
    CercaNazione(moneta, 1);
    const QString valuta = RecNazione.ValutaCod.trimmed();
    if (valuta.isEmpty()) return 0;
    if (valuta == NazioneComunitaria) return 1;

    // The model's acceptance date, or today when it has none.
    const double data = DataAccettazioneScelta > 0 ? DataAccettazioneScelta : SerialeDaData(QDate::currentDate());
    for (int passata = 1; passata <= 2; ++passata) {
        ApriTabellaCorrente(QStringLiteral("CAMBIDOGANALI"));
        if (ModoTabellaCorrente != 1) return 0;
        vk::db::Recordset& rs = *RsTabellaCorrente;
        rs.setIndex(QStringLiteral("primaria"));
        rs.seek(QStringLiteral("<="), {valuta, data});
        // The row dated 01/01/1990 is the currency's place in the rates list,
        // not a rate.
        if (!rs.noMatch() && rs.field(QStringLiteral("CmbCodice")).toString().compare(valuta, Qt::CaseInsensitive) == 0 &&
            NullNumero(rs.field(QStringLiteral("CmbData"))) > dataMinima()) {
            const double cambio = NullNumero(rs.field(QStringLiteral("CmbCambio")));
            if (cambio > 0) {
                ChiudiTabDoganale();
                return cambio;
            }
        }
        ChiudiTabDoganale();
        if (passata == 2) break;
        DataCambioRichiesto = data;
        if (!MostraGestioneCambi) break;
        MostraGestioneCambi(data);
    }
    return 0;
}

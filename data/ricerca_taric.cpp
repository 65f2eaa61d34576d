/*
 * Reads tariff rows, countries and currencies, and finds the customs exchange rate of a currency
 * on a given day. A rate request first resolves the typed text to a country row, by number or ISO
 * code and then by currency code, and then searches the rates with that row's currency code. The
 * text is passed by reference and comes back normalised, so later steps and the caller see the
 * form that was searched. Failed reads travel in `errore`, apart from the empty record or zero
 * rate that means nothing was found.
 */
#include "data/ricerca_taric.h"
#include "data/tariffa_doganale.h"
#include "data/stato_dati.h"

#include "common/fixed_width.h"
#include "common/null_values.h"
#include "data/cambi_doganali.h"
#include "data/consulta_preparata.h"
#include "data/rec_testata.h"
#include "data/ricerca_tabelle.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/statement.h"

#include <memory>

// A failed read and an absent code both come back as nothing here; a caller that must tell them
// apart uses the overload with `errore`.
std::optional<TipoRecTaric> LeggiTaric(const QString& codice) {
    ErroreDati errore;
    return LeggiTaric(codice, errore);
}

std::optional<TipoRecTaric> LeggiTaric(const QString& codice, ErroreDati& errore) {
    errore = {};
    std::optional<TipoRecTaric> letta;
    const QString chiave = ChiaveTariffa(codice);
    try {
        // Prepared once: the liquidation reads the tariff at every field left.
        ConsultaPreparata(QStringLiteral("SELECT CODICE, Descrizione, DESCRIZIONE2, DESCRIZIONE3, SMENZIONIIM, UNISUPPL, "
                                         "IVA, DAZIO FROM TARIC WHERE CODICE = ? LIMIT 1"),
                          {chiave}, [&letta](const vk::db::Statement& st) {
                              // The values are read by position, so these numbers must follow the
                              // order of the SELECT: 0 is CODICE, 5 UNISUPPL, 6 IVA and 7 DAZIO. A
                              // column added in the middle shifts those after it.
                              TipoRecTaric r;
                              r.CODICE = st.value(0).toString();
                              r.Descrizione = NullStringa(st.value(1));
                              r.DESCRIZIONE2 = NullStringa(st.value(2));
                              r.DESCRIZIONE3 = NullStringa(st.value(3));
                              r.SMENZIONIIM = NullStringa(st.value(4));
                              r.UNISUPPL = NullStringa(st.value(5));
                              r.IVA = NullNumero(st.value(6));
                              r.DAZIO = NullNumero(st.value(7));
                              // Set only once the whole row has been read; without a matching row
                              // it stays empty and the code counts as not found.
                              letta = std::move(r);
                          });
    } catch (const vk::db::DbError& e) {
        // The code not read: not found, and no answer about it either.
        errore = ErroreLetturaTabella(QStringLiteral("TARIC"), e);
        return std::nullopt;
    }
    return letta;
}

void RiportaTaric(TipoRecTaric& rec, const std::optional<TipoRecTaric>& letta) {
    // When nothing was read, the members are copied from a newly made record, so the texts and
    // rates of the previous code do not linger in `rec`.
    const TipoRecTaric vuota;
    const TipoRecTaric& r = letta ? *letta : vuota;
    rec.CODICE = r.CODICE;
    rec.Descrizione = r.Descrizione;
    rec.DESCRIZIONE2 = r.DESCRIZIONE2;
    rec.DESCRIZIONE3 = r.DESCRIZIONE3;
    rec.SMENZIONIIM = r.SMENZIONIIM;
    rec.IVA = r.IVA;
    rec.DAZIO = r.DAZIO;
    rec.UNISUPPL = r.UNISUPPL;
}

namespace {

bool tuttoCifre(const QString& testo) {
    // Without this test a blank text would pass the loop and count as a number.
    if (testo.isEmpty()) return false;
    for (const QChar c : testo)
        if (!c.isDigit()) return false;
    return true;
}

// A country row found: a null or blank ISO or currency code gives
// `predefinito`, and a country without a currency code of its own keeps its
// rates under its ISO code.
TipoRecNazione rigaNazione(const vk::db::Recordset& rs, const QString& predefinito) {
    TipoRecNazione nazione;
    nazione.CODICE = rs.field(QStringLiteral("CODICE")).toString();
    nazione.CodiceISO = NullStringa(rs.field(QStringLiteral("CodiceISO")), predefinito);
    nazione.ValutaCod = NullStringa(rs.field(QStringLiteral("ValutaCod")), predefinito);
    nazione.Descrizione = rs.field(QStringLiteral("Descrizione")).toString();
    if (nazione.ValutaCod.trimmed().isEmpty()) nazione.ValutaCod = nazione.CodiceISO;
    return nazione;
}

}  // namespace

// With `modo` 1 the text is a country number or an ISO code; with 2 it is the beginning of a
// description. `testo` is changed for the caller too: right-trimmed, and a number filled with
// zeros to three digits.
TipoRecNazione CercaNazione(QString& testo, int modo, ErroreDati& errore) {
    errore = {};
    testo = TogliSpaziDestra(testo);
    TipoRecNazione nazione;
    // The Community code is answered from the settings in either mode, without opening the table.
    if (testo == stato::impostazioni.NazioneComunitaria) {
        nazione.CodiceISO = stato::impostazioni.NazioneComunitaria;
        nazione.Descrizione = QStringLiteral("EUROPA");
        nazione.ValutaCod = stato::impostazioni.NazioneComunitaria;
        return nazione;
    }
    if (testo.isEmpty()) return nazione;

    QString indice, confronto = QStringLiteral("="), predefinito;
    const bool ccr = testo == QLatin1String("CCR");
    if (modo == 1 && (ccr || tuttoCifre(testo.trimmed()))) {
        // The number is sought in its three-digit form, so "36" becomes "036". That form also
        // stands in for a null ISO or currency code in the row found.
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
    try {
        auto rs = stato::archivi.DbTabelle.openTable(QStringLiteral("NAZIONI"));
        rs->setIndex(indice);
        rs->seek(confronto, {testo});
        bool trovata = !rs->noMatch();
        if (trovata && modo == 2) {
            // The ">=" seek also succeeds on a later name: "GER" may land on "GHANA" when no
            // description begins with it, and such a row must be refused.
            const QString descrizione = rs->field(QStringLiteral("Descrizione")).toString();
            if (!descrizione.startsWith(testo)) trovata = false;  // exact prefix, letter case included
        }
        if (trovata) {
            // The typed text is part of a name here, so the row's own CODICE stands in for its
            // missing codes.
            if (modo == 2) predefinito = rs->field(QStringLiteral("CODICE")).toString();
            nazione = rigaNazione(*rs, predefinito);
        }
        rs->close();
    } catch (const vk::db::DbError& e) {
        // The table not opened or not read (another program holding the
        // file): no country, and no answer about the text either.
        errore = ErroreLetturaTabella(QStringLiteral("NAZIONI"), e);
        return TipoRecNazione{};
    }
    // This also applies when no row was found. CercaValuta then sees an ISO code and does not go
    // on to search by currency.
    if (ccr) nazione.CodiceISO = QStringLiteral("CCR");
    return nazione;
}

TipoRecNazione CercaValuta(QString& testo, ErroreDati& errore) {
    TipoRecNazione nazione = CercaNazione(testo, 1, errore);
    // The second search runs only when the first was read, found no country and had a text to look
    // for. It uses `testo` as CercaNazione left it.
    if (errore || !nazione.CodiceISO.trimmed().isEmpty() || testo.isEmpty()) return nazione;
    // No country has that number or ISO code: the office may keep its rates
    // under codes of its own ("USD"), which are the countries' currency codes.
    try {
        auto rs = stato::archivi.DbTabelle.openSnapshot(
            QStringLiteral("SELECT CODICE, CodiceISO, Descrizione, ValutaCod FROM NAZIONI WHERE ValutaCod = ? ORDER BY CODICE"), {testo});
        // Several countries may share a currency; the one with the lowest CODICE is taken.
        if (!rs->eof()) nazione = rigaNazione(*rs, testo);
        rs->close();
    } catch (const vk::db::DbError& e) {
        errore = ErroreLetturaTabella(QStringLiteral("NAZIONI"), e);
        return TipoRecNazione{};
    }
    return nazione;
}

CambioValuta CambioDoganaleValuta(QString& moneta, double dataAccettazione, ErroreDati& errore) {
    errore = {};
    // No currency means a rate of 1 with an empty code, without any look-up.
    if (moneta.trimmed().isEmpty()) return {1, QString()};
    const QString valutaCod = CercaValuta(moneta, errore).ValutaCod;
    // The 0 returned with an error is no answer about the rate. An unknown currency also gives 0,
    // but with `errore` empty, so the caller must look at `errore` first.
    if (errore) return {0, QString()};
    const QString valuta = valutaCod.trimmed();
    if (valuta.isEmpty()) return {0, valutaCod};
    if (valuta == stato::impostazioni.NazioneComunitaria) return {1, valutaCod};

    // Worked out once, so that both passes and the rates screen refer to the same day.
    const double data = GiornoDeiCambi(dataAccettazione);
    // The first pass that finds no usable rate opens the rates screen; the second searches again,
    // to pick up a rate entered there, and does not ask a third time.
    for (int passata = 1; passata <= 2; ++passata) {
        errore = ApriTabellaCorrente(QStringLiteral("CAMBIDOGANALI"));
        if (stato::archivi.ModoTabellaCorrente != 1) return {0, valutaCod};
        vk::db::Recordset& rs = *stato::archivi.RsTabellaCorrente;
        std::optional<RigaCambio> riga;
        try {
            rs.setIndex(QStringLiteral("primaria"));
            riga = CambioInVigore(rs, valuta, data);
        } catch (const vk::db::DbError& e) {
            // A rate not read is no missing rate: neither 0 nor the rates
            // screen, but the same question as a table that would not open.
            ChiudiTabDoganale();
            errore = ErroreLetturaTabella(QStringLiteral("CAMBIDOGANALI"), e);
            return {0, valutaCod};
        }
        // The shared recordset is closed before the rates screen can open, and the next pass opens
        // it again. `riga` is a separate object and remains usable.
        ChiudiTabDoganale();
        // A rate of zero or less counts as missing, just like an absent row.
        if (riga && riga->CmbCambio > 0) return {riga->CmbCambio, valutaCod};
        if (passata == 2) break;
        // Where no rates screen is installed, a second pass would find the same rows, so the
        // search ends with 0.
        if (!stato::schermi.MostraGestioneCambi) break;
        stato::schermi.MostraGestioneCambi(data);
    }
    return {0, valutaCod};
}

double CambioDoganale(QString& moneta, double dataAccettazione, ErroreDati& errore) {
    return CambioDoganaleValuta(moneta, dataAccettazione, errore).cambio;
}

// A source given by the caller replaces the tables altogether, and its answer is returned as it
// is. Otherwise nothing means the read failed, while 0 means that no rate was found.
std::optional<double> CambioDa(const FonteCambio& fonte, QString& moneta, double dataAccettazione) {
    if (fonte) return fonte(moneta, dataAccettazione);
    ErroreDati errore;
    const double cambio = CambioDoganale(moneta, dataAccettazione, errore);
    if (errore) return std::nullopt;
    return cambio;
}

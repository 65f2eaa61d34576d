#include "data/scadenze_pagamento.h"

#include "common/date_serial.h"
#include "common/fixed_width.h"
#include "data/stato_dati.h"
#include "common/null_values.h"
#include "data/colonne_record.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <cmath>

int32_t ComponiData(int giorno, int mese, int anno) {
    if (giorno < 1 || mese < 1 || mese > 12) return 0;
    const QDate primo(anno, mese, 1);
    if (!primo.isValid()) return 0;
    return int32_t(SerialeDaData(QDate(anno, mese, std::min(giorno, primo.daysInMonth()))));
}

PeriodoScadenza LeggiPeriodo(const QString& testo) {
    // Stored right-trimmed: at its width again, a blank due day stays in
    // the last two places instead of the last day sliding into them.
    const QString periodo = TestoFisso(testo, 6);
    auto numero = [&](int da) { return int(NullNumero(periodo.mid(da, 2))); };
    PeriodoScadenza p;
    if (periodo.trimmed().isEmpty()) return p;
    p.dal = numero(0);
    p.al = numero(2);
    p.il = numero(4);
    return p;
}

namespace {

struct Mese {
    int mese;
    int anno;
    Mese piu(int n) const {
        const int k = anno * 12 + (mese - 1) + n;
        return {k % 12 + 1, k / 12};
    }
};

Mese meseDi(int32_t data) {
    const QDate d = DataDaSeriale(data);
    return {d.month(), d.year()};
}

// The due date of a period that ends on `fine`: the day in the month the
// period ends, or in the first later month where it is not before the end.
int32_t scadenzaDelPeriodo(int giorno, int32_t fine) {
    Mese m = meseDi(fine);
    int32_t scadenza = ComponiData(giorno, m.mese, m.anno);
    while (scadenza < fine) {
        m = m.piu(1);
        scadenza = ComponiData(giorno, m.mese, m.anno);
    }
    return scadenza;
}

}  // namespace

Scadenza CalcolaScadenza(const CondizioniPagamento& condizioni, int32_t dataAccettazione) {
    using Esito = Scadenza::Esito;
    if (condizioni.tipo == 1) return {Esito::Calcolata, dataAccettazione + condizioni.giorni};
    if (condizioni.tipo != 2 && condizioni.tipo != 3) return {};
    const Mese accettazione = meseDi(dataAccettazione);
    for (const PeriodoScadenza& p : condizioni.periodi) {
        if (p.dal == 0) return {Esito::PeriodoNonTrovato, 0};
        const int giornoScadenza = condizioni.tipo == 3 ? p.il : p.al;
        // A last or due day of 00 makes no date: the period holds nothing.
        if (p.al < 1 || giornoScadenza < 1) continue;
        // The months in which the period may have begun: the acceptance
        // month, and the month before when the period runs into the next one.
        const bool aCavallo = p.al < p.dal;
        for (int inizio = aCavallo ? -1 : 0; inizio <= 0; ++inizio) {
            const Mese da = accettazione.piu(inizio);
            const Mese a = aCavallo ? da.piu(1) : da;
            const int32_t primo = ComponiData(p.dal, da.mese, da.anno);
            const int32_t ultimo = ComponiData(p.al, a.mese, a.anno);
            if (dataAccettazione < primo || dataAccettazione > ultimo) continue;
            return {Esito::Calcolata, scadenzaDelPeriodo(giornoScadenza, ultimo)};
        }
    }
    return {};
}

namespace {

// One account's terms from the row: a value that cannot be read or does not
// fit leaves its item at 0.
CondizioniPagamento leggiCondizioni(const vk::db::Recordset& rs, const QString& lettera) {
    CondizioniPagamento c;
    uint8_t tipo = 0;
    colonne::leggi(rs, QStringLiteral("TipoPagamento") + lettera, tipo);
    c.tipo = tipo;
    int32_t giorni = 0;
    colonne::leggi(rs, QStringLiteral("GiorniDiff") + lettera, giorni);
    c.giorni = giorni >= 0 && giorni <= 999 ? giorni : 0;
    for (int n = 0; n < 6; ++n) {
        QString testo;
        colonne::leggi(rs, QStringLiteral("Scadenza%1%2").arg(lettera).arg(n + 1), testo);
        c.periodi[n] = LeggiPeriodo(testo);
    }
    return c;
}

}  // namespace

ErroreDati CalcolaScadenze() {
    const QString conto = stato::modello.RecPiede.Bol48DilazioniPagamento.trimmed();
    CondizioniPagamento iva, dazio;
    QString contoG, contoF;
    bool trovato = false;
    if (!conto.isEmpty()) {
        try {
            auto rs = stato::archivi.DbModelli.openTable(QStringLiteral("TabellaFidi"));
            rs->setIndex(QStringLiteral("primaria"));
            rs->seek(QStringLiteral("="), {conto});
            trovato = !rs->noMatch();
            if (trovato) {
                colonne::leggi(*rs, QStringLiteral("CodFidoG"), contoG);
                colonne::leggi(*rs, QStringLiteral("CodFidoF"), contoF);
                iva = leggiCondizioni(*rs, QStringLiteral("G"));
                dazio = leggiCondizioni(*rs, QStringLiteral("F"));
            }
        } catch (const vk::db::DbError& e) {
            // Not read: the header keeps its codes and dates, and the caller
            // asks, never numbering on an account taken for none.
            ErroreDati errore = ErroreApertura(QStringLiteral("ERRORE IN APERTURA ARCHIVIO FIDI"), e.number(),
                                               TestoLetturaNonRiuscita(QStringLiteral("CONTO %1 NON LETTO").arg(conto), e));
            errore.descrizione = e.description();
            return errore;
        }
    }
    stato::modello.RecTestata.BolContoDebitoG = contoG;
    stato::modello.RecTestata.BolContoDebitoF = contoF;
    stato::modello.ScadenzaCalcolataG = 0;
    stato::modello.ScadenzaCalcolataF = 0;
    if (!trovato) return {};

    const int32_t accettazione = int32_t(std::floor(stato::modello.DataAccettazioneScelta));
    for (auto [condizioni, uscita] : {std::pair{&iva, &stato::modello.ScadenzaCalcolataG}, std::pair{&dazio, &stato::modello.ScadenzaCalcolataF}}) {
        const Scadenza s = CalcolaScadenza(*condizioni, accettazione);
        if (s.esito == Scadenza::Esito::PeriodoNonTrovato) return ErroreConTesto(1, QStringLiteral("Periodo non trovato"));
        *uscita = s.data;
    }
    return {};
}

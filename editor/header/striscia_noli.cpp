/*
 * Divides the total freight of a declaration over at most two of three columns and keeps the total
 * and its parts in step. The freight pattern sets which columns are visible, and the split later
 * reads that visibility from the fields instead of the pattern. The split holds no amounts of its
 * own: it reads the field texts and writes them back. A percentage loaded for the airport pair, or
 * typed and stored, leads to a new split, and ControllaNoloTotale compares the parts with the
 * total before a command goes on.
 */
#include "editor/header/striscia_noli.h"

#include "common/decimal_rounding.h"
#include "common/errore_dati.h"
#include "common/null_values.h"
#include "common/number_text.h"
#include "data/colonne_record.h"
#include "data/stato_dati.h"
#include "data/percentuali_nolo.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/core/message_box.h"

#include <cmath>

using CT = CampoTestata;

DisposizioneNoli DisposizioneColonneNolo(const QString& schema) {
    DisposizioneNoli d;
    d.striscia = !schema.trimmed().isEmpty();
    // Only the first three characters count, and a repeated letter changes nothing. "CE" sets
    // columns 0 and 2, so the slots become 0, -1 and 1: EU moves up beside extra-EU.
    const QString lettere = schema.left(3).toUpper();
    for (const QChar c : lettere) {
        if (c == QLatin1Char('E')) d.colonne[0] = true;
        if (c == QLatin1Char('N')) d.colonne[1] = true;
        if (c == QLatin1Char('C')) d.colonne[2] = true;
    }
    int prossimo = 0;
    for (size_t k = 0; k < 3; ++k)
        if (d.colonne[k]) d.slot[k] = prossimo++;
    return d;
}

DisposizioneNoli MostraColonneNolo(CampiTestata& campi, const QString& schema) {
    const DisposizioneNoli d = DisposizioneColonneNolo(schema);
    for (int f = 77; f <= 81; ++f) campi.mostra(f, d.striscia);
    for (size_t k = 0; k < 3; ++k) {
        campi.mostra(kCampoMonetaNolo[k], d.colonne[k]);
        campi.mostra(kCampoImportoNolo[k], d.colonne[k]);
    }
    // Must follow the loops: run earlier, it would split over the columns of the previous pattern.
    RipartisciNoli(campi);
    return d;
}

int PercentualeNolo(const QString& testo) {
    // Rounded before the range is checked, so 0.3 counts as no percentage and 100.3 as 100.
    const double valore = Arrotonda(NullNumero(testo), 0);
    if (valore <= 0 || valore > 100) return 0;
    return int(valore);
}

void RipartisciNoli(CampiTestata& campi) {
    std::array<bool, 3> visibili{};
    for (size_t k = 0; k < 3; ++k) {
        visibili[k] = campi.visibile(kCampoMonetaNolo[k]);
        if (!visibili[k]) {
            campi.imposta(kCampoMonetaNolo[k], QStringLiteral(" "));
            campi.imposta(kCampoImportoNolo[k], QStringLiteral("0"));
        }
    }
    const int percento = PercentualeNolo(campi.testo(CT::PercentualeNolo));
    // The hidden columns are cleared by now even without a percentage; the shown ones keep their
    // amounts, also when there is only one.
    if (percento == 0) return;
    const double totale = NullNumero(campi.testo(CT::ImportoNoloTotale));
    int primo = -1, secondo = -1;
    for (int k = 0; k < 3; ++k) {
        if (!visibili[size_t(k)]) continue;
        if (primo < 0)
            primo = k;
        else if (secondo < 0)
            secondo = k;
    }
    if (primo < 0) return;
    const QString moneta = campi.testo(CT::MonetaNoloTotale);
    if (secondo < 0) {
        campi.imposta(kCampoMonetaNolo[size_t(primo)], moneta);
        campi.imposta(kCampoImportoNolo[size_t(primo)], FormattaDueDecimali(totale));
        return;
    }
    // An amount left in the EU column would be added to the parts by ControllaNoloTotale. With
    // "EC" secondo is 2, and the column takes the rest instead.
    if (visibili[2] && secondo != 2) {
        campi.imposta(kCampoMonetaNolo[2], QStringLiteral(" "));
        campi.imposta(kCampoImportoNolo[2], QStringLiteral("0"));
    }
    // The second column gets the remainder, not a percentage of its own: 30 of 250 gives 75.00 and
    // 175.00.
    const double quota = percento * totale / 100;
    campi.imposta(kCampoMonetaNolo[size_t(primo)], moneta);
    campi.imposta(kCampoMonetaNolo[size_t(secondo)], moneta);
    campi.imposta(kCampoImportoNolo[size_t(primo)], FormattaDueDecimali(quota));
    campi.imposta(kCampoImportoNolo[size_t(secondo)], FormattaDueDecimali(totale - quota));
}

// Whole cents make comparisons exact: 0.10 and 0.20 give 10 + 20 = 30, equal to 0.30, which a sum
// of doubles would miss.
long long Centesimi(double importo) { return std::llround(Arrotonda(importo, 2) * 100); }

bool ControllaNoloTotale(CampiTestata& campi, int comando,
                         const std::function<int(const QString&, int, const QString&)>& chiedi) {
    long long parti = 0;
    for (int f : kCampoImportoNolo) parti += Centesimi(NullNumero(campi.testo(f)));
    const QString somma = colonne::testoDi(QVariant(double(parti) / 100));
    const double totale = NullNumero(campi.testo(CT::ImportoNoloTotale));
    if (totale == 0) {
        campi.imposta(CT::ImportoNoloTotale, somma);
        return true;
    }
    if (comando >= 3 || Centesimi(totale) == parti) return true;
    const int risposta = chiedi(QStringLiteral("Squadratura sul Nolo totale: Lo reimposto"),
                                vk::vbYesNo | vk::vbQuestion | vk::vbDefaultButton1, QStringLiteral("SQUADRATURA"));
    // A refusal leaves the fields as they were; a yes replaces only the total's amount, not its
    // currency or the parts.
    if (risposta != vk::vbYes) return false;
    campi.imposta(CT::ImportoNoloTotale, somma);
    return true;
}

void LeggiPercentualeNolo(CampiTestata& campi) {
    // A pair that cannot be read is asked about (Retry, Cancel). After Cancel
    // its percentage is unknown: field 79 is emptied, because leaving the
    // field stores what it shows, and the percentage of the pair before
    // would go over this pair's row. The split stays as it was.
    bool annullata = false;
    const double percento = RiprovaRicerca([&](ErroreDati& errore) {
        return LeggiPercentualeAeroporti(campi.testo(CT::AeroportoPartenza), campi.testo(CT::AeroportoDestinazione), errore);
    }, &annullata);
    if (annullata) {
        campi.imposta(CT::PercentualeNolo, QString());
        return;
    }
    // A stored value outside 0 to 100 is no percentage of the pair.
    if (percento < 0 || percento > 100) return;
    campi.imposta(CT::PercentualeNolo, colonne::testoDi(QVariant(percento)).left(3));
    RipartisciNoli(campi);
}

void SalvaPercentualeNolo(CampiTestata& campi) {
    const QString a = campi.testo(CT::AeroportoPartenza), b = campi.testo(CT::AeroportoDestinazione);
    // The rounded value only decides whether there is something to store; the number stored is the
    // one typed.
    const int percento = PercentualeNolo(campi.testo(CT::PercentualeNolo));
    if (!a.trimmed().isEmpty() && !b.trimmed().isEmpty() && percento > 0) {
        QString errore;
        const int numero = SalvaPercentualeAeroporti(a, b, NullNumero(campi.testo(CT::PercentualeNolo)), &errore);
        if (numero)
            vk::MsgBox(QStringLiteral("PERCENTUALE DI NOLO NON REGISTRATA\n%1 - %2").arg(numero).arg(ParoleErroreMotore(numero, errore)),
                       vk::vbOKOnly | vk::vbExclamation);
    }
    // Runs after a failed write too, since the split depends on field 79 and not on the stored
    // row.
    RipartisciNoli(campi);
}

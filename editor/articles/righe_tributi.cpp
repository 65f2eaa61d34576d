/*
 * Converts box 47 tax rows between the form's texts, the working RigaTributo and the tax-line
 * record, and works out a row's amount and default payment mode. RigheDaRecord and RigheInRecord
 * are counterparts: the forced mark travels as a fourth character after the code, but a free row's
 * mark is not written, which is why reading also takes the earlier rows. Nothing here keeps state
 * between calls.
 */
#include "editor/articles/righe_tributi.h"

#include "common/decimal_rounding.h"
#include "common/null_values.h"
#include "editor/articles/tabella_fimcorpo.h"

#include <cmath>

double ValoreAliquota(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.isEmpty()) return 0;
    if (t.back().isDigit()) return NullNumero(t);
    // Exactly one trailing character is dropped, so "22%" is read as "22".
    return NullNumero(t.left(t.size() - 1));
}

QChar SuffissoAliquota(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.isEmpty() || t.back().isDigit()) return QLatin1Char(' ');
    return t.back();
}

double CalcolaImportoRiga(const RigaTributo& riga) {
    const double base = riga.Imponibile.value_or(0);
    double valore = riga.Aliquota.value_or(0) * base;
    // Base 1000 at 22 with "%" gives 220; with a blank mark the rate multiplies the base as it
    // stands, so 3 at 1.5 gives 4.5.
    if (riga.Calcolo == QLatin1Char('%')) valore /= 100;
    return Arrotonda(valore, 2);
}

QChar PagamentoPredefinito(const QString& codice, const TipoRecTributo& trovato, const ContiDebito& conti) {
    if (QStringView(codice).trimmed().isEmpty()) return QLatin1Char(' ');
    // Comes before the look at the code's type: without any debit account even a duty gets "A".
    if (conti.nessuno()) return QLatin1Char('A');
    if (trovato.tipo.testo() != QLatin1String("D")) return QLatin1Char('G');
    return QStringView(conti.F).trimmed().isEmpty() ? QLatin1Char('G') : QLatin1Char('F');
}

namespace {

// The mark as one character: the record keeps it as a one-character text.
QChar marca(const QString& calcolo) {
    const QString t = calcolo.trimmed();
    return t.isEmpty() ? QLatin1Char(' ') : t.front();
}

// A base or amount of the record as the form shows it, at two decimals;
// blank stays blank (a blank rate is one the liquidation fills from the
// tariff, a rate of 0 is not), and a value that is no number counts 0.
std::optional<double> dueDecimali(const std::optional<double>& valore) {
    if (!valore) return std::nullopt;
    return std::isfinite(*valore) ? Arrotonda(*valore, 2) : 0;
}

}  // namespace

RigaTributo RigaDaTesti(const QString& codice, const QString& imponibile, const QString& aliquota) {
    RigaTributo riga;
    riga.Codice = codice;
    const QString base = imponibile.trimmed();
    if (!base.isEmpty()) riga.Imponibile = NullNumero(base);
    QString calcolo;
    LeggiAliquota(aliquota, riga.Aliquota, calcolo);
    riga.Calcolo = marca(calcolo);
    return riga;
}

RigheTributi RigheDaRecord(const TipoRecTributi& rec, const RigheTributi& prima) {
    RigheTributi righe = prima;
    for (int r = 0; r < kRigheTributi; ++r) {
        RigaTributo& riga = righe[size_t(r)];
        const size_t i = size_t(r);
        const QString& codice = rec.Bol47Tributo[i].testo();
        riga.Codice = QStringView(codice).left(3).trimmed().toString();
        if (riga.Codice.isEmpty()) {
            // The reset below clears the flag too, so it is saved first and put back.
            const bool forzato = riga.Forzato;
            riga = RigaTributo();
            riga.Forzato = forzato;
            continue;
        }
        // "405S" gives code 405 with the mark set; the size test must come first, as at(3) needs a
        // fourth character.
        riga.Forzato = codice.size() > 3 && codice.at(3) > QLatin1Char(' ');
        riga.Imponibile = dueDecimali(rec.Bol47Imponibile[i]);
        // The rate keeps its decimals, unlike base and amount: rounding 0.125 to two places here
        // would change the computed amount.
        riga.Aliquota = rec.Bol47Aliquota[i];
        riga.Calcolo = marca(rec.Bol47Calcolo[i].testo());
        riga.Importo = dueDecimali(rec.Bol47Importo[i]);
        QString pagamento = rec.Bol47Pagamento[i].testo();
        while (pagamento.endsWith(QLatin1Char(' '))) pagamento.chop(1);
        riga.Pagamento = pagamento;
    }
    return righe;
}

void RigheInRecord(const RigheTributi& righe, TipoRecTributi& rec) {
    for (int r = 0; r < kRigheTributi; ++r) {
        const RigaTributo& riga = righe[size_t(r)];
        const size_t i = size_t(r);
        rec.Bol47Tributo[i] = riga.Codice;
        // A free row is stored with zeros, not blanks; RigheDaRecord stops at the empty code and
        // does not read them.
        if (riga.libera()) {
            rec.Bol47Imponibile[i] = 0;
            rec.Bol47Aliquota[i] = 0;
            rec.Bol47Importo[i] = 0;
            rec.Bol47Pagamento[i].azzera();
            rec.Bol47Calcolo[i].azzera();
            continue;
        }
        // The forced mark lands in the fourth character of a three-character code.
        if (riga.Forzato) rec.Bol47Tributo[i] = riga.Codice + QStringLiteral("S");
        rec.Bol47Imponibile[i] = riga.Imponibile;
        rec.Bol47Aliquota[i] = riga.Aliquota;
        rec.Bol47Calcolo[i] = QString(riga.Calcolo);
        rec.Bol47Importo[i] = riga.Importo;
        rec.Bol47Pagamento[i] = riga.Pagamento.left(1);
    }
}

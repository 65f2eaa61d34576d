#include "editor/articles/righe_tributi.h"

#include "common/decimal_rounding.h"
#include "common/null_values.h"
#include "common/number_text.h"
#include "data/tabella_fimcorpo.h"

double ValoreAliquota(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.isEmpty()) return 0;
    if (t.back().isDigit()) return NullNumero(t);
    return NullNumero(t.left(t.size() - 1));
}

QChar SuffissoAliquota(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.isEmpty() || t.back().isDigit()) return QLatin1Char(' ');
    return t.back();
}

double CalcolaImportoRiga(const RigaTributo& riga) {
    const double base = NullNumero(riga.Imponibile.trimmed());
    double valore = ValoreAliquota(riga.Aliquota) * base;
    if (SuffissoAliquota(riga.Aliquota) == QLatin1Char('%')) valore /= 100;
    return Arrotonda(valore, 2);
}

QChar PagamentoPredefinito(const QString& codice, const TipoRecTributo& trovato, const ContiDebito& conti) {
    if (codice.trimmed().isEmpty()) return QLatin1Char(' ');
    if (conti.nessuno()) return QLatin1Char('A');
    if (trovato.tipo.testo() != QLatin1String("D")) return QLatin1Char('G');
    return conti.F.trimmed().isEmpty() ? QLatin1Char('G') : QLatin1Char('F');
}

namespace {

// Blank stays blank on its way between the record and the rows: a blank rate
// is one the liquidation fills from the tariff, a rate of 0 is not.
QString importo(const std::optional<double>& valore) { return valore ? FormattaDueDecimali(*valore) : QString(); }
std::optional<double> numero(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return NullNumero(t);
}

}  // namespace

RigheTributi RigheDaRecord(const TipoRecTributi& rec, const RigheTributi& prima) {
    RigheTributi righe = prima;
    for (int r = 0; r < kRigheTributi; ++r) {
        RigaTributo& riga = righe[size_t(r)];
        const QString codice = rec.Bol47Tributo[size_t(r)].testo();
        riga.Codice = codice.left(3).trimmed();
        if (riga.Codice.isEmpty()) {
            riga.Imponibile = riga.Aliquota = riga.Importo = riga.Pagamento = QStringLiteral(" ");
            continue;
        }
        riga.Forzato = codice.size() > 3 && codice.at(3) > QLatin1Char(' ');
        riga.Imponibile = importo(rec.Bol47Imponibile[size_t(r)]);
        riga.Aliquota = TestoAliquota(rec.Bol47Aliquota[size_t(r)], rec.Bol47Calcolo[size_t(r)].testo().trimmed());
        riga.Importo = importo(rec.Bol47Importo[size_t(r)]);
        QString pagamento = rec.Bol47Pagamento[size_t(r)].testo();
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
        rec.Bol47Imponibile[i] = numero(riga.Imponibile);
        QString calcolo;
        LeggiAliquota(riga.Aliquota, rec.Bol47Aliquota[i], calcolo);
        rec.Bol47Calcolo[i] = calcolo;
        rec.Bol47Importo[i] = numero(riga.Importo);
        rec.Bol47Pagamento[i] = riga.Pagamento.left(1);
    }
}

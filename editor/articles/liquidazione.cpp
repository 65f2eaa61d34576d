#include "editor/articles/liquidazione.h"

#include "common/decimal_rounding.h"
#include "common/number_text.h"

#include <cmath>
#include <list>
#include <utility>

namespace {

const QChar kBlank = QLatin1Char(' ');

QChar primo(const QString& testo) { return testo.isEmpty() ? kBlank : testo.front(); }

bool eguale(const CampoFisso<1>& campo, char c) { return campo.testo().front() == QLatin1Char(c); }

// The group a pattern letter names, or -1 for a letter that ends the walk.
int gruppoDi(QChar lettera, bool nolo) {
    switch (lettera.unicode()) {
    case 'F': return nolo ? -1 : 0;
    case 'E': return 1;
    case 'N': return 2;
    case 'C': return 3;
    default: return -1;
    }
}

// The rows' looked-up codes are read once per run: the table does not change
// while a liquidation runs, and every step asks for the same rows again.
class CodiciRighe {
public:
    CodiciRighe(const CercaTributo& cerca) : cerca_(cerca) {}
    const TipoRecTributo& operator()(const RigaTributo& riga) {
        if (riga.libera()) return ignoto_;
        for (const auto& [codice, trovato] : letti_)
            if (codice == riga.Codice) return trovato;
        letti_.emplace_back(riga.Codice, cerca_(riga.Codice));
        return letti_.back().second;
    }

private:
    const CercaTributo& cerca_;
    const TipoRecTributo ignoto_ = CodiceTributoIgnoto();
    // A list, not a vector: the references handed out stay valid as it grows.
    std::list<std::pair<QString, TipoRecTributo>> letti_;
};

// A base as the liquidation has always kept it: to six decimals (the
// amount is then computed on that), a value that is no number as 0.
double baseArrotondata(double valore) { return std::isfinite(valore) ? Arrotonda(valore, 6) : 0; }

// A computed base: the adjustment, negated on a deducting row; a forced base
// stays as typed, but a positive one on a deducting row turns negative.
void imponiBase(RigaTributo& riga, const TipoRecTributo& trovato, double valore) {
    const bool meno = eguale(trovato.Segno, '-');
    if (!riga.Forzato) {
        riga.Imponibile = baseArrotondata(meno ? -valore : valore);
        return;
    }
    const double digitata = riga.Imponibile.value_or(0);
    if (digitata > 0 && meno) riga.Imponibile = baseArrotondata(-digitata);
}

}  // namespace

double ValoreInEuro(const GruppoValore& gruppo) {
    return Arrotonda(Proporzione(gruppo.Importo, gruppo.Cambio, 0), 2);
}

std::array<double, 7> ValoriInEuro(const std::array<GruppoValore, 7>& gruppi) {
    std::array<double, 7> euro{};
    for (size_t g = 0; g < gruppi.size(); ++g) euro[g] = ValoreInEuro(gruppi[g]);
    return euro;
}

double PercorriSchema(const QString& schema, const std::array<double, 7>& euro, bool nolo) {
    double somma = 0;
    for (int p = 0; p < 4; ++p) {
        const QChar segno = 2 * p < schema.size() ? schema.at(2 * p) : kBlank;
        const QChar lettera = 2 * p + 1 < schema.size() ? schema.at(2 * p + 1) : kBlank;
        const int g = gruppoDi(lettera, nolo);
        if (g < 0) break;
        if (segno == QLatin1Char('+'))
            somma += euro[size_t(g)];
        else if (segno == QLatin1Char('-'))
            somma -= euro[size_t(g)];
    }
    return somma;
}

namespace {

// The sort key as two characters in one number, the payment key in the high
// half: numbers compare as the two-character texts do.
uint32_t chiave(const RigaTributo& riga, const TipoRecTributo& trovato) {
    const QChar tipo = primo(trovato.tipo.testo()).toUpper();
    const bool principale = trovato.Tributo == riga.Codice;
    const bool piu = eguale(trovato.Segno, '+');
    QChar classe;
    if (tipo == QLatin1Char('D'))
        classe = QLatin1Char(piu ? (principale ? 'c' : 'e') : (principale ? 'd' : 'f'));
    else if (tipo == QLatin1Char('I'))
        classe = QLatin1Char(piu ? (principale ? 'i' : 'k') : (principale ? 'j' : 'l'));
    else if (tipo >= QLatin1Char('1') && tipo <= QLatin1Char('9'))
        classe = QChar(110 + tipo.digitValue());
    else
        classe = QLatin1Char(principale ? 'g' : 'h');
    QChar pagamento = primo(riga.Pagamento);
    if (pagamento == kBlank)
        pagamento = QLatin1Char('z');
    else if (pagamento < QLatin1Char('H'))
        pagamento = pagamento.toLower();
    return uint32_t(pagamento.unicode()) << 16 | classe.unicode();
}

}  // namespace

QString ChiaveOrdinamento(const RigaTributo& riga, const TipoRecTributo& trovato) {
    const uint32_t k = chiave(riga, trovato);
    return QString(QChar(char16_t(k >> 16))) + QChar(char16_t(k & 0xffff));
}

EsitoLiquidazione CalcolaLiquidazione(DatiLiquidazione dati, const CercaTributo& cerca) {
    EsitoLiquidazione e;
    RigheTributi& righe = e.Righe;
    righe = std::move(dati.Righe);
    CodiciRighe codici(cerca);

    // Payment modes: the standard letters (and none) give way to the code's
    // default; any other letter the operator typed stays.
    for (RigaTributo& riga : righe) {
        if (riga.libera()) {
            riga.Pagamento.clear();
            continue;
        }
        QChar m = primo(riga.Pagamento);
        if (m == QLatin1Char('G') || m == QLatin1Char('F') || m == QLatin1Char('A') || m == kBlank)
            m = PagamentoPredefinito(riga.Codice, codici(riga), dati.Conti);
        riga.Pagamento = QString(m);
    }

    // Default rates from the tariff, only where the rate is blank.
    const auto percento = [](RigaTributo& riga, double aliquota) {
        riga.Aliquota = aliquota;
        riga.Calcolo = QLatin1Char('%');
    };
    for (RigaTributo& riga : righe) {
        if (!riga.senzaAliquota()) continue;
        const TipoRecTributo& t = codici(riga);
        if (eguale(t.tipo, 'D')) {
            if (dati.DazioTaric < 999) percento(riga, dati.DazioTaric);
        } else if (eguale(t.tipo, 'I')) {
            percento(riga, dati.IvaTaric);
        }
    }

    // The reference VAT mode: that of the first VAT row that adds.
    QChar modoIva = kBlank;
    for (const RigaTributo& riga : righe) {
        const TipoRecTributo& t = codici(riga);
        if (eguale(t.Segno, '+') && eguale(t.tipo, 'I')) {
            modoIva = primo(riga.Pagamento);
            break;
        }
    }

    // Without a VAT row that adds, each deducted VAT row gets a "405" row
    // before it with the same figures, made room for by moving the rows below
    // down one place. The tenth row must be free for that: a used one would
    // be pushed off the box.
    const auto scambia = [&righe](size_t a, size_t b) { std::swap(righe[a], righe[b]); };
    if (modoIva == kBlank) {
        for (int r = 0; r < kRigheTributi; ++r) {
            const TipoRecTributo& t = codici(righe[size_t(r)]);
            if (!(eguale(t.Segno, '-') && eguale(t.tipo, 'I'))) continue;
            modoIva = primo(righe[size_t(r)].Pagamento);
            if (r == kRigheTributi - 1 || !righe[kRigheTributi - 1].libera()) {
                e.Riga405NonInserita = true;
                continue;
            }
            for (int v = kRigheTributi - 1; v >= r + 1; --v) scambia(size_t(v), size_t(v - 1));
            RigaTributo& nuova = righe[size_t(r)];
            const RigaTributo& iva = righe[size_t(r + 1)];
            nuova.Codice = QStringLiteral("405");
            nuova.Imponibile = iva.Imponibile;
            nuova.Aliquota = iva.Aliquota;
            nuova.Calcolo = iva.Calcolo;
            nuova.Importo = iva.Importo;
            nuova.Pagamento = iva.Pagamento;
            ++r;  // the scan goes on after the VAT row just moved
        }
    }

    // The order: by payment key, then duties, other taxes, VAT, interest;
    // free rows last. An exchange sort, as the rows have always been ordered.
    std::array<uint32_t, kRigheTributi> chiavi{};
    int numerate = 0;
    for (int r = 0; r < kRigheTributi; ++r) {
        const TipoRecTributo& t = codici(righe[size_t(r)]);
        chiavi[size_t(r)] = chiave(righe[size_t(r)], t);
        const QChar tipo = primo(t.tipo.testo());
        if (tipo >= QLatin1Char('1') && tipo <= QLatin1Char('9')) ++numerate;
    }
    for (int u = 0; u < kRigheTributi - 1; ++u) {
        for (int v = u + 1; v < kRigheTributi; ++v) {
            if (chiavi[size_t(u)] > chiavi[size_t(v)]) {
                scambia(size_t(u), size_t(v));
                std::swap(chiavi[size_t(u)], chiavi[size_t(v)]);
            }
        }
    }

    // The values the delivery term builds.
    const std::array<double, 7> g = ValoriInEuro(dati.Gruppi);
    e.ValoreNolo = PercorriSchema(dati.Resa.Riq12, g, true);
    double dazio = PercorriSchema(dati.Resa.Dazio, g);
    double iva = PercorriSchema(dati.Resa.Iva, g);
    e.ValoreStatistico = PercorriSchema(dati.Resa.Riq46, g);
    e.Aggiustamento = g[4] - g[5] + g[6];
    e.ValoreStatistico += e.Aggiustamento;
    dazio += e.Aggiustamento;
    iva += e.Aggiustamento;
    e.ValoreFattura = g[0];

    for (RigaTributo& riga : righe) {
        if (riga.libera()) continue;
        const TipoRecTributo& t = codici(riga);
        if (eguale(t.tipo, 'S')) imponiBase(riga, t, e.ValoreStatistico);
    }

    // Bases and amounts in the sorted order: the duties and taxes paid in the
    // VAT's mode come before the VAT rows of that mode, so their amounts are
    // in the VAT base when the VAT rows take it.
    std::array<double, 10> interessi{};
    for (RigaTributo& riga : righe) {
        if (riga.libera()) continue;
        const TipoRecTributo& t = codici(riga);
        if (eguale(t.tipo, 'D'))
            imponiBase(riga, t, dazio);
        else if (eguale(t.tipo, 'I'))
            imponiBase(riga, t, iva);
        const double importo = CalcolaImportoRiga(riga);
        riga.Importo = importo;
        if (t.MkBase[0].testo() == QLatin1String("S") && riga.Pagamento == QString(modoIva)) iva += importo;
        for (int n = 1; n <= 4; ++n)
            if (t.MkBase[size_t(n)].testo() == QLatin1String("S")) interessi[size_t(n)] += importo;
    }

    // Interest rows take the sum of the amounts marked for their kind.
    if (numerate > 0) {
        for (RigaTributo& riga : righe) {
            const QChar tipo = primo(codici(riga).tipo.testo());
            if (!tipo.isDigit() || tipo.unicode() > '9' || riga.Forzato) continue;
            riga.Imponibile = baseArrotondata(interessi[size_t(tipo.digitValue())]);
            riga.Importo = CalcolaImportoRiga(riga);
        }
    }
    e.Dazio = dazio;
    e.Iva = iva;

    e.Totali = CalcolaTotaliTributi(righe);
    return e;
}

TotaliTributi CalcolaTotaliTributi(const RigheTributi& righe) {
    // F and G share one sub-total, which takes the mode of the last such row;
    // a row whose mode finds neither slot enters no sub-total.
    TotaliTributi t;
    QChar ultimoDifferito = kBlank;
    for (const RigaTributo& riga : righe) {
        if (riga.libera()) continue;
        const double importo = riga.Importo.value_or(0);
        QChar m = primo(riga.Pagamento.trimmed());
        if (m == QLatin1Char('A')) t.TotaleImpA += importo;
        if (m == QLatin1Char('F')) t.TotaleImpF += importo;
        if (m == QLatin1Char('G')) t.TotaleImpG += importo;
        if (m == QLatin1Char('G') || m == QLatin1Char('F')) {
            ultimoDifferito = m;
            m = QLatin1Char('B');
        }
        for (int c = 0; c < 2; ++c) {
            if (t.SubTotPag[size_t(c)] == kBlank) t.SubTotPag[size_t(c)] = m;
            if (t.SubTotPag[size_t(c)] == m) {
                t.SubTotImp[size_t(c)] += importo;
                break;
            }
        }
    }
    t.TotaleImp = t.SubTotImp[1] + t.SubTotImp[0];
    for (int c = 0; c < 2; ++c) {
        QChar& slot = t.SubTotPag[size_t(c)];
        if (slot == QLatin1Char('B')) slot = ultimoDifferito;
        if (slot == kBlank) continue;
        if (t.TotalePag == kBlank)
            t.TotalePag = slot;
        else if (t.TotalePag != slot)
            t.TotalePag = kBlank;
    }
    t.SubTotaliVisibili = t.SubTotImp[1] > 0;
    return t;
}

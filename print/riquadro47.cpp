/*
 * Turns an article's tax record into the 35-character lines of box 47, and adds the same records
 * up over a run. For the lines, each tax line is built from its cells, subtotals are slipped in
 * where the payment group changes, and the result is cut or padded to the height asked for. The
 * subtotals are read from the record, not computed here. The summary is filled line by line and
 * its free slots are recognised by their blanks, so it has to start from azzera.
 */
#include "print/riquadro47.h"

#include "common/fixed_width.h"
#include "common/number_format.h"
#include "common/number_text.h"

#include <vector>

// The blanks mark free slots for AccumulaTributo. ModiPagamento needs exactly one blank, since it
// is compared with " " and an empty string would not count as free.
void TipoRiepilogoTributi::azzera() {
    for (int r = 0; r < 8; ++r) {
        CodiceRiepilogo[r] = QStringLiteral("   ");
        ImportoRiepilogo[r] = 0;
        PagamentoRiepilogo[r] = QStringLiteral(" ");
    }
    for (int j = 0; j < 4; ++j) {
        ModiPagamento[j] = QStringLiteral(" ");
        TotaliModo[j] = 0;
    }
    TotaleRiepilogo = 0;
}

namespace {

QString Importo10(double valore) {
    return AllineaDestra(TestoImporto(valore, 1), 10);
}
// A base or amount left blank prints blank.
QString Importo10(const std::optional<double>& valore) { return valore ? Importo10(*valore) : QString(); }

// "F" and "G" are the two deferred methods and pay as one group.
QString GruppoPagamento(const QString& modo) {
    return modo == QLatin1String("G") ? QStringLiteral("F") : modo;
}

QString RigaTributo(const TipoRecTributi& t, int b) {
    const int i = b - 1;
    // The widths add up to the 35 of the box: 3 for the code, three cells of 10, a blank and the
    // payment letter.
    return TestoFisso(t.Bol47Tributo[i].testo().left(3), 3) + CellaTributo(t, 1, b) + CellaTributo(t, 2, b) +
           CellaTributo(t, 3, b) + QLatin1Char(' ') + t.Bol47Pagamento[i].testo();
}

QString RigaSubtotale(const TipoRecTributi& t, int slot) {
    return TestoFisso(QStringLiteral("             SUBTOTALE ") + Importo10(t.Bol47SubTotImp[slot]) +
                          QLatin1Char(' ') + t.Bol47SubTotPag[slot].testo(),
                      35);
}

}  // namespace

QString CellaTributo(const TipoRecTributi& t, int tipo, int riga) {
    const int i = riga - 1;
    if (t.Bol47Tributo[i].vuoto()) return QString(10, QLatin1Char(' '));
    QString cella;
    switch (tipo) {
    case 1: cella = Importo10(t.Bol47Imponibile[i]); break;
    case 2:
        // Rate and suffix are joined before aligning, so the suffix closes the cell; without a
        // rate the suffix stands there alone.
        cella = AllineaDestra((t.Bol47Aliquota[i] ? VirgolaInPunto(TestoNumeroSemplice(*t.Bol47Aliquota[i])) : QString()) +
                                  t.Bol47Calcolo[i].testo(),
                              10);
        break;
    default: cella = Importo10(t.Bol47Importo[i]); break;
    }
    // A missing base or amount arrives as an empty string and becomes ten blanks, which keeps the
    // later columns in place.
    return TestoFisso(cella, 10);
}

QString ImportoUndici(double importo) {
    return AllineaDestra(TestoImporto(importo, 1), 11);
}

QStringList RigheRiquadro47(const TipoRecTributi& t, int righe) {
    const QString vuota(35, QLatin1Char(' '));
    std::vector<QString> composte;
    QString precedente = QStringLiteral(" ");
    int subtotali = 0;  // slots written; a third group has no slot left
    for (int b = 1; b <= kRigheTributi; ++b) {
        const int i = b - 1;
        if (t.Bol47Tributo[i].vuoto()) {
            // With payments A, A, B and then an empty line, the change to B writes slot 0 and the
            // empty line writes slot 1. If the second group is F or G a blank line goes there
            // instead. An article with one group never gets here with subtotali at 1, so it has no
            // subtotal.
            if (subtotali == 1 && GruppoPagamento(t.Bol47SubTotPag[1].testo()) != QLatin1String("F")) {
                composte.push_back(RigaSubtotale(t, 1));
                subtotali = 0;
            } else {
                composte.push_back(vuota);
            }
            continue;
        }
        const QString gruppo = GruppoPagamento(t.Bol47Pagamento[i].testo());
        // A blank precedente means no group yet, so the first tax line does not count as a change.
        if (precedente == QLatin1String(" ")) precedente = gruppo;
        if (gruppo != precedente) {
            if (subtotali < 2) composte.push_back(RigaSubtotale(t, subtotali++));
            precedente = gruppo;
        }
        composte.push_back(RigaTributo(t, b));
    }
    while (!composte.empty() && SoloSpazi(composte.back())) composte.pop_back();

    QStringList linee;
    const int totali = int(composte.size());
    if (totali > righe) {
        // One line is kept for the notice. With 11 filled lines and room for 8, seven are printed
        // and the notice says 4; blank lines are not counted.
        const int tenute = righe - 1;
        int omesse = 0;
        for (int k = tenute; k < totali; ++k)
            if (!SoloSpazi(composte[k])) ++omesse;
        for (int k = 0; k < tenute; ++k) linee << composte[k];
        linee << TestoFisso(QStringLiteral("*** ALTRE %1 RIGHE NON STAMPATE ***").arg(omesse), 35);
        return linee;
    }
    for (int k = 0; k < righe; ++k) linee << (k < totali ? composte[k] : vuota);
    return linee;
}

void AccumulaTributo(TipoRiepilogoTributi& s, const TipoRecTributi& t, int riga) {
    const int i = riga - 1;
    const QString codice = TestoFisso(t.Bol47Tributo[i].testo().left(3), 3);
    if (SoloSpazi(codice)) return;
    const QString modo = t.Bol47Pagamento[i].testo();
    // A missing amount adds 0, but its code and method still take a row.
    const double importo = t.Bol47Importo[i].value_or(0);
    for (int r = 0; r < 8; ++r) {
        // Rows fill from the front, so reaching a free one means the pair is not there yet. It is
        // claimed here and the test below then adds the amount to it.
        if (SoloSpazi(s.CodiceRiepilogo[r])) {
            s.CodiceRiepilogo[r] = codice;
            s.ImportoRiepilogo[r] = 0;
            s.PagamentoRiepilogo[r] = modo;
        }
        if (s.PagamentoRiepilogo[r] == modo && s.CodiceRiepilogo[r] == codice) {
            s.ImportoRiepilogo[r] += importo;
            break;
        }
    }
    // Methods are kept apart as written: F and G have separate totals here, though they form one
    // group in the printed lines. The grand total grows only together with a method's total, so it
    // stays equal to their sum.
    for (int j = 0; j < 4; ++j) {
        if (s.ModiPagamento[j] == QLatin1String(" ")) s.ModiPagamento[j] = modo;
        if (s.ModiPagamento[j] == modo) {
            s.TotaliModo[j] += importo;
            s.TotaleRiepilogo += importo;
            return;
        }
    }
}

void AccumulaArticolo(TipoRiepilogoTributi& s, const TipoRecTributi& t) {
    for (int b = 1; b <= kRigheTributi; ++b) AccumulaTributo(s, t, b);
}

// Box 47: the tax lines of an article with their subtotals, the cells, and
// the run's summary by code and payment method.
#include "print/riquadro47.h"

#include <gtest/gtest.h>

namespace {

struct Linea {
    const char* codice;
    double imponibile;
    double aliquota;
    const char* calcolo;
    double importo;
    const char* modo;
};

TipoRecTributi Tributi(std::initializer_list<Linea> linee) {
    TipoRecTributi t;
    int i = 0;
    for (const Linea& l : linee) {
        t.Bol47Tributo[i] = l.codice;
        t.Bol47Imponibile[i] = l.imponibile;
        t.Bol47Aliquota[i] = l.aliquota;
        t.Bol47Calcolo[i] = l.calcolo;
        t.Bol47Importo[i] = l.importo;
        t.Bol47Pagamento[i] = l.modo;
        ++i;
    }
    return t;
}

// Which kind each box line is: "T<n>" tax line n, "S<slot>" subtotal,
// "-" blank, "!" the notice of lines left out.
QString Forma(const TipoRecTributi& t, const QStringList& righe) {
    QStringList out;
    for (const QString& r : righe) {
        if (r.trimmed().isEmpty()) {
            out << "-";
        } else if (r.contains("SUBTOTALE")) {
            out << (r.mid(23, 10) == QString("%1").arg(t.Bol47SubTotImp[0], 10, 'f', 2) ? "S0" : "S1");
        } else if (r.contains("NON STAMPATE")) {
            out << "!";
        } else {
            for (int b = 0; b < kRigheTributi; ++b)
                if (r.startsWith(t.Bol47Tributo[b].testo().left(3)) && r.mid(34, 1) == t.Bol47Pagamento[b].testo()) {
                    out << QString("T%1").arg(b + 1);
                    break;
                }
        }
    }
    return out.join(' ');
}

TEST(Riquadro47, TaxLineColumnsAndCells) {
    TipoRecTributi t = Tributi({{"A00", 1234.5, 22, "%", 271.59, "A"}, {"406", 10, 4.5, "%", 0.45, "G"}});
    const QStringList righe = RigheRiquadro47(t, 9);
    // Columns: 1-3 code, 4-13 base, 14-23 rate and suffix, 24-33 amount, 35 method.
    EXPECT_EQ(righe[0], "A00   1234.50       22%    271.59 A");
    EXPECT_EQ(righe[1].size(), 35);
    EXPECT_EQ(CellaTributo(t, 2, 2), "      4.5%");
    EXPECT_EQ(CellaTributo(t, 1, 3), QString(10, ' '));
    EXPECT_EQ(ImportoUndici(12.5), "      12.50");
    EXPECT_EQ(ImportoUndici(0), "       0.00");
}

TEST(Riquadro47, SubtotalsWhereThePaymentGroupChanges) {
    struct Caso {
        const char* nome;
        TipoRecTributi t;
        const char* forma;
    };
    auto conSub = [](TipoRecTributi t, const char* pag0, const char* pag1) {
        t.Bol47SubTotImp = {11.11, 22.22};
        t.Bol47SubTotPag[0] = pag0;
        t.Bol47SubTotPag[1] = pag1;
        return t;
    };
    const Caso casi[] = {
        // The deferred group that closes the article gets no subtotal.
        {"A A G", conSub(Tributi({{"A00", 1, 1, "%", 1, "A"}, {"B00", 1, 1, "%", 1, "A"}, {"406", 1, 1, "%", 1, "G"}}), "A", "G"),
         "T1 T2 S0 T3 - - - -"},
        // G and F are one group; the "A" group after them is closed at the first empty line.
        {"G F A", conSub(Tributi({{"406", 1, 1, "%", 1, "G"}, {"407", 1, 1, "%", 1, "F"}, {"A00", 1, 1, "%", 1, "A"}}), "G", "A"),
         "T1 T2 S0 T3 S1 - - -"},
        // A second change of group: the third group prints without a subtotal, never past the two slots.
        {"A G A", conSub(Tributi({{"A00", 1, 1, "%", 1, "A"}, {"406", 1, 1, "%", 1, "G"}, {"B00", 1, 1, "%", 1, "A"}}), "A", "G"),
         "T1 S0 T2 S1 T3 - - -"},
    };
    for (const Caso& c : casi) EXPECT_EQ(Forma(c.t, RigheRiquadro47(c.t)), c.forma) << c.nome;
}

TEST(Riquadro47, LinesNineAndTenArePrintedOrTheBoxSaysWhatItLeftOut) {
    TipoRecTributi otto;
    for (int i = 0; i < 8; ++i) {
        otto.Bol47Tributo[i] = QString("C%1").arg(i, 2, 10, QChar('0'));
        otto.Bol47Pagamento[i] = "A";
    }
    EXPECT_EQ(Forma(otto, RigheRiquadro47(otto)), "T1 T2 T3 T4 T5 T6 T7 T8");

    // Line 9 filled, line 8 empty: each tax line keeps its place.
    TipoRecTributi nove = otto;
    nove.Bol47Tributo[7] = "";
    nove.Bol47Tributo[8] = "C09";
    nove.Bol47Pagamento[8] = "A";
    const QStringList righe = RigheRiquadro47(nove, 9);
    EXPECT_EQ(Forma(nove, righe), "T1 T2 T3 T4 T5 T6 T7 - T9");

    // Eight lines and a change of group need nine places: on eight the last says so.
    TipoRecTributi cambio = otto;
    cambio.Bol47Pagamento[7] = "G";
    cambio.Bol47SubTotImp = {7, 1};
    cambio.Bol47SubTotPag[0] = "A";
    cambio.Bol47SubTotPag[1] = "G";
    const QStringList otto_righe = RigheRiquadro47(cambio);
    EXPECT_EQ(Forma(cambio, otto_righe), "T1 T2 T3 T4 T5 T6 T7 !");
    EXPECT_EQ(otto_righe[7].trimmed(), "*** ALTRE 2 RIGHE NON STAMPATE ***");
    EXPECT_EQ(Forma(cambio, RigheRiquadro47(cambio, 9)), "T1 T2 T3 T4 T5 T6 T7 S0 T8");
}

TEST(Riquadro47, SummaryByCodeAndMethod) {
    TipoRiepilogoTributi s;
    AccumulaArticolo(s, Tributi({{"A00", 0, 0, "", 10, "A"}, {"406", 0, 0, "", 5, "G"}}));
    AccumulaArticolo(s, Tributi({{"A00", 0, 0, "", 2.5, "A"}, {"A00", 0, 0, "", 1, "G"}}));
    EXPECT_EQ(s.CodiceRiepilogo[0], "A00");
    EXPECT_DOUBLE_EQ(s.ImportoRiepilogo[0], 12.5);
    EXPECT_EQ(s.CodiceRiepilogo[2], "A00");
    EXPECT_EQ(s.PagamentoRiepilogo[2], "G");
    EXPECT_DOUBLE_EQ(s.TotaliModo[1], 6);
    EXPECT_DOUBLE_EQ(s.TotaleRiepilogo, 18.5);

    // Tax lines 9 and 10 are summarised like the others.
    TipoRecTributi dieci;
    dieci.Bol47Tributo[9] = "Z10";
    dieci.Bol47Importo[9] = 3;
    dieci.Bol47Pagamento[9] = "A";
    AccumulaArticolo(s, dieci);
    EXPECT_EQ(s.CodiceRiepilogo[3], "Z10");
    EXPECT_DOUBLE_EQ(s.TotaleRiepilogo, 21.5);
}

TEST(Riquadro47, SummaryLimits) {
    TipoRiepilogoTributi s;
    TipoRecTributi t;
    for (int i = 0; i < 9; ++i) {
        t.Bol47Tributo[i] = QString("C%1").arg(i);
        t.Bol47Importo[i] = 1;
        t.Bol47Pagamento[i] = "A";
    }
    AccumulaArticolo(s, t);
    // The ninth pair finds no row, yet counts in the totals.
    EXPECT_EQ(s.CodiceRiepilogo[7], "C7 ");
    EXPECT_DOUBLE_EQ(s.TotaleRiepilogo, 9);
    // A fifth method counts nowhere.
    TipoRecTributi m = Tributi({{"X1", 0, 0, "", 1, "B"}, {"X2", 0, 0, "", 1, "C"}, {"X3", 0, 0, "", 1, "D"}, {"X4", 0, 0, "", 100, "E"}});
    AccumulaArticolo(s, m);
    EXPECT_DOUBLE_EQ(s.TotaleRiepilogo, 12);
}

}  // namespace

// The article form drawn like boxes 31 to 48 of the document: each box's

#include "forms/dialogs/colori.h"
#include "common/fixed_width.h"
#include "forms/dialogs/errori_dati.h"
// caption on the grid row above its fields, the display labels of boxes 42,
// 45, 46 and 48 and the totals of box 47, and box 36's wording carried into
// the header's box 2.
#include "editor/articles/fimcorpo.h"

#include "common/number_text.h"
#include "data/rec_articolo.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "data/ricerca_tabelle.h"
#include "data/stato_dati.h"
#include "editor/articles/tabella_fimcorpo.h"
#include "data/tabelle_condivise.h"
#include "editor/articles/fimcorpo_regole.h"
#include "platform/ui/controls.h"

using namespace vk::ui;
using namespace disegno_corpo;

namespace {

const Font kDidascalia{QStringLiteral("MS Sans Serif"), 7};
const Font kValore{QStringLiteral("MS Sans Serif"), 8.25, true};
constexpr int kSfondoValore = colori::kBianco;
using colori::kVerdeChiaro;
// Captions start 60 below the top of their grid row, so this height ends them exactly at the row's
// bottom edge.
constexpr int kAltezzaDidascalia = kRiga - 60;

// One fixed caption of the form. The index is -1 for a name that stands alone; the row counts grid
// rows and is turned into a position by top(), while x and the width are form units.
struct Didascalia {
    const char* nome;
    int indice;
    const char* testo;
    int x, riga, larghezza;
};

}  // namespace

// Creates the labels that mostraEtichette fills through the member pointers, so it has to run
// first. It also dereferences lbValori 7 to 9, every entry of chkForza and entries 1 to 3 of
// ckFrzVal, which must therefore already point to controls.
void FimCorpo::disegnaRiquadri() {
    const int A = kColonnaA, B = kColonnaB, C = kColonnaC, T = kSinistraTributi;
    // The headings of box 47 take the grid row directly above its first tax line.
    const int primaRiga = kRigaTributi - 1;
    // Each caption as the document's box carries it.
    const Didascalia didascalie[] = {
        {"Lbl", 32, " 32", A, 0, 540},
        {"Lbl", 33, " 33 Codice delle merci", A + 600, 0, 3360},
        {"Lbl", 31, "  31 Colli e designazione delle merci", A, 2, 4000},
        {"Lbl", 44, " 44 Menzioni speciali", A, 11, 4000},
        {"Lbl", 34, " 34 Cod. orig.", B, 0, 1500},
        {"Lbl", 35, " 35 Massa lorda", B + 1560, 0, 1800},
        {"Lbl", 36, " 36 Prf.", B + 3420, 0, 660},
        {"Lbl", 37, " 37 Regime", B, 2, 1500},
        {"Lbl", 38, " 38 Massa netta", B + 1560, 2, 1800},
        {"Lbl", 39, " 39  ", B + 3420, 2, 660},
        {"Lbl", 40, " 40 Dich. sommaria/Doc. precedente", B, 4, 4080},
        {"LbPa", 0, " Pr.All.", B, 5, 780},
        {"LbPa", 1, "R.Prec", B, 6, 780},
        {"Lbl", 41, " 41 Unità supplem.", B, 7, 2300},
        {"Lbl", 43, " MS", B + 2400, 7, 660},
        {"Label1", -1, "47", T, primaRiga, 300},
        {"Ltipo", -1, "Tipo", T + kTributoCodice, primaRiga, 525},
        {"Lbase", -1, " Base imponibile", T + kTributoBase, primaRiga, 1875},
        {"Laliq", -1, " Aliquota", T + kTributoAliquota, primaRiga, 1740},
        {"Limpo", -1, " Importo", T + kTributoImporto, primaRiga, 1875},
        {"Lmp", -1, "MP", T + kTributoPagamento, primaRiga, 300},
        {"Lconto", -1, " 48 Dilaz. di pagam.", C, 10, 2700},
    };
    // The texts go through fromUtf8 because box 41's caption holds an accented letter; a Latin-1
    // conversion would show it as two wrong characters.
    for (const Didascalia& d : didascalie)
        add<Label>(QLatin1String(d.nome), d.indice)
            .setCaption(QString::fromUtf8(d.testo))
            .setFont(kDidascalia)
            .move(d.x, disegno_corpo::top(d.riga) + 60, d.larghezza, kAltezzaDidascalia);

    // A value shown, not typed: right-aligned on white, beside its caption.
    auto valore = [this](const QString& nome, int indice, int x, int riga, int larghezza) {
        Label& l = add<Label>(nome, indice);
        l.setFont(kValore).setBackColor(kSfondoValore).move(x, disegno_corpo::top(riga), larghezza, kRiga);
        l.setAlignment(vbRightJustify);
        return &l;
    };
    // Boxes 42, 45 and 46 under the value rows; box 48 under them.
    const char* riquadri[3] = {" 46  Val. Statistico", " 45  Aggiustamento", " 42  Prezzo Articolo"};
    // The index runs against the rows: 7 (box 46) goes to row 9, 8 (box 45) to row 8 and 9 (box
    // 42) to row 7. The three values placed below use the same rows, so both must move together.
    for (int v = 7; v <= 9; ++v)
        lbValori[size_t(v)]->setCaption(QLatin1String(riquadri[v - 7])).move(C, disegno_corpo::top(16 - v), 2700, kRiga);
    // 2805 is the caption's width of 2700 plus a gap of 105.
    lbValFatt = valore(QStringLiteral("lbValFatt"), -1, C + 2805, 7, larghezza(12));
    LbAggiust = valore(QStringLiteral("LbAggiust"), -1, C + 2805, 8, larghezza(12));
    lbValStat = valore(QStringLiteral("lbValStat"), -1, C + 2805, 9, larghezza(12));
    // Box 48 sits on row 11, under its caption on row 10. It holds account codes and not an
    // amount, hence the left alignment that replaces the default of valore.
    lbContoDB = valore(QStringLiteral("lbContoDB"), -1, C, 11, 2700);
    lbContoDB->setAlignment(vbLeftJustify);

    // The totals of box 47 by payment mode, beside its lines.
    const int X = T + kTributoPagamento + 900;
    // The amounts start 1620 right of X, which clears the 1560 wide captions by 60; the payment
    // mode follows 60 after a 13-character amount.
    const int xImporto = X + 1620, xModo = xImporto + larghezza(13) + 60;
    auto totale = [&](const QString& nome, int indice, const QString& testo, int riga) {
        add<Label>(nome, indice).setCaption(testo).setFont(kDidascalia).move(X, disegno_corpo::top(riga) + 60, 1560, kAltezzaDidascalia);
    };
    // Counted from the first tax line, the two mode totals take rows 0 and 1, the sub-totals rows
    // 2 and 3, and the article's total row 5, with row 4 left free.
    totale(QStringLiteral("Label2"), 0, QStringLiteral("Totale G"), kRigaTributi);
    totale(QStringLiteral("Label2"), 1, QStringLiteral("Totale F"), kRigaTributi + 1);
    totale(QStringLiteral("Label2"), 2, QStringLiteral("Totale Articolo"), kRigaTributi + 5);
    lbTotIVA = valore(QStringLiteral("lbTotIVA"), -1, xImporto, kRigaTributi, larghezza(13));
    lbTotDaz = valore(QStringLiteral("lbTotDaz"), -1, xImporto, kRigaTributi + 1, larghezza(13));
    lbTotTribu = valore(QStringLiteral("lbTotTribu"), -1, xImporto, kRigaTributi + 5, larghezza(13));
    lbTotMp = valore(QStringLiteral("lbTotMp"), -1, xModo, kRigaTributi + 5, larghezza(1));
    lbTotMp->setAlignment(vbCenter);
    // Caption, amount and mode of a sub-total are kept in arrays under the same index, so that
    // mostraEtichette can show or hide the three together.
    for (int c = 0; c < 2; ++c) {
        const int riga = kRigaTributi + 2 + c;
        lbSUB[size_t(c)] = &add<Label>(QStringLiteral("lbSUB"), c);
        lbSUB[size_t(c)]->setCaption(QStringLiteral("Sub Totale %1").arg(c + 1)).setFont(kDidascalia).move(X, disegno_corpo::top(riga) + 60, 1560, kAltezzaDidascalia);
        lbTotSub[size_t(c)] = valore(QStringLiteral("lbTotSub"), c, xImporto, riga, larghezza(13));
        lbMpSub[size_t(c)] = valore(QStringLiteral("lbMpSub"), c, xModo, riga, larghezza(1));
        lbMpSub[size_t(c)]->setAlignment(vbCenter);
    }

    // The forced-base and forced-freight boxes show where the focus is.
    const int kFuoco = rgb(192, 64, 0);
    // The handlers capture the pointer by value: it is the loop's variable, and a reference to it
    // would dangle once the loop ends.
    for (CheckBox* c : chkForza) {
        c->setBackColor(kVerdeChiaro);
        c->onGotFocus = [c, kFuoco] { c->setBackColor(kFuoco); };
        c->onLostFocus = [c] { c->setBackColor(kVerdeChiaro); };
    }
    // Entry 0 of ckFrzVal is not used, so the loop starts at 1. These boxes go back to the button
    // colour, not to the green of chkForza.
    for (int v = 1; v <= 3; ++v) {
        CheckBox* c = ckFrzVal[size_t(v)];
        c->onGotFocus = [c, kFuoco] { c->setBackColor(kFuoco); };
        c->onLostFocus = [c] { c->setBackColor(vbButtonFace); };
    }

    // Kept invisible: it serves for its position only, on the caption row of box 40.
    XYsalta = &add<Label>(QStringLiteral("XYsalta"));
    XYsalta->setCaption(QStringLiteral("XY")).move(B + 1560, disegno_corpo::top(4), 300, kRiga);
    XYsalta->setVisible(false);
}

// Copies the amounts already in the records to the labels and calculates nothing, so it must be
// called again whenever the article, its taxes or the header's accounts change.
void FimCorpo::mostraEtichette() {
    const auto& a = stato::modello.RecArticolo;
    lbValFatt->setCaption(TestoDueDecimali(a.Bol42PrezzoArticolo));
    LbAggiust->setCaption(TestoDueDecimali(a.Bol45Aggiustamento));
    lbValStat->setCaption(TestoValoreStatistico(a).trimmed());
    // The header's debit accounts of the deferred payment.
    const auto& h = stato::modello.RecTestata;
    // The G account comes first and the F account, when there is one, follows after a blank. With
    // "123" and "456" the caption becomes "123 456 ": trailing blanks are cut and a single one is
    // put back.
    QString conti = h.BolContoDebitoG.testo();
    if (!h.BolContoDebitoF.vuoto()) conti += QLatin1Char(' ') + h.BolContoDebitoF.testo();
    lbContoDB->setCaption(TogliSpaziDestra(conti) + QLatin1Char(' '));

    const auto& t = stato::modello.RecTributi;
    lbTotIVA->setCaption(FormattaDueDecimali(t.Bol47TotaleImpG));
    lbTotDaz->setCaption(FormattaDueDecimali(t.Bol47TotaleImpF));
    lbTotTribu->setCaption(FormattaDueDecimali(t.Bol47TotaleImp));
    lbTotMp->setCaption(t.Bol47TotalePag.testo());
    // The two sub-totals only when the payment splits over two modes.
    const bool divisi = t.Bol47SubTotImp[1] > 0;
    // The second sub-total alone decides for both rows. The captions are written even when hidden,
    // so a row shown later never carries the figures of an earlier article.
    for (size_t c = 0; c < 2; ++c) {
        lbTotSub[c]->setCaption(FormattaDueDecimali(t.Bol47SubTotImp[c]));
        lbMpSub[c]->setCaption(t.Bol47SubTotPag[c].testo());
        for (Label* l : {lbSUB[c], lbTotSub[c], lbMpSub[c]}) l->setVisible(divisi);
    }
}

// Looks up the current article's box 36 and writes into the header record, which the model's
// articles share: the wording carried last is the one that stays in box 2.
void FimCorpo::DicituraPreferenza() {
    const auto preferenza = CercaConRiprova(QStringLiteral("PREFERENZE"), stato::modello.RecArticolo.Bol36.trimmed());
    // No result and a result with a blank code are treated alike: the header keeps its lines.
    if (preferenza && !preferenza->codice.isEmpty()) {
        const auto righe = DicituraRiquadro2(preferenza->dicitura);
        for (size_t i = 0; i < 3; ++i)
            if (righe[i]) stato::modello.RecTestata.Bol02Speditore[i + 2] = *righe[i];
    }
    // Stands outside the test so that the table is closed whether or not the preference was found.
    ChiudiTabDoganale();
}

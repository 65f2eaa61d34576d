/*
 * Lays out a fixed pop-up of ten captioned rows and fills it on load from the model totals already
 * held in the shared state, adding nothing up itself. The constructor places the labels, the euro
 * frame and the two buttons; onLoad turns the figures into text and decides whether the frame is
 * shown. The outcome travels back through stato::messaggi.CampoErrato, which a button sets before
 * unloading the form and MostraTotalOk reads once the modal loop has ended.
 */
#include "editor/articles/totalok.h"

#include "forms/dialogs/colori.h"
#include "common/number_text.h"
#include "forms/dialogs/form_placement.h"
#include "common/number_format.h"
#include "common/stato.h"
#include "data/stato_dati.h"
#include "editor/articles/calcoli_articolo.h"
#include "editor/articles/totali_modello.h"

using namespace vk::ui;

namespace {

constexpr int kSfondo = colori::kGrigioChiaro;
constexpr int kAltezzaRiga = 360;
// Row r starts at 120 + r * 360, so row 5, the invoice, is at 1920. The labels, the currencies and
// the frame are all placed from these two values.
constexpr int kPrimaRiga = 120;

}  // namespace

TotalOk::TotalOk() : Form(QStringLiteral("TotalOk")) {
    setCaption(QStringLiteral("VALORI TOTALI DELLA BOLLA"));
    setBorderStyle(vbFixedDialog);
    setControlBox(false);
    setClientSize(6555, 3975);
    setBackColor(kSfondo);

    // The order fixes the row numbers that the value labels and the text array in onLoad rely on:
    // invoice in row 5, total freight in row 6, the three freight types in rows 7 to 9.
    static const char* const kDidascalie[10] = {"Numero Articoli", "Colli",       "Massa Lorda",    "Massa Netta",    "Unità suppl.",
                                                "Imp. Fattura",    "Nolo Totale", "Nolo Extra CEE", "Nolo Nazionale", "Nolo CEE"};
    const Font didascalia{QStringLiteral("Courier New"), 9.75};
    Font valore{QStringLiteral("MS Sans Serif"), 9.75};
    valore.bold = true;
    for (int r = 0; r < 10; ++r) {
        Label& l = add<Label>(QStringLiteral("Label1"), r);
        Label1[size_t(r)] = &l;
        l.move(120, kPrimaRiga + r * kAltezzaRiga, 1815, 285);
        l.setCaption(QString::fromUtf8(kDidascalie[r]));
        l.setFont(didascalia);
        l.setBackColor(kSfondo);
    }
    Frame1.setCaption(QStringLiteral("Controvalore in EURO"));
    // The frame starts 240 above row 5, at 1680, and its labels start 240 inside it. Label 12 thus
    // lands at 1920, level with row 5, and label 16 at 1680 + 1680 = 3360, level with row 9. The
    // two 240s must change together.
    Frame1.move(4440, kPrimaRiga + 5 * kAltezzaRiga - 240, 1995, 5 * kAltezzaRiga + 300);
    for (int i = 0; i < 17; ++i) {
        // 0 to 9 the values by row, 10 and 11 the invoice and freight
        // currencies, 12 to 16 the countervalues of rows 5 to 9 in the frame.
        Label& l = i >= 12 ? add<Label>(QStringLiteral("lbTot"), i, &Frame1) : add<Label>(QStringLiteral("lbTot"), i);
        lbTot[size_t(i)] = &l;
        if (i < 10)
            l.move(1980, kPrimaRiga + i * kAltezzaRiga, 1695, 285);
        else if (i < 12)
            l.move(3720, kPrimaRiga + (i - 5) * kAltezzaRiga, 600, 285);
        else
            l.move(120, 240 + (i - 12) * kAltezzaRiga, 1755, 285);
        l.setFont(valore);
        l.setAlignment(vbRightJustify);
    }
    Conferma.move(3870, 450, 2535, 375);
    Conferma.setCaption(QStringLiteral("&CONFERMA"));
    Correggi.move(3870, 810, 2535, 375);
    Correggi.setCaption(QStringLiteral("&CORREGGI GLI ARTICOLI"));
    setTabOrder({&Conferma, &Correggi});
    // The control index doubles as the result, 0 for Conferma and 1 for Correggi. The pointer is
    // captured by value because the loop variable is gone by the time a click arrives.
    for (CommandButton* b : {&Conferma, &Correggi})
        b->onClick = [this, b] {
            stato::messaggi.CampoErrato = int16_t(b->index());
            unload();
        };
}

void TotalOk::onLoad() {
    CentraForm(*this);
    const auto& t = stato::modello.RecTestata;
    const auto& n = stato::modello.NoliArticoli;
    const QString& euro = stato::impostazioni.NazioneComunitaria;
    // Articles invoiced in different currencies add up only in euro, as box
    // 22 shows them, and so does freight, each row in the currency beside its
    // total; the frame's figures are all in euro.
    const double fattura = t.BolTotfattMoneta.trimmed() == euro ? t.ImportoFatturaEuro : t.ImportoFatturaValuta;
    const std::array<double, 4> noli = NoliMostrati(n);
    // Position i is the text of lbTot[i], so an entry inserted or moved here shifts each later
    // figure to the wrong label.
    const std::array<QString, 17> valori = {
        QString::number(t.TotaleArticoli),  QString::number(t.TotaleColli),   FormattaDueDecimali(t.BolTotaleLordo),
        FormattaDueDecimali(t.BolTotaleNetto),      FormattaDueDecimali(t.TotaleSecondaUnita), FormattaDueDecimali(fattura),
        FormattaDueDecimali(noli[0]),
        FormattaDueDecimali(noli[1]),               FormattaDueDecimali(noli[2]),             FormattaDueDecimali(noli[3]),
        t.BolTotfattMoneta,                 n.MonetaNoli,                     FormattaDueDecimali(t.ImportoFatturaEuro),
        FormattaDueDecimali(n.TotaleNoliEuro),      FormattaDueDecimali(n.ControvaloreNoliEuro[1]),
        FormattaDueDecimali(n.ControvaloreNoliEuro[2]), FormattaDueDecimali(n.ControvaloreNoliEuro[3])};
    // One trailing blank keeps the right-aligned figures off the edge.
    for (size_t i = 0; i < valori.size(); ++i) lbTot[i]->setCaption(valori[i] + QLatin1Char(' '));
    Frame1.setVisible(n.MonetaNoli.trimmed() != euro || t.BolTotfattMoneta.trimmed() != euro);
}

int MostraTotalOk() {
    TotalOk f;
    f.showModal();
    return stato::messaggi.CampoErrato;
}

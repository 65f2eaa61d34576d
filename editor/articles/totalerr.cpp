/*
 * Sets the totals declared for the model against those computed from its articles and, when they
 * disagree, lets the operator decide which side stands. MostraQuadratura is the way in:
 * TotaliSquadrati chooses between this pop-up and the totals display, and the pop-up asks the same
 * function which boxes to mark, so choice and marks follow one rule. The buttons pass their
 * outcome through stato::messaggi.CampoErrato, which MostraTotalErr reads once the modal form has
 * closed. Nothing here recomputes the articles' totals, so those in stato::modello must be up to
 * date before the call.
 */
#include "editor/articles/totalerr.h"

#include "forms/dialogs/colori.h"
#include "common/number_text.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "common/stato.h"
#include "data/stato_dati.h"
#include "data/totali_bolla_base.h"
#include "editor/articles/calcoli_articolo.h"
#include "editor/articles/righe_totali.h"
#include "editor/articles/totalok.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/ui/screen.h"

#include <algorithm>
#include <cmath>

using namespace vk::ui;

namespace {

constexpr int kSfondo = colori::kPesca;
using colori::kSfondoCampi;
using colori::kTestoCampi;
constexpr int kDiverso = colori::kRosa;  // RGB(255, 192, 192) as BGR

int32_t intero(const TextBox& box) { return TotaleDichiaratoIntero(box.text()); }

}  // namespace

TotalErr::TotalErr() : Form(QStringLiteral("TotalErr")) {
    setCaption(QStringLiteral("ERRORI DI QUADRATURA"));
    setBorderStyle(vbFixedDialog);
    setClientSize(11280, 1425);
    setBackColor(kSfondo);
    setKeyPreview(true);

    DisponiTitoliTotali(Label1, Label2, kSfondo);

    Font grassetto{QStringLiteral("Courier New"), 11.25};
    grassetto.bold = true;
    for (int n = 1; n <= 7; ++n) {
        Txt[size_t(n)] = &add<TextBox>(QStringLiteral("Txt"), n);
        Tot[size_t(n)] = &add<TextBox>(QStringLiteral("Tot"), n);
        const ColonnaTotale& c = kColonneTotali[size_t(n)];
        // Both rows take left edge, width and length limit from their column, so a declared total
        // stands right above its computed one: 315 for the upper row, 675 for the lower.
        for (TextBox* b : {Txt[size_t(n)], Tot[size_t(n)]}) {
            b->move(c.left, b == Txt[size_t(n)] ? 315 : 675, c.width, 375);
            b->setAlignment(vbRightJustify);
            b->setBackColor(kSfondoCampi);
            b->setForeColor(kTestoCampi);
            b->setFont(grassetto);
            b->setMaxLength(c.maxLength);
            // ForzaCalcolati reads the computed row back from these boxes, so the operator must
            // not be able to type in them.
            b->setEnabled(false);
        }
    }

    Accetta.move(1980, 1080, 2625, 330);
    Accetta.setCaption(QStringLiteral("&ACCETTA I VALORI"));
    Forza.move(4590, 1080, 2625, 330);
    Forza.setCaption(QStringLiteral("&FORZA I CALCOLATI"));
    Correggi.move(7200, 1080, 2625, 330);
    Correggi.setCaption(QStringLiteral("&CORREGGI GLI ARTICOLI"));
    setTabOrder({&Accetta, &Forza, &Correggi});

    Correggi.onClick = [this] {
        stato::messaggi.CampoErrato = 1;
        unload();
    };
    Accetta.onClick = [this] {
        stato::messaggi.CampoErrato = 0;
        unload();
    };
    // The outcome is 0 before the forcing starts, so a failed write to the database still counts
    // as going on. The forcing comes before the unload because it takes its values from the boxes.
    Forza.onClick = [this] {
        stato::messaggi.CampoErrato = 0;
        ForzaCalcolati();
        unload();
    };
}

void TotalErr::onLoad() {
    int alto = screenHeight() - AltezzaArticoli - height();
    // Without room above the article form the pop-up covers its upper part instead. With a screen
    // of 12000, an article form of 10200 and a pop-up of 2000, alto is -200 and becomes 1800,
    // where a form of that height resting on the bottom of the screen begins.
    if (alto < 0) alto += height();
    move(std::max(0, (screenWidth() - width()) / 2), alto);
    MostraTotali();
}

void TotalErr::MostraTotali() {
    // Closing the window by its box counts as going on.
    stato::messaggi.CampoErrato = 0;
    const auto& d = stato::modello.TotaliDichiarati;
    const auto& t = stato::modello.RecTestata;
    // The invoice is compared in its own currency, except when that is the common one
    // (NazioneComunitaria): then the euro amount counts. TotaliSquadrati makes the same choice,
    // and the two must stay alike or the mark would not fit the amount shown.
    const double fattura =
        t.BolTotfattMoneta.trimmed() != stato::impostazioni.NazioneComunitaria ? t.ImportoFatturaValuta : t.ImportoFatturaEuro;
    const std::array<QString, 8> dichiarati = {QString(), QString::number(d.BolTotQuadrArtic), QString::number(d.BolTotQuadrColli),
                                               FormattaDueDecimali(d.BolTotQuadrLordo), FormattaDueDecimali(d.BolTotQuadrNetto),
                                               FormattaDueDecimali(d.BolTotQuadrIIuni), FormattaDueDecimali(d.BolTotQuadrFatt),
                                               FormattaDueDecimali(d.BolTotQuadrNolo)};
    const std::array<QString, 8> calcolati = {QString(), QString::number(t.TotaleArticoli), QString::number(t.TotaleColli),
                                              FormattaDueDecimali(t.BolTotaleLordo), FormattaDueDecimali(t.BolTotaleNetto),
                                              FormattaDueDecimali(t.TotaleSecondaUnita), FormattaDueDecimali(fattura),
                                              FormattaDueDecimali(stato::modello.NoliArticoli.TotaleNoli)};
    for (int n = 1; n <= 7; ++n) {
        Txt[size_t(n)]->setText(dichiarati[size_t(n)]);
        Tot[size_t(n)]->setText(calcolati[size_t(n)]);
    }
    // Marks are only ever set, not cleared: MostraTotalErr builds a new form for each showing, so
    // the boxes start in their normal colour.
    const std::array<bool, 8> diversi = TotaliSquadrati();
    for (int n = 1; n <= 7; ++n)
        if (diversi[size_t(n)]) Tot[size_t(n)]->setBackColor(kDiverso);
}

std::array<bool, 8> TotaliSquadrati() {
    const auto& d = stato::modello.TotaliDichiarati;
    const auto& t = stato::modello.RecTestata;
    const double fattura =
        t.BolTotfattMoneta.trimmed() != stato::impostazioni.NazioneComunitaria ? t.ImportoFatturaValuta : t.ImportoFatturaEuro;
    // Columns 1 to 5 compare the numbers, the invoice the texts shown, the
    // freight the plain texts: a declared 0 marks nothing.
    const std::array<double, 8> valoriDichiarati = {0, double(d.BolTotQuadrArtic), double(d.BolTotQuadrColli), d.BolTotQuadrLordo,
                                                    d.BolTotQuadrNetto, d.BolTotQuadrIIuni, d.BolTotQuadrFatt, d.BolTotQuadrNolo};
    // Ends at index 5 because the invoice and the freight are compared as texts further down; the
    // n <= 5 test keeps the loop inside it.
    const std::array<double, 6> valoriCalcolati = {0, double(t.TotaleArticoli), double(t.TotaleColli), t.BolTotaleLordo,
                                                   t.BolTotaleNetto, t.TotaleSecondaUnita};
    std::array<bool, 8> diversi{};
    for (int n = 1; n <= 7; ++n) {
        // With 10 packages declared and 12 computed, diversi[2] becomes true; with 0 or a negative
        // number declared it stays false whatever the articles add up to.
        if (!(valoriDichiarati[size_t(n)] > 0)) continue;
        if (n <= 5)
            diversi[size_t(n)] = valoriDichiarati[size_t(n)] != valoriCalcolati[size_t(n)];
        else if (n == 6)
            diversi[size_t(n)] = FormattaDueDecimali(d.BolTotQuadrFatt) != FormattaDueDecimali(fattura);
        else
            diversi[size_t(n)] =
                TestoNumeroSemplice(d.BolTotQuadrNolo).trimmed() != TestoNumeroSemplice(stato::modello.NoliArticoli.TotaleNoli).trimmed();
    }
    return diversi;
}

int MostraQuadratura(int altezzaArticoli, std::function<void(const QString&)> noloTestata) {
    const std::array<bool, 8> diversi = TotaliSquadrati();
    // One differing column is enough for the errors pop-up. The freight callback goes only there,
    // since the totals display forces nothing.
    if (std::any_of(diversi.begin(), diversi.end(), [](bool d) { return d; }))
        return MostraTotalErr(altezzaArticoli, std::move(noloTestata));
    return MostraTotalOk();
}

// Takes the computed totals from the texts on show, not from the records, so what is declared is
// the amount as formatted for the operator.
void TotalErr::ForzaCalcolati() {
    auto& d = stato::modello.TotaliDichiarati;
    d.BolTotQuadrArtic = intero(*Tot[1]);
    d.BolTotQuadrColli = intero(*Tot[2]);
    d.BolTotQuadrLordo = TotaleDichiarato(Tot[3]->text());
    d.BolTotQuadrNetto = TotaleDichiarato(Tot[4]->text());
    d.BolTotQuadrIIuni = TotaleDichiarato(Tot[5]->text());
    d.BolTotQuadrFatt = TotaleDichiarato(Tot[6]->text());
    d.BolTotQuadrNolo = TotaleDichiarato(Tot[7]->text());
    // The header record gets the new freight before the callback and the write, because
    // ScriviTotaliBollaBase is handed that record together with the declared totals.
    stato::modello.RecTestata.ImportiNolo[0] = d.BolTotQuadrNolo;
    if (NoloTestata) NoloTestata(TestoNumeroSemplice(d.BolTotQuadrNolo));
    try {
        ScriviTotaliBollaBase(stato::archivi.DbModelli, stato::modello.RifModello, d, stato::modello.RecTestata);
    } catch (const vk::db::DbError& e) {
        // A database error is only reported: the declared totals and the header's freight keep
        // their forced values in memory, and the form then closes as usual.
        vk::MsgBox(ConAvvisoOccupato(e.number(), QStringLiteral("ERRORE NELL'AGGIORNAMENTO DEI TOTALI GENERALI")), vk::vbOKOnly);
    }
}

int MostraTotalErr(int altezzaArticoli, std::function<void(const QString&)> noloTestata) {
    TotalErr f;
    // Height and callback must be in place before showModal, as onLoad works out the position from
    // the height.
    f.AltezzaArticoli = altezzaArticoli;
    f.NoloTestata = std::move(noloTestata);
    f.showModal();
    return stato::messaggi.CampoErrato;
}

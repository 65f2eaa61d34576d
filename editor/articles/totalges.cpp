/*
 * Lets the operator enter the seven declared totals while the computed ones stand below for
 * comparison. onLoad fills both rows from stato::modello; typing passes through the key filters,
 * leaving a box runs its check, and CONFERMA alone copies the boxes back into the declared totals.
 * The handlers share two members: CampoCorrente, the box being edited, and SaltaControllo, which
 * suspends the checks while the operator heads for USCITA or an error message is open. The check
 * reports through stato::messaggi.CampoErrato, where 0 means passed and any other value is the
 * number of the failing box.
 */
#include "editor/articles/totalges.h"

#include "forms/dialogs/colori.h"
#include "common/number_text.h"
#include "common/decimal_rounding.h"
#include "data/stato_dati.h"
#include "forms/dialogs/key_handling.h"
#include "common/stato.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "data/rec_testata.h"
#include "editor/articles/calcoli_articolo.h"
#include "editor/articles/righe_totali.h"
#include "platform/core/message_box.h"
#include "platform/ui/screen.h"

#include <algorithm>

using namespace vk::ui;

namespace {

constexpr int kSfondo = colori::kVerdePallido;
using colori::kSfondoCampi;
using colori::kTestoCampi;

// A declared total as the header keeps it (the boxes 1 and 7 are never
// checked).
double numero(const TextBox& box) { return TotaleDichiarato(box.text()); }
// Serves the two counts, articles and packages, which are kept as whole numbers; the other five
// totals go through numero.
int32_t intero(const TextBox& box) { return TotaleDichiaratoIntero(box.text()); }

}  // namespace

TotalGes::TotalGes() : Form(QStringLiteral("TotalGes")) {
    setCaption(QStringLiteral("IMPOSTAZIONE VALORI TOTALI  PER QUADRATURA"));
    setBorderStyle(vbFixedDialog);
    setClientSize(11280, 1440);
    setBackColor(kSfondo);
    setKeyPreview(true);

    DisponiTitoliTotali(Label1, Label2, kSfondo);

    const Font carattere{QStringLiteral("Courier New"), 11.25};
    Font grassetto = carattere;
    grassetto.bold = true;
    for (int n = 1; n <= 7; ++n) {
        Txt[size_t(n)] = &add<TextBox>(QStringLiteral("Txt"), n);
        Tot[size_t(n)] = &add<TextBox>(QStringLiteral("Tot"), n);
    }
    for (int n = 1; n <= 7; ++n) {
        const ColonnaTotale& c = kColonneTotali[size_t(n)];
        for (TextBox* b : {Txt[size_t(n)], Tot[size_t(n)]}) {
            b->move(c.left, b == Txt[size_t(n)] ? 315 : 675, c.width, 375);
            b->setAlignment(vbRightJustify);
            b->setBackColor(kSfondoCampi);
            b->setForeColor(kTestoCampi);
        }
        Txt[size_t(n)]->setFont(carattere);
        Txt[size_t(n)]->setMaxLength(c.maxLength);
        Tot[size_t(n)]->setFont(grassetto);
        // A disabled box cannot take the focus, so the key handlers have to look for the active
        // control among the Txt boxes only.
        Tot[size_t(n)]->setEnabled(false);

        TextBox& box = *Txt[size_t(n)];
        // n is copied because the loop goes on changing it. box is a reference, so capturing it by
        // reference reaches the control itself, which outlasts the loop.
        box.onGotFocus = [this, n, &box] {
            if (SaltaControllo) return;
            stato::messaggi.CampoErrato = 0;
            CampoCorrente = n;
            SelezionaTesto(box);
        };
        // A box that fails its check keeps the focus until it passes; the way
        // out is USCITA, which skips the check.
        box.onValidate = [this, n](bool& cancel) {
            // The flag is good for one departure: it is used up here, so a later move between
            // boxes is checked again.
            if (SaltaControllo) {
                SaltaControllo = false;
                return;
            }
            ControllaTotale(n);
            if (stato::messaggi.CampoErrato > 0) {
                // Raised around the message so that focus events it sets off neither start a
                // second check nor, through onGotFocus, reset CampoErrato and CampoCorrente.
                SaltaControllo = true;
                ErroreTotale();
                SaltaControllo = false;
                cancel = true;
            }
        };
    }

    Conferma.move(7605, 1035, 1815, 330);
    Conferma.setCaption(QStringLiteral("&CONFERMA"));
    Uscita.move(9405, 1035, 1815, 330);
    Uscita.setCaption(QStringLiteral("&USCITA"));
    setTabOrder({Txt[1], Txt[2], Txt[3], Txt[4], Txt[5], Txt[6], Txt[7], &Conferma, &Uscita});

    // Reaching USCITA by keyboard or pressing it with the mouse both raise the flag, so a box with
    // a wrong value does not hold the operator back. Losing the focus from either button lowers
    // it, and the checks apply again.
    Uscita.onGotFocus = [this] { SaltaControllo = true; };
    Uscita.onMouseDown = [this](int, int, int, int) { SaltaControllo = true; };
    for (CommandButton* b : {&Conferma, &Uscita}) b->onLostFocus = [this] { SaltaControllo = false; };

    Conferma.onClick = [this] {
        auto& d = stato::modello.TotaliDichiarati;
        d.BolTotQuadrArtic = intero(*Txt[1]);
        d.BolTotQuadrColli = intero(*Txt[2]);
        d.BolTotQuadrLordo = numero(*Txt[3]);
        d.BolTotQuadrNetto = numero(*Txt[4]);
        d.BolTotQuadrIIuni = numero(*Txt[5]);
        d.BolTotQuadrFatt = numero(*Txt[6]);
        d.BolTotQuadrNolo = numero(*Txt[7]);
        unload();
    };
    Uscita.onClick = [this] {
        SaltaControllo = true;
        unload();
    };
}

void TotalGes::onLoad() {
    // Just above the article form, across the middle of the screen.
    int alto = screenHeight() - AltezzaArticoli - height();
    // When the place above the article form would begin off the screen, the pop-up opens over that
    // form's upper edge. With a screen of 11000, an article form of 10200 and a pop-up of 2000,
    // alto would be -1200 and becomes 800.
    if (alto < 0) alto = screenHeight() - AltezzaArticoli;
    move(std::max(0, (screenWidth() - width()) / 2), alto);
    // Articles and packages accept digits only, the other boxes decimal numbers; onKeyPress picks
    // its filter by this class.
    ClasseCampo.fill(2);
    ClasseCampo[1] = ClasseCampo[2] = 1;
    MostraTotali();
}

// Clears a flag left raised, so the first box left after the form becomes active is checked.
void TotalGes::onActivate() { SaltaControllo = false; }

void TotalGes::MostraTotali() {
    stato::messaggi.CampoErrato = 0;
    CampoCorrente = 1;
    const auto& d = stato::modello.TotaliDichiarati;
    Txt[1]->setText(QString::number(d.BolTotQuadrArtic));
    Txt[2]->setText(QString::number(d.BolTotQuadrColli));
    Txt[3]->setText(FormattaDueDecimali(d.BolTotQuadrLordo));
    Txt[4]->setText(FormattaDueDecimali(d.BolTotQuadrNetto));
    Txt[5]->setText(FormattaDueDecimali(d.BolTotQuadrIIuni));
    Txt[6]->setText(FormattaDueDecimali(d.BolTotQuadrFatt));
    Txt[7]->setText(FormattaDueDecimali(d.BolTotQuadrNolo));
    const auto& t = stato::modello.RecTestata;
    Tot[1]->setText(QString::number(t.TotaleArticoli));
    Tot[2]->setText(QString::number(t.TotaleColli));
    Tot[3]->setText(FormattaDueDecimali(t.BolTotaleLordo));
    Tot[4]->setText(FormattaDueDecimali(t.BolTotaleNetto));
    Tot[5]->setText(FormattaDueDecimali(t.TotaleSecondaUnita));
    Tot[6]->setText(FormattaDueDecimali(t.BolTotfattMoneta != stato::impostazioni.NazioneComunitaria ? t.ImportoFatturaValuta : t.ImportoFatturaEuro));
    Tot[7]->setText(FormattaDueDecimali(stato::modello.NoliArticoli.TotaleNoli));
}

// Leaves the number of the failing box in CampoErrato, or 0. Boxes 1 and 7 pass unchecked. A blank
// box is filled with 0 and passes.
void TotalGes::ControllaTotale(int n) {
    stato::messaggi.CampoErrato = 0;
    if (n < 2 || n > 6) return;
    TextBox& box = *Txt[size_t(n)];
    if (box.text().trimmed().isEmpty()) box.setText(QStringLiteral("0"));
    const auto valore = ValoreNumerico(box.text().trimmed());
    // Text that is not a number fails in boxes 2 to 6; box 2 has a range as well. 9999999 packages
    // pass, while 10000000 leaves CampoErrato at 2, which selects the packages message.
    if (!valore || (n == 2 && (*valore > 9999999 || *valore < -2147483648.0))) stato::messaggi.CampoErrato = int16_t(n);
}

void TotalGes::ErroreTotale() {
    static const std::array<const char*, 7> kMessaggi = {
        "", "", "QUANTITA' COLLI TROPPO ELEVATA", "MASSA LORDA TROPPO ELEVATA", "MASSA NETTA TROPPO ELEVATA",
        "UNITA' SUPPLEMENTARE TROPPO ELEVATA", "IMPORTO FATTURA TROPPO ELEVATO"};
    // CampoErrato doubles as index into the messages and as error number in the title; the clamp
    // keeps the index within the seven entries.
    stato::messaggi.TestoMessaggio = QString::fromUtf8(kMessaggi[size_t(std::clamp<int>(stato::messaggi.CampoErrato, 0, 6))]);
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbCritical | vk::vbOKOnly,
                                     QStringLiteral("VORKAN - ERRORE N. ") + QString::number(stato::messaggi.CampoErrato)));
}

void TotalGes::vaiA(int n) {
    CampoCorrente = n;
    Txt[size_t(n)]->setFocus();
}

void TotalGes::onKeyDown(int& keyCode, int shift) {
    keyCode = TastiForm(keyCode, shift, *this);
    // Only the boxes move among themselves; a button keeps its keys.
    const auto it = std::find(Txt.begin() + 1, Txt.end(), activeControl());
    if (it == Txt.end()) return;
    const int n = int(it - Txt.begin());
    if (keyCode == vbKeyReturn) {
        keyCode = 0;
        // From the last box Enter goes on in the tab order, to CONFERMA, instead of wrapping round
        // to the first.
        if (n == 7) {
            post([this] { tab(); });
            return;
        }
        // The key is cleared and the move posted, so the focus changes after this key event has
        // been handled. From box 3, 3 % 7 + 1 gives 4.
        post([this, n] { vaiA(n % 7 + 1); });
    } else if (keyCode == vbKeyDown) {
        keyCode = 0;
        // Down wraps round, unlike Enter: from box 7, 7 % 7 + 1 gives 1.
        post([this, n] { vaiA(n % 7 + 1); });
    } else if (keyCode == vbKeyUp) {
        keyCode = 0;
        post([this, n] { vaiA(n == 1 ? 7 : n - 1); });
    }
}

void TotalGes::onKeyPress(int& keyAscii) {
    // onKeyDown has already acted on Enter, so its character is dropped before it reaches a box.
    if (keyAscii == vbKeyReturn) {
        keyAscii = 0;
        return;
    }
    if (std::find(Txt.begin() + 1, Txt.end(), activeControl()) == Txt.end()) return;
    if (ClasseCampo[size_t(CampoCorrente)] == 1)
        SoloCifre(keyAscii);
    else
        SoloDecimali(keyAscii);
    // A character the filter has turned into 0 is refused and must not count towards filling the
    // box.
    if (keyAscii != 0) AvanzaSePieno(*Txt[size_t(CampoCorrente)], keyAscii);
}

#include "forms/dialogs/key_handling.h"

#include "common/stato.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "platform/core/message_box.h"
#include "platform/ui/background.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"

#include <QLocale>
#include <cstdlib>

namespace {

constexpr int kBackspace = 8, kCtrlA = 1, kCtrlC = 3, kCtrlV = 22, kCtrlX = 24, kCtrlR = 18;

// The editing keys every field keeps, whatever characters it takes.
bool tastoDiServizio(int k) {
    return k == kBackspace || k == kCtrlA || k == kCtrlC || k == kCtrlV || k == kCtrlX || k == kCtrlR;
}
bool cifra(int k) { return k >= '0' && k <= '9'; }

}  // namespace

int TastiForm(int keyCode, int shift, vk::ui::Form& form) {
    using namespace vk::ui;
    int risultato = keyCode;
    stato::modifica.ShiftPremuto = shift & vbShiftMask;
    stato::modifica.AltPremuto = shift & vbAltMask;
    stato::modifica.CtrlPremuto = shift & vbCtrlMask;

    if (keyCode == vbKeyF2) {
        // As the exit button's access key: the form leaves exactly as "&USCITA" does.
        form.post([&form] { form.pressKey(vbKeyU, vbAltMask); });
        risultato = 0;
    }
    if (keyCode == vbKeyF8 && stato::modifica.CtrlPremuto && form.borderStyle() > 0) {
        if (!form.caption().endsWith(QLatin1Char('!'))) {
            stato::stampa.TitoloStampa = form.caption();
            form.setCaption(form.name() + QStringLiteral(" !"));
        } else {
            form.setCaption(stato::stampa.TitoloStampa);
        }
    }
    // Ctrl+Alt+F9 switches the virtual terminal on most desktops, which then
    // keep it: Ctrl+Shift+F9 is the same command on a key they leave alone.
    if (keyCode == vbKeyF9 && stato::modifica.CtrlPremuto && (stato::modifica.AltPremuto || stato::modifica.ShiftPremuto)) {
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(QStringLiteral("ESCO ?"), vk::vbYesNo | vk::vbExclamation | vk::vbDefaultButton2,
                                         QStringLiteral("USCITA FORZATA")));
        if (stato::messaggi.RispostaMsg == vk::vbYes) {
            if (stato::servizi.UscitaForzata) stato::servizi.UscitaForzata();
            else vk::ui::exitNow(0);
        }
    }
    if (keyCode == vbKeyS && stato::modifica.CtrlPremuto && stato::modifica.ShiftPremuto) {
        AttivaModulo(QStringLiteral("Pralvine"));
        risultato = 0;
    }
    return risultato;
}

void SelezionaTesto(vk::ui::TextBox& box) {
    box.setSelStart(0);
    box.setSelLength(100);
    stato::modifica.TestoInEntrata = box.text();
}

int SoloCifre(int& keyAscii) {
    if (!tastoDiServizio(keyAscii) && !cifra(keyAscii)) keyAscii = 0;
    return keyAscii;
}

int SoloDecimali(int& keyAscii) {
    const bool punto = QLocale().toString(0.5) == QLatin1String("0.5");
    if (punto && keyAscii == ',') keyAscii = '.';
    else if (!punto && keyAscii == '.') keyAscii = ',';
    const int separatore = punto ? '.' : ',';
    if (keyAscii != '-' && keyAscii != separatore && !tastoDiServizio(keyAscii) && !cifra(keyAscii)) keyAscii = 0;
    return keyAscii;
}

int SoloPercentuale(int& keyAscii) {
    if (keyAscii == '%') return keyAscii;
    return SoloDecimali(keyAscii);
}

int SoloData(int& keyAscii) {
    if (keyAscii != '/' && !tastoDiServizio(keyAscii) && !cifra(keyAscii)) keyAscii = 0;
    return keyAscii;
}

// Accented letters too ("è" gives "È"), unless the capital is one the files
// cannot hold (the micro sign's is Greek): then the letter stays as typed.
int Maiuscolo(int& keyAscii) {
    if (keyAscii >= 'a' && keyAscii <= 'z') keyAscii -= 32;
    else if (keyAscii > 0x7F && keyAscii <= 0xFFFF) {
        const char16_t maiuscola = QChar(char16_t(keyAscii)).toUpper().unicode();
        if (vk::ui::typable(maiuscola)) keyAscii = maiuscola;
    }
    return keyAscii;
}

void InvioComeTab(int keyCode, vk::ui::Form& form) {
    if (keyCode == vk::ui::vbKeyReturn) form.post([&form] { form.tab(); });
}

void AvanzaSePieno(vk::ui::TextBox& box, int keyAscii) {
    // Editing keys fill nothing; a paste moves on through its own characters.
    if (tastoDiServizio(keyAscii)) return;
    const int n = box.maxLength() - 1;
    if (box.maxLength() == 0) return;
    if (box.text().size() == n && box.selLength() != n) {
        vk::ui::Form& form = box.form();
        form.post([&form] { form.pressKey(vk::ui::vbKeyDown); });
    }
}

void PulisciCampo(vk::ui::TextBox& box) { box.setText(box.maxLength() == 2 ? QStringLiteral("  ") : stato::impostazioni.Spazio); }

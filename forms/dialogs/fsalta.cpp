#include "forms/dialogs/fsalta.h"

#include "forms/dialogs/colori.h"
#include "forms/dialogs/key_handling.h"
#include "common/stato.h"

using namespace vk::ui;

namespace {
using colori::kRossoScuro;
}

Fsalta::Fsalta() : Form(QStringLiteral("Fsalta")) {
    setCaption(QStringLiteral("POSIZIONAMENTO"));
    setBorderStyle(vbFixedDialog);
    setControlBox(false);
    setClientSize(1755, 525);
    setBackColor(kRossoScuro);
    setKeyPreview(true);

    Testo.move(90, 135, 1050, 240);
    Testo.setForeColor(rgb(255, 255, 0));
    Testo.setBackColor(kRossoScuro);
    Testo.setOpaque(false);
    Testo.setFont(Font{QStringLiteral("MS Sans Serif"), 8.25, true});

    Text1.move(1170, 45, 465, 360);
    Text1.setFont(Font{QStringLiteral("MS Sans Serif"), 9.75, true});
    Text1.onLostFocus = [this] { valuta(); };

    // Out of sight on the form's right edge, within the window.
    Text2.move(1620, 0, 135, 510);
    Text2.setBackColor(kRossoScuro);
}

void Fsalta::onLoad() {
    move(stato::ricerca.SaltaLeft, stato::ricerca.SaltaTop);
    stato::ricerca.RiquadroScelto = 0;
    const bool tributo = tFStip == QLatin1String("U");
    Testo.setCaption(tributo ? QStringLiteral("Tributo n.") : QStringLiteral("Riquadro n."));
    Text1.setMaxLength(tributo ? 1 : 2);
}

void Fsalta::onKeyDown(int& keyCode, int) {
    if (keyCode == vbKeyEscape) {
        keyCode = 0;
        stato::ricerca.RiquadroScelto = 0;
        unload();
    }
}

void Fsalta::onKeyPress(int& keyAscii) {
    if (keyAscii == vbKeyReturn) {
        keyAscii = 0;
        post([this] { tab(); });
        return;
    }
    AvanzaSePieno(Text1, keyAscii);
    // Anything but a digit ends the entry at once, once it has been typed.
    if (keyAscii < '0' || keyAscii > '9') post([this] { tab(); });
}

int RiquadroDaTesto(const QString& testo, const QString& tipo) {
    const QString t = testo.trimmed();
    int valore = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        valore = valore * 10 + (c.unicode() - '0');
        if (valore > 255) break;  // the pop-up takes two digits at most
    }
    if (tipo == QLatin1String("T")) {
        // Boxes 31 to 47 belong to the articles, but for 34 and 35, which
        // the header's box map gives its masses and freight strips; 48 and
        // 49 sit in the header's totals strip at its fields 31 and 32.
        if (valore >= 31 && valore <= 47 && valore != 34 && valore != 35) valore = 0;
        else if (valore == 48) valore = 31;
        else if (valore == 49) valore = 32;
    }
    if (!t.isEmpty()) {
        switch (t.at(0).toUpper().unicode()) {
        case 'A': valore = 33; break;
        case 'B': valore = 55; break;
        case 'C': valore = 56; break;
        case 'D': valore = 57; break;
        default: break;
        }
    }
    return valore;
}

void Fsalta::valuta() {
    const int valore = RiquadroDaTesto(Text1.text(), tFStip);
    stato::ricerca.RiquadroScelto = uint8_t(valore);
    if (valore >= tFSmin && valore <= tFSmax) {
        unload();
        return;
    }
    Text1.setText(QString());
    Text1.setFocus();
}

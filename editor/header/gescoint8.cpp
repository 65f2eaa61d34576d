#include "editor/header/gescoint8.h"

#include "common/check_characters.h"
#include "common/dialogs/key_handling.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/screen.h"

using namespace vk::ui;

GesCoint8::GesCoint8(CampiTestata* testata) : Form(QStringLiteral("GesCoint8")), testata_(testata) {
    setCaption(QStringLiteral("SERVIZIO A GROUPAGE"));
    setBorderStyle(vbFixedSingle);
    setControlBox(false);
    setBackColor(rgb(192, 255, 192));
    resize(5010, 2220);
    for (int i = 1; i <= 6; ++i) {
        TextBox& t = add<TextBox>(QStringLiteral("txt"), i);
        txt[size_t(i)] = &t;
        t.setFont(Font{QStringLiteral("Courier New"), 11.25});
        t.setMaxLength(i == 1 ? 16 : 35);
        t.setBackColor(i <= 2 ? stato::impostazioni.ColoriEvidenza[0] : rgb(255, 255, 244));
        t.move(i == 1 ? 2700 : 60, i == 1 ? 60 : 360 + (i - 2) * 255, i == 1 ? 2220 : 4860, 255);
        t.onGotFocus = [this, i] {
            if (ritorno_ > 0 && ritorno_ != i) return;
            ritorno_ = 0;
            if (uscitaInCorso_) return;
            stato::messaggi.CampoErrato = 0;
            campoCorrente_ = i;
            SelezionaTesto(*txt[size_t(i)]);
        };
        t.onLostFocus = [this, i] {
            if (ritorno_ > 0 || stato::messaggi.CampoErrato > 0) return;
            if (uscitaInCorso_) {
                uscitaInCorso_ = false;
                return;
            }
            if (ControllaCampo(i)) return;
            const int e = stato::messaggi.CampoErrato;
            const QString testo = e == 2 ? QStringLiteral("INDICARE I DATI DELLO SPEDITORE")
                                  : esito_ == QLatin1String("!") ? QStringLiteral("PARTITA IVA DELLO SPEDITORE FORMALMENTE ERRATA")
                                  : esito_.isEmpty() ? QStringLiteral("PARTITA IVA DELLO SPEDITORE NON INDICATA")
                                                     : QStringLiteral("PARTITA IVA DELLO SPEDITORE ERRATA: CHECK-DIGIT=") + esito_;
            uscitaInCorso_ = true;
            stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(testo, vk::vbCritical, QStringLiteral("VORKAN - ERRORE N. ") + QString::number(e)));
            uscitaInCorso_ = false;
            ritorno_ = e;
            post([this, e] {
                stato::messaggi.CampoErrato = 0;
                txt[size_t(e)]->setFocus();
            });
        };
    }
    CmdCoin0.setCaption(QStringLiteral("&CONFERMA")).move(2700, 1700, 1000, 360);
    CmdCoin1.setCaption(QStringLiteral("&USCITA")).move(3800, 1700, 1000, 360);
    for (CommandButton* b : {&CmdCoin0, &CmdCoin1}) b->setTabStop(false);
    CmdCoin1.onMouseDown = [this](int, int, int, int) { uscitaInCorso_ = true; };
    CmdCoin0.onClick = [this] {
        auto& r = stato::modello.RecTestata;
        if (testata_)
            for (int i = 2; i <= 6; ++i) testata_->imposta(i, txt[size_t(i)]->text().trimmed());
        r.BolCFPI1 = txt[1]->text().trimmed();
        r.BolCFPI2 = QString();
        r.Bol02SpeditorePiva = QStringLiteral("8");
        unload();
    };
    CmdCoin1.onClick = [this] {
        if (testata_) testata_->imposta(1, QString(stato::modello.RecTestata.Bol02SpeditorePiva).trimmed());
        unload();
    };
}

void GesCoint8::onLoad() {
    setKeyPreview(true);
    const auto& r = stato::modello.RecTestata;
    stato::messaggi.CampoErrato = 0;
    txt[1]->setText(!r.BolCFPI1.trimmed().isEmpty() ? r.BolCFPI1.trimmed() : QString(r.Bol02SpeditorePiva).trimmed());
    for (int k = 0; k < 5; ++k) {
        QString riga = r.Bol02Speditore[size_t(k)];
        while (riga.endsWith(QLatin1Char(' '))) riga.chop(1);
        txt[size_t(2 + k)]->setText(riga);
    }
}

bool GesCoint8::ControllaCampo(int n) {
    stato::esiti.ClienteCorrente.CliCodice = 0;
    if (n == 1) {
        if (txt[1]->text().trimmed().isEmpty()) return true;
        esito_ = ControllaPivaCf(txt[1]->text().trimmed());
        if (!esito_.isEmpty()) {
            stato::messaggi.CampoErrato = 1;
            return false;
        }
    } else if (n == 2 && txt[2]->text().trimmed().isEmpty()) {
        stato::messaggi.CampoErrato = 2;
        return false;
    }
    return true;
}

void GesCoint8::vaiA(int n) {
    campoCorrente_ = n;
    txt[size_t(n)]->setFocus();
}

void GesCoint8::onKeyDown(int& keyCode, int shift) {
    keyCode = TastiForm(keyCode, shift, *this);
    switch (keyCode) {
    case vbKeyReturn:
    case vbKeyDown: keyCode = 0; vaiA(campoCorrente_ >= 6 ? 1 : campoCorrente_ + 1); return;
    case vbKeyUp: keyCode = 0; vaiA(campoCorrente_ <= 1 ? 6 : campoCorrente_ - 1); return;
    default: return;
    }
}

void GesCoint8::onKeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    Maiuscolo(keyAscii);
    if (auto* t = dynamic_cast<TextBox*>(activeControl()); t && keyAscii) AvanzaSePieno(*t, keyAscii);
}

void MostraGesCoint8(CampiTestata* testata) {
    GesCoint8 f(testata);
    f.showModal();
}

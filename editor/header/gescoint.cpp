#include "editor/header/gescoint.h"

#include "common/fixed_width.h"
#include "common/check_characters.h"
#include "forms/dialogs/key_handling.h"
#include "common/null_values.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/screen.h"
#include "search/cercacli.h"

using namespace vk::ui;

GesCoint::GesCoint(CampiTestata* testata, QString codice, InserisciCliente inserisci)
    : Form(QStringLiteral("GesCoint")), testata_(testata), codice_(std::move(codice)), inserisci_(std::move(inserisci)) {
    setBorderStyle(vbFixedSingle);
    setControlBox(false);
    setBackColor(rgb(192, 255, 192));
    setClientSize(4935, 2190);
    const Font f{QStringLiteral("Courier New"), 11.25};
    for (int i = 1; i <= 8; ++i) {
        TextBox& t = add<TextBox>(QStringLiteral("txt"), i);
        txt[size_t(i)] = &t;
        const bool ricerca = i <= 2;
        t.setFont(f);
        t.setMaxLength(i <= 2 ? 16 : i == 8 ? 12 : 35);
        t.setBackColor(ricerca ? stato::impostazioni.ColoriEvidenza[0] : rgb(255, 255, 244));
        const int top = i <= 2 ? 60 : i <= 4 ? 420 + (i - 3) * 255 : i <= 7 ? 960 + (i - 5) * 255 : 1750;
        const int left = i == 2 ? 2700 : i == 8 ? 900 : 60;
        t.move(left, top, i <= 2 ? 2220 : i == 8 ? 1680 : 4800, 255);
        t.onGotFocus = [this, i, ricerca] {
            if (ritorno_ > 0 && ritorno_ != i) return;
            ritorno_ = 0;
            stato::messaggi.CampoErrato = 0;
            campoCorrente_ = i;
            if (uscitaInCorso_) return;
            SelezionaTesto(*txt[size_t(i)]);
            txt[size_t(i)]->setBackColor(ricerca ? vbRed : stato::impostazioni.ColoriEvidenza[1]);
        };
        t.onLostFocus = [this, i, ricerca] {
            txt[size_t(i)]->setBackColor(ricerca ? stato::impostazioni.ColoriEvidenza[0] : rgb(255, 255, 244));
            if (ritorno_ > 0) return;
            if (uscitaInCorso_) {
                uscitaInCorso_ = false;
                return;
            }
            if (ControllaCampo(i)) return;
            uscitaInCorso_ = true;
            const QString testo = i == 1 ? (esito_ == QLatin1String("!") ? QStringLiteral("PARTITA IVA DELLO SPEDITORE FORMALMENTE ERRATA")
                                                                        : QStringLiteral("PARTITA IVA DELLO SPEDITORE ERRATA: CHECK-DIGIT=") + esito_)
                                         : (esito_ == QLatin1String("!") ? QStringLiteral("PARTITA IVA DEL COINTESTATARIO FORMALMENTE ERRATA")
                                                                        : QStringLiteral("PARTITA IVA DEL COINTESTATARIO ERRATA: CHECK-DIGIT=") + esito_);
            stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(testo, vk::vbCritical, QStringLiteral("VORKAN - ERRORE N. ") + QString::number(i)));
            uscitaInCorso_ = false;
            ritorno_ = i;
            post([this, i] { txt[size_t(i)]->setFocus(); });
        };
        if (ricerca)
            t.onDblClick = [this, i] {
                int k = vbKeyF4;
                campoCorrente_ = i;
                onKeyDown(k, 0);
            };
    }
    lbFatt.setCaption(QStringLiteral("Fattura")).move(60, 1750, 800, 255);
    CmdCoin0.setCaption(QStringLiteral("&CONFERMA")).move(2700, 1700, 1000, 360);
    CmdCoin1.setCaption(QStringLiteral("&USCITA")).move(3800, 1700, 1000, 360);
    for (CommandButton* b : {&CmdCoin0, &CmdCoin1}) b->setTabStop(false);
    CmdCoin1.onMouseDown = [this](int, int, int, int) { uscitaInCorso_ = true; };
    CmdCoin1.onGotFocus = [this] { uscitaInCorso_ = true; };
    CmdCoin0.onClick = [this] { conferma(); };
    CmdCoin1.onClick = [this] {
        stato::messaggi.CampoErrato = 0;
        unload();
    };
}

void GesCoint::onLoad() {
    setKeyPreview(true);
    setCaption(QStringLiteral(" COINTESTAZIONI:  ") + codice_);
    CaricaCampi();
}

void GesCoint::onActivate() { uscitaInCorso_ = false; }

void GesCoint::CaricaCampi() {
    const auto& r = stato::modello.RecTestata;
    stato::messaggi.CampoErrato = 0;
    campoCorrente_ = 1;
    if (!r.BolCFPI1.trimmed().isEmpty()) {
        txt[1]->setText(r.BolCFPI1.trimmed());
        txt[2]->setText(r.BolCFPI2.trimmed());
        for (int k = 0; k < 5; ++k) txt[size_t(3 + k)]->setText(TogliSpaziDestra(r.Bol02Speditore[size_t(k)]));
    } else {
        txt[1]->setText(r.Bol14DichiarantePiva.trimmed());
        txt[2]->setText(r.Bol02SpeditorePiva.trimmed());
        txt[3]->setText(TogliSpaziDestra(r.Bol14Dichiarante1));
        txt[4]->setText(TogliSpaziDestra(r.Bol14Dichiarante[1]));
        for (int k = 0; k < 3; ++k) txt[size_t(5 + k)]->setText(TogliSpaziDestra(r.Bol02Speditore[size_t(k)]));
    }
    const bool fattura = codice_ != QLatin1String("7");
    lbFatt.setVisible(fattura);
    txt[8]->setVisible(fattura);
    if (fattura) txt[8]->setText(TogliSpaziDestra(stato::modello.FatturaCointestazione));
}

bool GesCoint::ControllaCampo(int n) {
    if (n != 1 && n != 2) return true;
    const QString testo = txt[size_t(n)]->text();
    esito_ = ControllaPivaCf(testo.trimmed());
    if (!esito_.isEmpty()) return false;
    if (!CercaClientePivaCf(testo)) {
        RiempiDaCliente(n);
    } else {
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(testo + QChar(10) + QStringLiteral("ANAGRAFICA INESISTENTE: INSERISCI?"),
                                                         vk::vbYesNo | vk::vbDefaultButton2, QStringLiteral("VORKAN - ANAGRAFICA INESISTENTE")));
        if (stato::messaggi.RispostaMsg == vk::vbYes) {
            uscitaInCorso_ = true;
            stato::esiti.ClienteCorrente = TipoClienteCorrente{};
            stato::esiti.ClienteCorrente.CliCodiceFiscale = testo;
            if (inserisci_ && inserisci_() && stato::esiti.ClienteCorrente.CliCodice > 0) RiempiDaCliente(n);
            uscitaInCorso_ = false;
        }
    }
    // Whatever the answer, on to the next field.
    const int prossimo = n + 1;
    ritorno_ = prossimo;
    post([this, prossimo] { vaiA(prossimo); });
    return true;
}

void GesCoint::RiempiDaCliente(int k) {
    const auto& c = stato::esiti.ClienteCorrente;
    const QString id = IdentificativoCliente(c).trimmed();
    if (k == 1) {
        txt[1]->setText(id);
        txt[3]->setText(c.CliRagsoc.trimmed());
        txt[4]->setText(RigaLocalita(c));
    } else {
        txt[2]->setText(id);
        txt[5]->setText(c.CliRagsoc.trimmed());
        txt[6]->setText(c.CliIndirizzo.trimmed());
        txt[7]->setText(RigaLocalita(c));
    }
}

void GesCoint::vaiA(int n) {
    campoCorrente_ = n;
    txt[size_t(n)]->setFocus();
}

void GesCoint::onKeyDown(int& keyCode, int shift) {
    keyCode = TastiForm(keyCode, shift, *this);
    const int ultimo = txt[8]->visible() ? 8 : 7;
    switch (keyCode) {
    case vbKeyF4:
        keyCode = 0;
        if (campoCorrente_ <= 2) {
            stato::esiti.ClienteCorrente.CliCodice = 0;
            if (CercaCliente(txt[size_t(campoCorrente_)]->text().trimmed(), QString()) > 0) RiempiDaCliente(campoCorrente_);
        }
        return;
    case vbKeyReturn:
    case vbKeyDown: keyCode = 0; vaiA(campoCorrente_ >= ultimo ? 1 : campoCorrente_ + 1); return;
    case vbKeyUp: keyCode = 0; vaiA(campoCorrente_ <= 1 ? ultimo : campoCorrente_ - 1); return;
    default: return;
    }
}

void GesCoint::onKeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    Maiuscolo(keyAscii);
    if (auto* t = dynamic_cast<TextBox*>(activeControl()); t && keyAscii) AvanzaSePieno(*t, keyAscii);
}

void GesCoint::conferma() {
    auto& r = stato::modello.RecTestata;
    r.BolCFPI1 = txt[1]->text().trimmed();
    r.BolCFPI2 = txt[2]->text().trimmed();
    for (int k = 0; k < 5; ++k) r.Bol02Speditore[size_t(k)] = txt[size_t(3 + k)]->text().trimmed();
    stato::modello.FatturaCointestazione = QString::number(NullNumero(txt[8]->text()));
    r.Bol02SpeditorePiva = codice_;
    // The header's save copies its fields 1 to 6 into these members: they get
    // the same values, so that the save keeps what was confirmed here.
    if (testata_) {
        testata_->imposta(1, QString(r.Bol02SpeditorePiva).trimmed());
        for (int k = 0; k < 5; ++k) testata_->imposta(2 + k, QString(r.Bol02Speditore[size_t(k)]).trimmed());
    }
    stato::messaggi.CampoErrato = 0;
    unload();
}

void MostraGesCoint(CampiTestata* testata, const QString& codice, GesCoint::InserisciCliente inserisci, int left, int top) {
    GesCoint f(testata, codice, std::move(inserisci));
    if (left >= 0 && top >= 0) f.move(left, top);
    f.showModal();
}

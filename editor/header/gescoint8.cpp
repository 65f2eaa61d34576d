#include "editor/header/gescoint8.h"

#include "forms/dialogs/colori.h"
#include "common/fixed_width.h"
#include "forms/engine/form_engine.h"
#include "common/check_characters.h"
#include "forms/dialogs/key_handling.h"
#include "data/ricerca_clienti.h"
#include "forms/dialogs/elecli.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/screen.h"
#include "search/cercacli.h"
#include "search/insclie.h"

using namespace vk::ui;
using vk::fields::Field;
using vk::fields::FieldTable;
using vk::fields::Saved;

namespace {

constexpr int kCampoNormale = colori::kSfondoCampi;
// The groupage consignor is the sender of box 2: it is entered as one.
constexpr int kAnagraficaSpeditore = 1;

}  // namespace

FieldTable TabellaGesCoint8(TipoRecTestata& r) {
    using vk::fields::textWith;
    FieldTable t;
    t.push_back(Field(1, QStringLiteral("2"),
                      textWith([&r] { return !r.BolCFPI1.trimmed().isEmpty() ? r.BolCFPI1 : QString(r.Bol02SpeditorePiva); },
                               [&r](const QString& v) { r.BolCFPI1 = v; }),
                      16)
                    .trimmed().own().at(2700, 60, 2220, 255));
    for (int k = 0; k < 5; ++k) {
        Field f(2 + k, QStringLiteral("2"), vk::fields::text([&r, k]() -> auto& { return r.Bol02Speditore[size_t(k)]; }), 35);
        f.save(Saved::NotSaved).at(60, 360 + k * 255, 4860, 255);
        // The name is searched by its acronym: a look-up field, as the identifier.
        if (k == 0) f.own();
        t.push_back(f);
    }
    return t;
}

GesCoint8::GesCoint8(CampiTestata* testata) : Form(QStringLiteral("GesCoint8")), testata_(testata) {
    setCaption(QStringLiteral("SERVIZIO A GROUPAGE"));
    setBorderStyle(vbFixedSingle);
    setControlBox(false);
    setBackColor(rgb(192, 255, 192));
    setClientSize(5010, 2220);
    vk::fields::FormEngine::Screen schermo;
    schermo.gotFocus = [this](int i) {
        if (ritorno_ && ritorno_ != txt[size_t(i)]) return;
        popupInCorso_ = false;
        if (uscitaInCorso_) return;
        stato::messaggi.CampoErrato = 0;
        campoCorrente_ = i;
        SelezionaTesto(*txt[size_t(i)]);
        txt[size_t(i)]->setBackColor(campi_->isLookup(i) ? vbRed : stato::impostazioni.ColoriEvidenza[1]);
    };
    schermo.lostFocus = [this](int i) {
        if (ritorno_ || stato::messaggi.CampoErrato > 0) return;
        txt[size_t(i)]->setBackColor(campi_->designColour(i));
        if (popupInCorso_) return;
        if (uscitaInCorso_) {
            uscitaInCorso_ = false;
            return;
        }
        if (ControllaCampo(i)) return;
        uscitaInCorso_ = true;
        MostraErrore();
        uscitaInCorso_ = false;
        const int e = stato::messaggi.CampoErrato;
        stato::messaggi.CampoErrato = 0;
        fuocoA(*txt[size_t(e >= 1 && e <= 6 ? e : i)]);
    };
    schermo.lookup = [this](int) { RicercaCampo(); };
    // A double click searches nothing here.
    schermo.doubleClick = [](int) {};
    vk::fields::FormEngine::Options opzioni;
    opzioni.fieldColour = kCampoNormale;
    opzioni.selectOnEntry = false;
    opzioni.advanceWhenFull = true;
    opzioni.enterLeavesLast = true;
    campi_ = std::make_unique<vk::fields::FormEngine>(*this, TabellaGesCoint8(stato::modello.RecTestata), std::move(schermo),
                                                      std::move(opzioni));
    for (int i = 1; i <= 6; ++i) {
        txt[size_t(i)] = &campi_->box(i);
        txt[size_t(i)]->setFont(Font{QStringLiteral("Courier New"), 11.25});
    }
    add<Label>(QStringLiteral("Lbl"), 2)
        .setCaption(QStringLiteral("  2 Speditore                   P.I."))
        .setBackColor(rgb(128, 255, 128))
        .setFont(Font{QStringLiteral("MS Sans Serif"), 8.25, true})
        .move(60, 60, 2580, 255);
    CmdCoin0.setCaption(QStringLiteral("&CONFERMA")).move(2700, 1700, 1000, 360);
    CmdCoin1.setCaption(QStringLiteral("&USCITA")).move(3800, 1700, 1000, 360);
    // The lines, then the buttons: Enter in the last line moves on to CONFERMA.
    setTabOrder({txt[1], txt[2], txt[3], txt[4], txt[5], txt[6], &CmdCoin0, &CmdCoin1});
    // A press on USCITA, or USCITA taking the focus, leaves the field unchecked.
    CmdCoin1.onMouseDown = [this](int, int, int, int) { uscitaInCorso_ = true; };
    CmdCoin1.onGotFocus = [this] { uscitaInCorso_ = true; };
    CmdCoin0.onLostFocus = [this] { uscitaInCorso_ = false; };
    CmdCoin1.onLostFocus = [this] { uscitaInCorso_ = false; };
    CmdCoin0.onClick = [this] {
        auto& r = stato::modello.RecTestata;
        if (testata_)
            for (int i = 2; i <= 6; ++i) testata_->imposta(i, txt[size_t(i)]->text().trimmed());
        campi_->storeRecords();
        r.BolCFPI2 = QString();
        r.Bol02SpeditorePiva = QStringLiteral("8");
        unload();
    };
    CmdCoin1.onClick = [this] {
        if (testata_) testata_->imposta(1, QString(stato::modello.RecTestata.Bol02SpeditorePiva).trimmed());
        unload();
    };
}

GesCoint8::~GesCoint8() = default;

void GesCoint8::onLoad() {
    setKeyPreview(true);
    CaricaCampi();
}

void GesCoint8::onActivate() { uscitaInCorso_ = false; }

void GesCoint8::CaricaCampi() {
    stato::messaggi.CampoErrato = 0;
    campoCorrente_ = 1;
    campi_->showRecords();
}

// False with the field in error in CampoErrato. A consignor the clients do
// not hold is no error: the operator may enter it or go on with the text.
bool GesCoint8::ControllaCampo(int n) {
    if (n != 1 && n != 2) return true;
    stato::messaggi.CampoErrato = int16_t(n);
    const QString testo = txt[size_t(n)]->text();
    LetturaPresenza trovati = LetturaPresenza::Assente();
    if (n == 1) {
        if (testo.trimmed().isEmpty()) {
            stato::messaggi.CampoErrato = 0;
            return true;
        }
        esito_ = ControllaPivaCf(testo.trimmed());
        if (!esito_.isEmpty()) return false;
        trovati = CercaClientePivaCf(testo);
    } else {
        if (testo.trimmed().isEmpty()) return false;
        trovati = CercaClienteAcronimo(testo);
    }
    // A registry that could not be read says nothing about the sender typed:
    // the field keeps it and the focus (the registry's box has said why).
    if (trovati.nonLetta()) {
        stato::messaggi.CampoErrato = 0;
        fuocoA(*txt[size_t(n)]);
        return true;
    }
    if (trovati.trovata()) {
        RiempiDaCliente();
    } else {
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(QStringLiteral("ANAGRAFICA SPEDITORE INESISTENTE: INSERISCI?"),
                                                         vk::vbYesNo | vk::vbDefaultButton2,
                                                         QStringLiteral("VORKAN  ANAGRAFICA INESISTENTE")));
        if (stato::messaggi.RispostaMsg == vk::vbYes) {
            InserisciCliente(n);
            return stato::messaggi.CampoErrato == 0;
        }
    }
    stato::messaggi.CampoErrato = 0;
    return true;
}

void GesCoint8::MostraErrore() {
    const int e = stato::messaggi.CampoErrato;
    const QString testo = e == 2                              ? QStringLiteral("INDICARE I DATI DELLO SPEDITORE")
                          : esito_ == QLatin1String("!") ? QStringLiteral("PARTITA IVA DELLO SPEDITORE FORMALMENTE ERRATA")
                          : esito_.isEmpty()             ? QStringLiteral("PARTITA IVA DELLO SPEDITORE NON INDICATA")
                                              : QStringLiteral("PARTITA IVA DELLO SPEDITORE ERRATA: CHECK-DIGIT=") + esito_;
    stato::messaggi.RispostaMsg =
        int16_t(vk::MsgBox(testo, vk::vbCritical, QStringLiteral("VORKAN - ERRORE N. ") + QString::number(e)));
}

// F4 on fields 1 and 2: the client search, started from field 1's identifier.
void GesCoint8::RicercaCampo() {
    if (campoCorrente_ != 1 && campoCorrente_ != 2) return;
    popupInCorso_ = true;
    CercaCliente(txt[1]->text().trimmed(), QString());
    RiempiDaCliente();
    popupInCorso_ = false;
}

// The quick client entry, handed the identifier (n = 1) or the name (n = 2).
// A client entered clears the error and sends the focus to field 5; an entry
// refused or left leaves the error of field n standing.
void GesCoint8::InserisciCliente(int n) {
    auto& c = stato::esiti.ClienteCorrente;
    c = TipoClienteCorrente{};
    c.CliCodiceFiscale = txt[1]->text();
    c.CliRagsoc = txt[2]->text();
    const int16_t precedente = stato::messaggi.CampoErrato;
    uscitaInCorso_ = true;
    const bool aperta = InserisciAnagrafica(kAnagraficaSpeditore, n);
    uscitaInCorso_ = false;
    if (!aperta) {
        // The clients could not be opened: the identifier stands in error.
        stato::messaggi.CampoErrato = 1;
        return;
    }
    RiempiDaCliente();
    if (c.CliCodice != 0) {
        stato::messaggi.CampoErrato = 0;
        campoCorrente_ = 5;
        fuocoA(*txt[5]);
    } else {
        stato::messaggi.CampoErrato = precedente;
    }
}

// The client found or entered fills the fields from field 1 on, passing over
// the empty lines; the lines left below the place are blanked and the focus
// goes to CONFERMA.
void GesCoint8::RiempiDaCliente() {
    const auto& c = stato::esiti.ClienteCorrente;
    if (c.CliCodice == 0) return;
    auto& r = stato::modello.RecTestata;
    const QString id = IdentificativoCliente(c).trimmed();
    r.Bol02SpeditorePiva = id;
    r.Bol02Speditore[0] = c.CliRagsoc.trimmed();
    txt[1]->setText(id);
    txt[2]->setText(c.CliRagsoc.trimmed());
    int p = c.CliRagsoc.trimmed().isEmpty() ? 2 : 3;
    for (const QString& valore : {c.CliRagsocEstesa.trimmed(), c.CliIndirizzo.trimmed()}) {
        txt[size_t(p)]->setText(valore);
        if (!valore.isEmpty()) ++p;
    }
    txt[size_t(p)]->setText(RigaLocalita(c));
    campoCorrente_ = p;
    for (int k = p + 1; k <= 5; ++k) txt[size_t(k)]->setText(QStringLiteral(" "));
    fuocoA(CmdCoin0);
}

void GesCoint8::fuocoA(Control& c) {
    ritorno_ = &c;
    post([this, &c] {
        ritorno_ = &c;
        c.setFocus();
        ritorno_ = nullptr;
    });
}

void GesCoint8::onKeyDown(int& keyCode, int shift) {
    keyCode = TastiForm(keyCode, shift, *this);
    // F4, and the moves of Enter, Down and Up: Enter in the last line moves
    // on as the Tab key does; elsewhere, as Down.
    if (keyCode != vbKeyF4 && keyCode != vbKeyReturn && keyCode != vbKeyDown && keyCode != vbKeyUp) return;
    if (keyCode == vbKeyReturn && campi_->fieldOf(activeControl()) < 0) keyCode = vbKeyDown;
    campi_->setCurrent(campoCorrente_);
    campi_->keyDown(keyCode, shift);
    campoCorrente_ = campi_->current();
}

void GesCoint8::onKeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    campi_->keyPress(keyAscii);
}

void MostraGesCoint8(CampiTestata* testata, int left, int top) {
    GesCoint8 f(testata);
    if (left >= 0 && top >= 0) f.move(left, top);
    f.showModal();
}

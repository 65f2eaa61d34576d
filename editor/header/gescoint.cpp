/*
 * Runs a modal pop-up that edits two co-holders in the boxes of a form engine and writes them to
 * the header record on confirmation. TabellaGesCoint binds the boxes to the record; the
 * constructor wires the focus, key and button events, and onLoad fills the boxes. Leaving box 1 or
 * 2 runs ControllaCampo, which checks the identifier, looks the client up and may copy its data
 * into the other boxes. Two members steer the focus events: ritorno_ names the field a posted
 * focus move is heading for, and uscitaInCorso_ suspends the checks. Until conferma stores the
 * boxes, edits stay out of the record.
 */
#include "editor/header/gescoint.h"

#include "forms/dialogs/colori.h"
#include "common/fixed_width.h"
#include "forms/engine/form_engine.h"
#include "common/check_characters.h"
#include "forms/dialogs/key_handling.h"
#include "common/null_values.h"
#include "data/stato_dati.h"
#include "forms/dialogs/elecli.h"
#include "platform/core/message_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/screen.h"
#include "search/cercacli.h"

using namespace vk::ui;
using vk::fields::Field;
using vk::fields::FieldTable;
using vk::fields::Saved;

namespace {

using colori::kSfondoCampi;

}  // namespace

// The getters test BolCFPI1 anew at each read, so the boxes must be loaded before anything is
// stored: once field 1 is written, a blank BolCFPI1 may no longer be blank and the proposals give
// way to the stored values.
FieldTable TabellaGesCoint(TipoRecTestata& r, QString& fattura, bool conFattura) {
    using vk::fields::textWith;
    // Co-holders already given: the pop-up shows them; otherwise what the header proposes.
    const auto dati = [&r] { return !r.BolCFPI1.trimmed().isEmpty(); };
    FieldTable t;
    t.push_back(Field(1, QStringLiteral("8"),
                      textWith([&r, dati] { return dati() ? r.BolCFPI1 : QString(r.Bol14DichiarantePiva); },
                               [&r](const QString& v) { r.BolCFPI1 = v; }),
                      16)
                    .trimmed().own().at(60, 60, 2220, 255));
    t.push_back(Field(2, QStringLiteral("8"),
                      textWith([&r, dati] { return dati() ? r.BolCFPI2 : QString(r.Bol02SpeditorePiva); },
                               [&r](const QString& v) { r.BolCFPI2 = v; }),
                      16)
                    .trimmed().own().at(2700, 60, 2220, 255));
    for (int k = 0; k < 5; ++k) {
        // Proposals and stored lines do not line up: field 5 (k = 2) proposes Bol02Speditore[0]
        // but is saved in Bol02Speditore[2], while field 3 is saved over Bol02Speditore[0]. This
        // works because the proposals already sit in the boxes when saving starts.
        const auto proposta = [&r, k]() -> QString {
            if (k == 0) return r.Bol14Dichiarante1;
            if (k == 1) return r.Bol14Dichiarante[1];
            return r.Bol02Speditore[size_t(k - 2)];
        };
        // Two blocks with a gap between them: k = 0 and 1 fall at 420 and 675, k = 2 to 4 at 960,
        // 1215 and 1470.
        const int top = k < 2 ? 420 + k * 255 : 960 + (k - 2) * 255;
        t.push_back(Field(3 + k, QStringLiteral("8"),
                          textWith([&r, dati, proposta, k] { return dati() ? QString(r.Bol02Speditore[size_t(k)]) : proposta(); },
                                   [&r, k](const QString& v) { r.Bol02Speditore[size_t(k)] = v; }),
                          35)
                        .save(Saved::Trimmed).at(60, top, 4800, 255));
    }
    t.push_back(Field(8, QStringLiteral("8"),
                      textWith([&fattura, conFattura] { return conFattura ? fattura : QString(); },
                               [&fattura](const QString& v) { fattura = QString::number(NullNumero(v)); }),
                      12)
                    .save(Saved::AsTyped).at(900, 1750, 1680, 255));
    return t;
}

GesCoint::GesCoint(CampiTestata* testata, QString codice, InserisciCliente inserisci)
    : Form(QStringLiteral("GesCoint")), testata_(testata), codice_(std::move(codice)), inserisci_(std::move(inserisci)) {
    setBorderStyle(vbFixedSingle);
    setControlBox(false);
    setBackColor(rgb(192, 255, 192));
    setClientSize(4935, 2190);
    vk::fields::FormEngine::Screen schermo;
    schermo.gotFocus = [this](int i) {
        // While a focus move is pending, entering a different field is ignored; reaching the
        // awaited one ends the wait and makes it current.
        if (ritorno_ > 0 && ritorno_ != i) return;
        ritorno_ = 0;
        stato::messaggi.CampoErrato = 0;
        campoCorrente_ = i;
        if (uscitaInCorso_) return;
        SelezionaTesto(*txt[size_t(i)]);
        txt[size_t(i)]->setBackColor(campi_->isLookup(i) ? vbRed : stato::impostazioni.ColoriEvidenza[1]);
    };
    schermo.lostFocus = [this](int i) {
        // Restored before the early returns, so that a field left without a check does not keep
        // its highlight.
        txt[size_t(i)]->setBackColor(campi_->designColour(i));
        if (ritorno_ > 0) return;
        // The flag excuses one loss of focus and is used up by it.
        if (uscitaInCorso_) {
            uscitaInCorso_ = false;
            return;
        }
        if (ControllaCampo(i)) return;
        uscitaInCorso_ = true;
        // esito_ is "!" for a malformed identifier; otherwise it is appended to the message, so
        // "5" ends it with CHECK-DIGIT=5.
        const QString testo = i == 1 ? (esito_ == QLatin1String("!") ? QStringLiteral("PARTITA IVA DELLO SPEDITORE FORMALMENTE ERRATA")
                                                                    : QStringLiteral("PARTITA IVA DELLO SPEDITORE ERRATA: CHECK-DIGIT=") + esito_)
                                     : (esito_ == QLatin1String("!") ? QStringLiteral("PARTITA IVA DEL COINTESTATARIO FORMALMENTE ERRATA")
                                                                    : QStringLiteral("PARTITA IVA DEL COINTESTATARIO ERRATA: CHECK-DIGIT=") + esito_);
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(testo, vk::vbCritical, QStringLiteral("VORKAN - ERRORE N. ") + QString::number(i)));
        uscitaInCorso_ = false;
        // Set before the move is posted: the field the operator was heading for is then neither
        // made current nor checked in the meantime.
        ritorno_ = i;
        post([this, i] { txt[size_t(i)]->setFocus(); });
    };
    // F4 on an identifier: the client search, from what the field holds.
    schermo.lookup = [this](int n) {
        stato::esiti.ClienteCorrente.CliCodice = 0;
        if (CercaCliente(txt[size_t(n)]->text().trimmed(), QString()) > 0) RiempiDaCliente(n);
    };
    // A double click on an identifier searches it, as F4 there does.
    schermo.doubleClick = [this](int n) {
        if (!campi_->isLookup(n)) return;
        // onKeyDown passes campoCorrente_ to the engine, so the field clicked must be current
        // before F4 is simulated.
        campoCorrente_ = n;
        int k = vbKeyF4;
        onKeyDown(k, 0);
    };
    vk::fields::FormEngine::Options opzioni;
    opzioni.fieldColour = kSfondoCampi;
    // Off because gotFocus selects the text itself, and only when no exit is under way.
    opzioni.selectOnEntry = false;
    opzioni.advanceWhenFull = true;
    campi_ = std::make_unique<vk::fields::FormEngine>(
        *this, TabellaGesCoint(stato::modello.RecTestata, stato::modello.FatturaCointestazione, codice_ != QLatin1String("7")),
        std::move(schermo), std::move(opzioni));
    const Font f{QStringLiteral("Courier New"), 11.25};
    // Boxes are numbered from 1 as the fields are; txt[0] stays null.
    for (int i = 1; i <= 8; ++i) {
        txt[size_t(i)] = &campi_->box(i);
        txt[size_t(i)]->setFont(f);
    }
    lbFatt.setCaption(QStringLiteral("Fattura")).move(60, 1750, 800, 255);
    CmdCoin0.setCaption(QStringLiteral("&CONFERMA")).move(2700, 1700, 1000, 360);
    CmdCoin1.setCaption(QStringLiteral("&USCITA")).move(3800, 1700, 1000, 360);
    for (CommandButton* b : {&CmdCoin0, &CmdCoin1}) b->setTabStop(false);
    // Raised on the press as well as on the focus: a field that loses the focus after either one
    // skips its check, so a wrong identifier does not hold the operator in the form.
    CmdCoin1.onMouseDown = [this](int, int, int, int) { uscitaInCorso_ = true; };
    CmdCoin1.onGotFocus = [this] { uscitaInCorso_ = true; };
    CmdCoin0.onClick = [this] { conferma(); };
    // Leaves without storing. Look-ups fill only the boxes, so the record keeps what it held.
    CmdCoin1.onClick = [this] {
        stato::messaggi.CampoErrato = 0;
        unload();
    };
}

GesCoint::~GesCoint() = default;

void GesCoint::onLoad() {
    setKeyPreview(true);
    setCaption(QStringLiteral(" COINTESTAZIONI:  ") + codice_);
    CaricaCampi();
}

// A flag still raised here would excuse the next field left from its check.
void GesCoint::onActivate() { uscitaInCorso_ = false; }

void GesCoint::CaricaCampi() {
    stato::messaggi.CampoErrato = 0;
    campoCorrente_ = 1;
    // Must stay the same test as the one given to TabellaGesCoint in the constructor, which
    // decides whether field 8 reads the invoice or stays blank.
    const bool fattura = codice_ != QLatin1String("7");
    lbFatt.setVisible(fattura);
    txt[8]->setVisible(fattura);
    campi_->showRecords();
}

// Returns false only for an identifier that fails ControllaPivaCf, leaving the reason in esito_
// for the message in lostFocus. On the other outcomes for fields 1 and 2 it posts the next focus
// move itself and returns true.
bool GesCoint::ControllaCampo(int n) {
    if (n != 1 && n != 2) return true;
    const QString testo = txt[size_t(n)]->text();
    esito_ = ControllaPivaCf(testo.trimmed());
    if (!esito_.isEmpty()) return false;
    const LetturaPresenza trovati = CercaClientePivaCf(testo);
    // A registry that could not be read says nothing about the identifier:
    // the field keeps it and the focus, and asks for no new client (the
    // registry's box has said why).
    if (trovati.nonLetta()) {
        ritorno_ = n;
        post([this, n] { txt[size_t(n)]->setFocus(); });
        return true;
    }
    if (trovati.trovata()) {
        RiempiDaCliente(n);
    } else {
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(testo + QChar(10) + QStringLiteral("ANAGRAFICA INESISTENTE: INSERISCI?"),
                                                         vk::vbYesNo | vk::vbDefaultButton2, QStringLiteral("VORKAN - ANAGRAFICA INESISTENTE")));
        if (stato::messaggi.RispostaMsg == vk::vbYes) {
            uscitaInCorso_ = true;
            // Blanked first, so that a positive CliCodice afterwards can only come from the entry
            // and not from an earlier search.
            stato::esiti.ClienteCorrente = TipoClienteCorrente{};
            stato::esiti.ClienteCorrente.CliCodiceFiscale = testo;
            // inserisci_ is tested before the call because it defaults to an empty function, and
            // calling one throws.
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

// The first co-holder has two lines (fields 3 and 4) and no address; the second has three (5 to
// 7). Since ControllaCampo calls this whenever the client is found, leaving the identifier again
// replaces lines edited by hand.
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
    // F4, and the moves of Enter, Down and Up, wrapping over the fields shown.
    if (keyCode != vbKeyF4 && keyCode != vbKeyReturn && keyCode != vbKeyDown && keyCode != vbKeyUp) return;
    // The form and the engine each keep a current field: the form's is handed over before the key
    // and the engine's taken back after it.
    campi_->setCurrent(campoCorrente_);
    campi_->keyDown(keyCode, shift);
    campoCorrente_ = campi_->current();
}

void GesCoint::onKeyPress(int& keyAscii) {
    // Enter has already been handled in onKeyDown; its character is dropped before it reaches the
    // engine's key filters.
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    campi_->keyPress(keyAscii);
}

void GesCoint::conferma() {
    auto& r = stato::modello.RecTestata;
    campi_->storeRecords();
    // The code takes the place of the sender's identifier, which field 2 may have proposed; it
    // comes after storeRecords, when the box's text is already in BolCFPI2.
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
    // Both coordinates must be zero or more; with the default -1 in either, the form is not moved.
    if (left >= 0 && top >= 0) f.move(left, top);
    f.showModal();
}

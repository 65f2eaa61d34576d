/*
 * Shows a modal entry form for one registry record, checks its eight fields and inserts the record
 * in the clients table. Caller and form talk through stato::esiti.ClienteCorrente: onLoad takes
 * the caller's value from it and blanks it, and conferma puts the inserted record there. The field
 * engine calls lasciaCampo when a field is left and RicercaCampo for a look-up; ControlloCampo
 * judges a value and MostraErrore lets the operator force a rejected one. The shared flags
 * SaltaControllo, RicercaAperta and CampoErrato decide whether leaving a field is checked at all.
 */
#include "search/insclie.h"

#include "forms/dialogs/errori_dati.h"
#include "common/check_characters.h"
#include "forms/dialogs/form_placement.h"
#include "forms/dialogs/gestab.h"
#include "forms/dialogs/key_handling.h"
#include "common/fixed_width.h"
#include "common/messaggio_forzatura.h"
#include "common/number_format.h"
#include "common/stato.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_taric.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

using namespace vk::ui;
using vk::fields::Field;
using vk::fields::KeyClass;

namespace {

// A field's number is also its index in campi_, the code ControlloCampo returns on rejection and
// the case MostraErrore picks its text by, so the three must change together. Fields 4 and 5 have
// no name here because no check or look-up treats them apart.
constexpr int kNazione = 1, kIdentificativo = 2, kRagione = 3, kLocalita = 6, kCap = 7, kProvincia = 8;
const int kPallido = rgb(255, 255, 244);
const Font kCourier{QStringLiteral("Courier New"), 11.25};
constexpr int kCarattere = 135;

// Width in twips of a box for that many characters, with 180 over for its edges: 3 characters give
// 3 * 135 + 180 = 585.
int larghezza(int caratteri) { return caratteri * kCarattere + 180; }

QString titolo(int tipo) {
    switch (tipo) {
    case 1: return QStringLiteral("INSERIMENTO ANAGRAFICHE: ESPORTATORI");
    case 7: return QStringLiteral("INSERIMENTO ANAGRAFICHE: DESTINATARI");
    case 9: return QStringLiteral("INSERIMENTO ANAGRAFICHE: COINTESTATARIO");
    default: return QStringLiteral("INSERIMENTO ANAGRAFICHE");
    }
}

}  // namespace

InsClie::InsClie(int tipoAnagrafica, int campoFornito, const QString& tipoContabile)
    : Form(QStringLiteral("InsClie")), tipoAnagrafica_(tipoAnagrafica), campoFornito_(campoFornito),
      tipoContabile_(tipoContabile) {
    setBorderStyle(vbFixedSingle);
    setControlBox(false);
    setClientSize(5790, 3375);

    vk::fields::FormEngine::Screen s;
    s.check = [this](int n) { return lasciaCampo(n); };
    s.lookup = [this](int n) { RicercaCampo(n); };
    // A field entered afresh starts with no error pending, otherwise lasciaCampo would let it go
    // unchecked. While a look-up is open or a check is being skipped, the focus moves for other
    // reasons and the pending error must stand.
    s.gotFocus = [this](int) {
        if (!RicercaAperta && !SaltaControllo) stato::messaggi.CampoErrato = 0;
    };
    vk::fields::FormEngine::Options o;
    o.fieldColour = kPallido;
    o.advanceWhenFull = true;
    engine_ = std::make_unique<vk::fields::FormEngine>(*this, tabella(), std::move(s), std::move(o));
    for (int n = kNazione; n <= kProvincia; ++n) engine_->box(n).setFont(kCourier);
    Font grassetto = kCourier;
    grassetto.bold = true;
    engine_->box(kIdentificativo).setFont(grassetto);

    struct Etichetta {
        int campo;
        const char* testo;
        int left, top;
    };
    const Etichetta etichette[] = {{1, "Naz.", 120, 165},       {2, "C.F./P.I.", 120, 525},  {3, "Rag. Sociale", 120, 885},
                                   {5, "Indirizzo", 120, 1605}, {6, "Localita'", 120, 1965}, {7, "CAP", 120, 2325},
                                   {8, "Provincia", 2520, 2325}};
    // Each label ends before its field (the province's field stands at 3600).
    for (const Etichetta& e : etichette) add<Label>(QStringLiteral("Lcampo"), e.campo).setCaption(QLatin1String(e.testo)).move(e.left, e.top, 1050, 255);
    DesNaz.move(2100, 165, 3500, 255);

    CmdConferma.setCaption(QStringLiteral("&CONFERMA"));
    CmdConferma.move(1500, 2760, 1275, 375);
    CmdUscita.setCaption(QStringLiteral("&USCITA"));
    CmdUscita.move(3000, 2760, 1275, 375);
    auto b = [this](int n) -> Control* { return &engine_->box(n); };
    setTabOrder({b(1), b(2), b(3), b(4), b(5), b(6), b(7), b(8), &CmdConferma, &CmdUscita});

    // A press on a button skips the check of the field being left.
    for (CommandButton* b : {&CmdConferma, &CmdUscita}) b->onMouseDown = [this](int, int, int, int) { SaltaControllo = true; };
    CmdConferma.onClick = [this] { conferma(); };
    // Code 0 tells the caller that no record was registered.
    CmdUscita.onClick = [this] {
        SaltaControllo = true;
        stato::esiti.ClienteCorrente.CliCodice = 0;
        unload();
    };
}

InsClie::~InsClie() { chiudiClienti(); }

// Runs from both onUnload and the destructor; the reset makes a second call do nothing.
void InsClie::chiudiClienti() {
    if (clienti_) clienti_->close();
    clienti_.reset();
}

vk::fields::FieldTable InsClie::tabella() {
    using namespace vk::fields;
    // The box reads and writes campi_[n] directly, so campi_ must reach index 8, and index 0
    // belongs to no box. `caratteri` sets the width alone: the 35-character fields are drawn 30
    // characters wide and still accept 35.
    auto campo = [this](int n, int max, KeyClass k, int left, int top, int caratteri) {
        return Field(n, QString(), textWith([this, n] { return campi_[size_t(n)]; }, [this, n](const QString& t) { campi_[size_t(n)] = t; }),
                     max, k)
            .save(Saved::AsTyped)
            .at(left, top, larghezza(caratteri), 360);
    };
    FieldTable t;
    t.push_back(campo(kNazione, 3, KeyClass::Digits, 1350, 120, 3).own());
    t.push_back(campo(kIdentificativo, 16, KeyClass::Upper, 1350, 480, 16));
    t.push_back(campo(kRagione, 35, KeyClass::Upper, 1350, 840, 30));
    t.push_back(campo(4, 35, KeyClass::Upper, 1350, 1200, 30));
    t.push_back(campo(5, 35, KeyClass::Upper, 1350, 1560, 30));
    t.push_back(campo(kLocalita, 35, KeyClass::Upper, 1350, 1920, 30).own());
    t.push_back(campo(kCap, 7, KeyClass::Upper, 1350, 2280, 7).own());
    t.push_back(campo(kProvincia, 3, KeyClass::Upper, 3600, 2280, 3).own());
    return t;
}

void InsClie::onLoad() {
    setKeyPreview(true);
    // The table is opened before anything else: if that fails, the load stops here, aperta() stays
    // false and InserisciAnagrafica never shows the form.
    aperta_ = ApriConRiprova([this] { return ApriTabClienti(clienti_); });
    if (!aperta_) {
        stato::messaggi.CampoErrato = 1;
        return;
    }
    move(50, 400);
    setCaption(titolo(tipoAnagrafica_));
    stato::messaggi.CampoErrato = 0;
    engine_->setCurrent(kNazione);
    campi_.fill(QString());
    const TipoClienteCorrente& dato = stato::esiti.ClienteCorrente;
    // What the caller typed stands; the operator completes the rest.
    if (campoFornito_ == 1) {
        campi_[kIdentificativo] = TestoFisso(dato.CliCodiceFiscale.testo(), 16);
        // The value the caller gave cannot be edited here, yet conferma checks it like the others.
        engine_->box(kIdentificativo).setEnabled(false);
    } else {
        campi_[kRagione] = TestoFisso(dato.CliRagsoc.testo(), 35);
        engine_->box(kRagione).setEnabled(false);
    }
    // Type 7 starts with the nation empty, and ControlloCampo accepts an empty nation; the
    // identifier is checked only when the nation is the national one.
    if (tipoAnagrafica_ != 7) campi_[kNazione] = stato::impostazioni.NazioneNazionale;
    engine_->showRecords();
    // Blanked last, because `dato` is a reference to this same record and its text has to be in
    // campi_ first.
    stato::esiti.ClienteCorrente = TipoClienteCorrente{};
}

void InsClie::onUnload(bool&) { chiudiClienti(); }

void InsClie::onKeyDown(int& keyCode, int shift) {
    // TastiForm sees each key first and returns 0 for one it has used up. With the focus outside
    // the fields, as on a button, the key is left alone.
    keyCode = TastiForm(keyCode, shift, *this);
    if (keyCode == 0) return;
    const int campo = engine_->fieldOf(activeControl());
    if (campo < 0) return;
    if (keyCode == vbKeyReturn && campo == kProvincia) {
        // The last field hands over to the buttons, as Tab does.
        keyCode = 0;
        CmdConferma.setFocus();
        return;
    }
    engine_->keyDown(keyCode, shift);
}

void InsClie::onKeyPress(int& keyAscii) { engine_->keyPress(keyAscii); }

// Returns true to let the focus leave the field. SaltaControllo is used up by the first field left
// after it is raised, so one press on a button skips one check.
bool InsClie::lasciaCampo(int campo) {
    if (SaltaControllo) {
        SaltaControllo = false;
        return true;
    }
    if (RicercaAperta || stato::messaggi.CampoErrato > 0) return true;
    const int16_t errore = ControlloCampo(campo);
    // Not checked: the box of its table has said why; CONFERMA checks it again.
    if (errore == 0 || errore == kNonControllato) return true;
    // With the flag raised, focus changes around the message box neither start this check again
    // nor clear CampoErrato.
    SaltaControllo = true;
    const bool forzato = MostraErrore(errore);
    SaltaControllo = false;
    if (!forzato) {
        // Back into the field as on a fresh entry: its next leave checks it again.
        stato::messaggi.CampoErrato = 0;
        engine_->setCurrent(campo);
    }
    // A forced value leaves CampoErrato at the field's number until the next field entered clears
    // it.
    return forzato;
}

// Returns 0 for an accepted value, kNonControllato when the operator gave up a table read, or else
// the field's own number. In the switch, a return accepts or postpones and a break rejects:
// CampoErrato is set after the switch, for rejections alone.
int16_t InsClie::ControlloCampo(int campo) {
    stato::messaggi.CampoErrato = 0;
    TextBox& box = engine_->box(campo);
    const QString testo = box.text().trimmed();
    switch (campo) {
    case kNazione: {
        if (testo.isEmpty()) return 0;
        QString codice = testo;
        bool annullata = false;
        const TipoRecNazione nazione = CercaNazioneConRiprova(codice, 1, &annullata);
        if (annullata) return kNonControllato;
        // An empty ISO code in the answer means that no nation matched. On a match the box is
        // rewritten with the ISO code, which the identifier's check compares with the national
        // one; that is why conferma goes through the fields from the nation on.
        if (nazione.CodiceISO.trimmed().isEmpty()) break;
        box.setText(nazione.CodiceISO.trimmed());
        DesNaz.setCaption(nazione.Descrizione.trimmed());
        coloraLuogo(nazione.CodiceISO.trimmed() == stato::impostazioni.NazioneNazionale);
        return 0;
    }
    case kIdentificativo:
        if (engine_->box(kNazione).text().trimmed() != stato::impostazioni.NazioneNazionale) return 0;
        // A blank outcome means the code is good; any other is kept in EsitoControlloCf for
        // MostraErrore to word its message.
        EsitoControlloCf = ControllaPivaCf(testo);
        if (EsitoControlloCf.trimmed().isEmpty()) return 0;
        break;
    case kRagione:
        if (!testo.isEmpty()) return 0;
        break;
    case kProvincia: {
        if (testo.isEmpty()) return 0;
        stato::ricerca.CodiceRicerca = testo;
        bool annullata = false;
        // A true result covers both a refused code and an abandoned read, so `annullata` has to be
        // looked at before the value is called wrong.
        if (!CodiceRifiutatoConRiprova(QStringLiteral("PROVINCIE"), testo, false, &annullata)) return 0;
        if (annullata) return kNonControllato;
        break;
    }
    default: return 0;
    }
    stato::messaggi.CampoErrato = int16_t(campo);
    return int16_t(campo);
}

// Returns true when the operator answers Yes and so keeps the value despite the error. Yes is the
// default button, so Enter forces it.
bool InsClie::MostraErrore(int16_t codice) {
    QString testo;
    switch (codice) {
    case kNazione: testo = QStringLiteral("NAZIONE ERRATA"); break;
    case kIdentificativo: {
        // A numeric identifier is named as a PARTITA IVA (feminine ending), any other as a CODICE
        // FISCALE. With outcome "!" a numeric one reads "PARTITA IVA DEL CLIENTE FORMALMENTE
        // ERRATA"; with outcome "K" a non-numeric one ends in "ERRATO: CHECK-DIGIT=K".
        const bool numero = ValoreNumerico(engine_->box(kIdentificativo).text().trimmed()).has_value();
        const QString prefisso = numero ? QStringLiteral("PARTITA IVA ") : QStringLiteral("CODICE FISCALE ");
        const QString lettera = numero ? QStringLiteral("A") : QStringLiteral("O");
        testo = EsitoControlloCf == QLatin1String("!")
                    ? prefisso + QStringLiteral("DEL CLIENTE FORMALMENTE ERRAT") + lettera
                    : prefisso + QStringLiteral("DEL CLIENTE ERRAT") + lettera + QStringLiteral(": CHECK-DIGIT=") + EsitoControlloCf;
        break;
    }
    case kRagione: testo = QStringLiteral("INDICARE LA RAGIONE SOCIALE"); break;
    case kProvincia: testo = QStringLiteral("PROVINCIA ERRATA"); break;
    default: break;
    }
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(TestoForzatura(testo), vk::vbYesNo | vk::vbCritical | vk::vbDefaultButton1,
                                                     TitoloErroreModello(codice)));
    return stato::messaggi.RispostaMsg == vk::vbYes;
}

void InsClie::coloraLuogo(bool nazionale) {
    for (int n : {kLocalita, kCap, kProvincia})
        engine_->box(n).setBackColor(nazionale ? stato::impostazioni.ColoriEvidenza[0] : kPallido);
}

void InsClie::RicercaCampo(int campo) {
    // The look-ups belong to the fields that had the look-up colour at load.
    if (!engine_->isLookup(campo)) return;
    TextBox& box = engine_->box(campo);
    // While this stands, lasciaCampo lets the field go unchecked as the search window takes the
    // focus.
    RicercaAperta = true;
    stato::ricerca.CodiceRicerca = box.text().trimmed();
    stato::ricerca.DescrizioneRicerca.clear();
    if (campo == kNazione || campo == kProvincia) {
        stato::ricerca.TabellaCorrente = campo == kNazione ? QStringLiteral("NAZIONI") : QStringLiteral("PROVINCIE");
        stato::ricerca.RicercaDaF4 = true;
        // A search left without a choice, or with a blank code, keeps what was typed.
        if (RicercaTabella() && !stato::ricerca.CodiceRicerca.trimmed().isEmpty())
            box.setText(stato::ricerca.CodiceRicerca.trimmed());
    } else {
        ScegliLocalita(campo);
    }
    // Lowered before the focus returns, so that entering the field clears the pending error and
    // its next leave is checked.
    RicercaAperta = false;
    box.setFocus();
}

void InsClie::ScegliLocalita(int campo) {
    // The places form gets the place or the postcode as typed, the other one
    // blank: preset either way, its CONFERMA hands the place back and closes.
    stato::ricerca.LocalitaScelta = campo == kLocalita ? engine_->box(kLocalita).text() : stato::impostazioni.Spazio;
    stato::ricerca.CapScelto = campo == kCap ? engine_->box(kCap).text() : stato::impostazioni.Spazio;
    // A province left from an earlier call must not come back from a form
    // that could not open its table.
    stato::ricerca.ProvinciaScelta.clear();
    // The form hands its choice back through the same three values. Where no such form is
    // registered, the typed text is simply written back to its own box.
    if (stato::schermi.MostraLocalita) stato::schermi.MostraLocalita();
    const std::pair<int, QString> scelte[] = {{kLocalita, stato::ricerca.LocalitaScelta},
                                              {kCap, stato::ricerca.CapScelto},
                                              {kProvincia, stato::ricerca.ProvinciaScelta}};
    // A blank answer leaves its box as it was, so a place chosen without a province does not erase
    // the one typed.
    for (const auto& [n, testo] : scelte)
        if (!testo.trimmed().isEmpty()) engine_->box(n).setText(testo);
}

// Checks the fields in order, then stores and inserts. A forced error moves on to the next field,
// so several questions may follow one another; the first one not forced ends the save with the
// form still open.
void InsClie::conferma() {
    SaltaControllo = true;
    stato::esiti.ClienteCorrente.CliCodice = 0;
    // Every field is checked again: a field the operator never left, or one
    // filled by a look-up, must not reach the registry unchecked.
    for (int n = kNazione; n <= kProvincia; ++n) {
        const int16_t errore = ControlloCampo(n);
        if (errore == 0) continue;
        // A field not checked stops the save at it, with no error box of its own.
        if (errore != kNonControllato && MostraErrore(errore)) continue;
        SaltaControllo = false;
        engine_->setCurrent(n);
        // The rejected field may be the one onLoad disabled, which cannot receive the focus.
        if (engine_->canTakeFocus(n)) engine_->box(n).setFocus();
        return;
    }
    stato::messaggi.CampoErrato = 0;
    // Copies the boxes into campi_, from which the record is built on the next line; without it
    // the record would hold older text.
    engine_->storeRecords();
    TipoClienteCorrente nuovo = ClienteDaCampi(campi_, tipoContabile_);
    // Without an open table nothing is inserted, and the missing table goes through Segnala like a
    // failed insert.
    const ErroreDati esito = clienti_ ? InserisciCliente(*clienti_, nuovo) : ErroreSilenzioso(vk::db::errNoCurrentRecord);
    if (Segnala(esito) != 0) {
        // The entry stays open with what was typed; the operator may try again or leave.
        SaltaControllo = false;
        return;
    }
    // Published only once the insert has succeeded: until then the caller would find code 0.
    stato::esiti.ClienteCorrente = nuovo;
    unload();
}

// True means that the form was shown, not that a record was added: after it the caller has to look
// at ClienteCorrente.CliCodice, 0 when the operator left with USCITA.
bool InserisciAnagrafica(int tipoAnagrafica, int campoFornito, const QString& tipoContabile) {
    InsClie form(tipoAnagrafica, campoFornito, tipoContabile);
    form.load();
    if (!form.aperta()) {
        // The failed load returned before blanking ClienteCorrente, so the caller's text is still
        // in it and the code alone is cleared.
        stato::esiti.ClienteCorrente.CliCodice = 0;
        return false;
    }
    form.showModal();
    return true;
}

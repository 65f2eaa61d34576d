/*
 * Shows the tariff codes kept for one client, lets the user add or delete them, and in choice mode
 * hands one back to the caller. onLoad takes the client from the document's header, or leaves it
 * to be found through the client fields, and CaricaElenco then fills the grid. Results travel
 * through shared state: the code in stato::esiti.RecTaric and the outcome in CampoErrato, which
 * inside the form is also the number of the field in error. The focus handlers validate a field as
 * it is left, and pulsanteGiu_, uscito_ and ritorno_ keep button clicks, searches and message
 * boxes from setting off that check again.
 */
#include "reference/tariff/taricli.h"

#include "forms/dialogs/colori.h"
#include "forms/dialogs/form_placement.h"
#include "forms/dialogs/key_handling.h"
#include "data/ricerca_clienti.h"
#include "forms/dialogs/elecli.h"
#include "forms/dialogs/errori_dati.h"
#include "data/ricerca_taric.h"
#include "data/stato_dati.h"
#include "data/taric_cliente.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/ui/keys.h"
#include "search/cercacli.h"
#include "search/ricerca_comune.h"

using namespace vk::ui;

namespace {

constexpr int16_t kLarghezzaForm = 7200, kAltezzaMinima = 5000;
using colori::kBluScuro;
using colori::kBianco;

bool esportazione() { return stato::impostazioni.TipoFlusso == QLatin1String("E"); }

// A code cell of the list: digits only (the blank row of an empty list is not one).
bool codiceNumerico(const QString& testo) {
    // CaricaElenco puts a blank after each code in the grid, so the cell is trimmed before its
    // characters are tested.
    const QString t = testo.trimmed();
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}

Font etichetta() { return Font{QStringLiteral("MS Sans Serif"), 9.75}; }

}  // namespace

// Lays out the form and connects its events; the client and the list come later, in onLoad.
TaricCli::TaricCli() : Form(QStringLiteral("TaricCli")) {
    setCaption(QStringLiteral("TARIFFA DOGANALE DEL CLIENTE"));
    setBorderStyle(vbSizable);
    resize(7065, 6660);
    // The empty first place lets a field's number, 1 to 4, serve directly as its index.
    campi_ = {nullptr, &Txt1, &Txt2, &Txt3, &Txt4};

    pctBase.move(0, 0, 7080, 6585);
    Label1.setCaption(QStringLiteral("Cliente"));
    Label1.move(90, 75, 700, 255);
    Txt1.move(840, 0, 2275, 375);
    Txt1.setMaxLength(16);
    OptionMittente.setCaption(QStringLiteral("Mittente"));
    OptionMittente.move(3240, 90, 1000, 255);
    OptionDestinatario.setCaption(QStringLiteral("Destinatario"));
    OptionDestinatario.move(4275, 90, 1250, 255);
    CmdeAggiungi.setCaption(QStringLiteral("&AGGIUNGI"));
    CmdeAggiungi.move(5535, 15, 1500, 375);
    Txt2.move(150, 390, 5310, 375);
    Txt2.setMaxLength(35);
    CmdeUscita.setCaption(QStringLiteral("&USCITA"));
    CmdeUscita.move(5535, 405, 1500, 375);
    GridRic.move(0, 780, 7095, 5775);

    Picture1.move(20, 810, 7035, 1005);
    Lcod.setCaption(QStringLiteral("Merce"));
    Lcod.move(45, 165, 650, 255);
    Txt3.move(720, 105, 1360, 360);
    cmdAddElimina.setCaption(QStringLiteral("&ELIMINA"));
    cmdAddElimina.move(2295, 90, 1500, 375);
    cmdAddConferma.setCaption(QStringLiteral("&CONFERMA"));
    cmdAddConferma.move(3780, 90, 1500, 375);
    cmdAddUscita.setCaption(QStringLiteral("&USCITA"));
    cmdAddUscita.move(5265, 90, 1545, 375);
    Txt4.move(720, 495, 6165, 360);
    Txt4.setMaxLength(35);
    Txt4.setEnabled(false);
    Txt4.setBackColor(kBianco);

    // The four fields share their focus handlers, told apart by number. Only the first three get
    // the highlight colour, which is also what RicercaCampo looks for before it opens a search;
    // the description field stays white and disabled.
    for (int i = 1; i <= 4; ++i) {
        TextBox& t = Txt(i);
        t.setFont(Font{QStringLiteral("Courier New"), i <= 2 ? 11.25 : 9.75});
        t.setForeColor(kBluScuro);
        if (i <= 3) t.setBackColor(stato::impostazioni.ColoriEvidenza[0]);
        t.onGotFocus = [this, i] { entraCampo(i); };
        t.onLostFocus = [this, i] { esceCampo(i); };
        t.onDblClick = [this] { RicercaCampo(); };
    }
    for (Label* l : {&Label1, &Lcod}) {
        l->setFont(etichetta());
        l->setOpaque(false);
    }
    setTabOrder({&Txt1, &Txt2, &OptionMittente, &OptionDestinatario, &CmdeAggiungi, &CmdeUscita, &GridRic, &Txt3,
                 &cmdAddConferma, &cmdAddElimina, &cmdAddUscita, &Txt4});

    // The flag tells esceCampo that the focus is moving because of a button, so the field being
    // left is not checked.
    for (CommandButton* b : {&CmdeAggiungi, &CmdeUscita, &cmdAddElimina, &cmdAddConferma, &cmdAddUscita})
        b->onMouseDown = [this](int, int, int, int) { pulsanteGiu_ = true; };
    // The flag is set again here because a click made from the keyboard has no mouse press before
    // it. CampoErrato 0 tells the caller that no code was chosen.
    CmdeUscita.onClick = [this] {
        pulsanteGiu_ = true;
        stato::messaggi.CampoErrato = 0;
        unload();
    };
    // Opens the panel with empty fields and without the delete button. Codes are kept by client,
    // so nothing opens until there is one.
    CmdeAggiungi.onClick = [this] {
        pulsanteGiu_ = true;
        stato::messaggi.CampoErrato = 0;
        if (cliente_ <= 0) return;
        apriPannello(false);
        // An empty code, the caret at its start: no blank before the digits,
        // none of the ten pushed out.
        Txt3.setText(QString());
        Txt4.setText(QString());
        // The click's flag is still set: the code field is entered without becoming current.
        Txt3.setFocus();
    };
    cmdAddConferma.onClick = [this] {
        AggiungiCodice();
        chiudiPannello();
    };
    cmdAddElimina.onClick = [this] {
        // At once, without a question.
        EliminaCodice();
        chiudiPannello();
    };
    cmdAddUscita.onClick = [this] { chiudiPannello(); };

    GridRic.onDblClick = [this] { sceltaGriglia(); };
    GridRic.onMouseDown = [this](int pulsante, int, int, int y) { premiGriglia(pulsante, y); };
    OptionMittente.onClick = [this] { cambioCliente(true); };
    OptionDestinatario.onClick = [this] { cambioCliente(false); };
}

TaricCli::~TaricCli() = default;

// Export works with codes of 8 digits and every other flow with 10. The same length limits the
// code field and cuts the codes shown in it.
int TaricCli::lunghezzaCodice() const { return esportazione() ? 8 : 10; }

// Opens the tariff and settles the client, the mode and the list's order before the first
// CaricaElenco. If the tariff cannot be opened it stops at once, leaving tariffa_ empty as the
// sign for onActivate.
void TaricCli::onLoad() {
    try {
        tariffa_ = ApriTariffaDescrizioni();
    } catch (const vk::db::DbError&) {
        // The activation closes the form and tells the caller (CampoErrato 9).
        tariffa_.reset();
        return;
    }
    setKeyPreview(true);
    int16_t larghezza = kLarghezzaForm, altezza = kAltezzaMinima;
    RipristinaLayout(*this, larghezza, altezza);
    pulsanteGiu_ = false;
    campoCorrente_ = 0;
    Txt3.setMaxLength(lunghezzaCodice());
    Txt3.move(Txt3.left(), Txt3.top(), esportazione() ? 1100 : 1360, 360);
    Picture1.setVisible(false);

    // Setting an option's value below may raise its click; the guard makes cambioCliente return,
    // so the list is not loaded before the rest of the state is ready.
    guardiaCaricamento_ = true;
    const auto& testata = stato::modello.RecTestata;
    OptionMittente.setEnabled(false);
    OptionDestinatario.setEnabled(false);
    cliente_ = 0;
    // The consignee goes before the sender. With consignee 0 and sender 12 the form opens on
    // client 12 with the sender's option set; with both filled it opens on the consignee.
    if (testata.BolSpKdest >= 1) {
        cliente_ = testata.BolSpKdest;
        OptionDestinatario.setValue(true);
    } else if (testata.BolSpKmitt > 0) {
        cliente_ = testata.BolSpKmitt;
        OptionMittente.setValue(true);
    }
    // The options serve only to switch between two clients, so they are enabled together and only
    // when the header has both.
    const bool entrambi = testata.BolSpKdest > 0 && testata.BolSpKmitt > 0;
    OptionMittente.setEnabled(entrambi);
    OptionDestinatario.setEnabled(entrambi);
    guardiaCaricamento_ = false;
    // Fixed for as long as the form is open: a client taken from the document makes the double
    // click return a code, while a client found later by hand leaves the form in maintenance mode.
    modoScelta_ = cliente_ != 0;
    // 1 is the order asked for at first, and 0 means that no list has been loaded yet.
    ordineRichiesto_ = 1;
    ordineLista_ = 0;

    // The description takes what the code column leaves, less 340. On a grid 7095 wide outside
    // export that is 7095 - 1050 - 340 = 5705.
    const int larghezzaCodice = esportazione() ? 850 : 1050;
    ImpostaColonne(GridRic, {{QStringLiteral("   CODICE"), larghezzaCodice, vbLeftJustify},
                             {QStringLiteral("DESCRIZIONE"), GridRic.width() - larghezzaCodice - 340, vbLeftJustify}});
    CaricaElenco();
}

// Does nothing when the tariff is open. Otherwise the form closes as soon as it is activated, and
// CampoErrato 9 tells the caller why.
void TaricCli::onActivate() {
    if (tariffa_) return;
    stato::messaggi.CampoErrato = 9;
    unload();
}

void TaricCli::onUnload(bool&) {
    SalvaLayout(*this);
    // After a failed load there is no tariff to close.
    if (tariffa_) tariffa_->close();
    tariffa_.reset();
}

void TaricCli::onResize() {
    // The width is always the form's own; the height at least its minimum.
    if (!RidimensionaFormLista(*this, kLarghezzaForm, kAltezzaMinima, true)) return;
    pctBase.move(0, 0, scaleWidth(), scaleHeight());
    // The grid keeps its top and takes the rest of the form; the lower bound of 0 prevents a
    // negative height.
    GridRic.move(0, GridRic.top(), scaleWidth(), std::max(0, scaleHeight() - GridRic.top()));
}

// Reloads the grid for cliente_ in the order last asked for. The grid is hidden first and shown
// again only at the very end, so each early return leaves it hidden instead of half filled.
void TaricCli::CaricaElenco() {
    GridRic.setVisible(false);
    SvuotaGriglia(GridRic, QString());
    // Without a client both fields are blanked and enabled, so that one can be typed or searched
    // for.
    if (cliente_ < 1) {
        Txt1.setText(stato::impostazioni.Spazio);
        Txt2.setText(stato::impostazioni.Spazio);
        Txt1.setEnabled(true);
        Txt2.setEnabled(true);
        return;
    }
    // A client or a list that could not be read shows no list (never an
    // empty one) and leaves the client's fields as they are.
    if (LeggiClienteCodice(cliente_).nonLetta()) return;
    // LeggiClienteCodice has just filled this shared record. Once the client is known its fields
    // are disabled.
    const auto& c = stato::esiti.ClienteCorrente;
    Txt1.setText(c.CliCodiceFiscale.trimmed());
    Txt2.setText(c.CliRagsoc.trimmed());
    Txt1.setEnabled(false);
    Txt2.setEnabled(false);
    stato::modifica.ControlloCampoSingolo = true;

    // Remembers which order the list has, so that premiGriglia can tell whether a click on the
    // heading needs a reload.
    ordineLista_ = ordineRichiesto_;
    const Lettura<QStringList> codici =
        LetturaConRiprova([this] { return ElencoTaricCliente(cliente_, ordineRichiesto_ != 1); });
    if (codici.nonLetta()) return;
    std::vector<QStringList> righe;
    // Descriptions are looked up under ten digits: "12345678" becomes "1234567800", while a code
    // of ten digits keeps its own, as the two added zeros are cut off. A code without a
    // description gets an empty text, but a failed read gives up the whole list.
    for (const QString& codice : codici.valore()) {
        QString descrizione;
        if (tariffa_) {
            const Lettura<QString> letta =
                LetturaConRiprova([&] { return DescrizioneTariffa(*tariffa_, (codice + QStringLiteral("00")).left(10)); });
            if (letta.nonLetta()) return;
            descrizione = letta.oppure(QString());
        }
        righe.push_back({codice + QLatin1Char(' '), descrizione});
    }
    RiempiGriglia(GridRic, righe, false);
    GridRic.setVisible(true);
}

// Validates one field and leaves the result in CampoErrato: 0 when it is accepted, otherwise the
// field's number. On success it also completes the related fields, and for the first two it
// changes cliente_; reloading the list is left to esceCampo.
void TaricCli::ControlloCampo(int campo) {
    auto& errore = stato::messaggi.CampoErrato;
    errore = 0;
    auto& c = stato::esiti.ClienteCorrente;
    if (campo == 1 || campo == 2) {
        const QString testo = Txt(campo).text().trimmed();
        // An empty client field is accepted and leaves the client as it was.
        if (testo.isEmpty()) return;
        // A name that has not changed since the field was entered is not searched for again.
        if (campo == 2 && testo == stato::modifica.TestoInEntrata.trimmed()) return;
        const LetturaPresenza trovati = campo == 1 ? CercaClientePivaCf(Txt1.text()) : CercaClienteAcronimo(testo);
        if (!trovati.trovata()) {
            // Not read: back to the field, the box of the registry has said why.
            errore = int16_t(campo);
            nonLetto_ = trovati.nonLetta();
            return;
        }
        // The search has left the client it found in the shared record, from which both fields are
        // filled.
        cliente_ = c.CliCodice;
        Txt1.setText(c.CliCodiceFiscale.trimmed());
        Txt2.setText(c.CliRagsoc.trimmed());
        return;
    }
    if (campo != 3) return;
    const QString codice = Txt3.text().trimmed();
    if (codice.isEmpty()) {
        errore = 3;
        return;
    }
    // The code read stays in the shared results, where the maintenance opens on it.
    const std::optional<TipoRecTaric> letta = LeggiTaric(codice);
    RiportaTaric(stato::esiti.RecTaric, letta);
    if (!letta) {
        errore = 3;
        return;
    }
    const auto& taric = stato::esiti.RecTaric;
    // A code the tariff knows only by number is described first.
    if (taric.Descrizione.vuoto() && taric.DESCRIZIONE2.vuoto() && taric.DESCRIZIONE3.vuoto() &&
        taric.SMENZIONIIM.trimmed().isEmpty() && stato::schermi.MostraManutenzioneTariffa)
        stato::schermi.MostraManutenzioneTariffa();
    // The field shows the code at the length of the current flow: "1234567800" appears as
    // "12345678" in export.
    Txt3.setText(taric.CODICE.testo().left(lunghezzaCodice()));
    Txt4.setText(taric.Descrizione.trimmed().left(35));
}

// Expects CampoErrato to be set. A number outside 1 to 3 shows whatever text the shared message
// already holds.
void TaricCli::MostraErrore() {
    auto& m = stato::messaggi;
    switch (m.CampoErrato) {
    case 1: m.TestoMessaggio = QStringLiteral("PARTITA IVA DEL CLIENTE NON INDICATA"); break;
    case 2: m.TestoMessaggio = QStringLiteral("CLIENTE INESISTENTE"); break;
    case 3: m.TestoMessaggio = QStringLiteral("CODICE MERCE INESISTENTE"); break;
    default: break;
    }
    m.RispostaMsg = int16_t(vk::MsgBox(m.TestoMessaggio, vk::vbOKOnly | vk::vbCritical,
                                       QStringLiteral("VORKAN - ERRORE (%1)").arg(m.CampoErrato)));
    // With the flag cleared, the field that gets the focus back becomes the current one again in
    // entraCampo.
    pulsanteGiu_ = false;
}

// Makes a field current, marks it bold and selects its text. While a return to a field in error is
// pending, entries into other fields are ignored; the entry into the awaited field ends the wait
// and clears the error.
void TaricCli::entraCampo(int campo) {
    uscito_ = 0;
    if (ritorno_ != 0 && campo != ritorno_) return;
    ritorno_ = 0;
    stato::messaggi.CampoErrato = 0;
    // The flag is used up by the first entry that finds it set, and that entry does not make the
    // field current.
    if (pulsanteGiu_) {
        pulsanteGiu_ = false;
        return;
    }
    campoCorrente_ = campo;
    Font f = Txt(campo).font();
    f.bold = true;
    Txt(campo).setFont(f);
    SelezionaTesto(Txt(campo));
}

// Validates a field on leaving it and brings the focus back if it is refused. A second loss of
// focus by the same field is ignored until some field is entered, and so is any loss by another
// field while a return is pending.
void TaricCli::esceCampo(int campo) {
    if (campo == uscito_ || (ritorno_ != 0 && campo != ritorno_)) return;
    uscito_ = campo;
    campoCorrente_ = 0;
    Font f = Txt(campo).font();
    f.bold = false;
    Txt(campo).setFont(f);
    // With an error still open, or with the flag set by a button, the grid or a search, the field
    // is left unchecked.
    if (stato::messaggi.CampoErrato > 0 || pulsanteGiu_) return;
    // A code shorter than its length is looked up in the tariff search.
    if (campo == 3 && Txt3.text().trimmed().size() < Txt3.maxLength()) {
        // RicercaCampo works on the current field, which was set to 0 above. In export, leaving
        // "1234" in the code field opens the search on 1234, since it has fewer than 8 digits; an
        // empty field opens it too.
        campoCorrente_ = 3;
        RicercaCampo();
        return;
    }
    ControlloCampo(campo);
    if (stato::messaggi.CampoErrato == 0) {
        // CaricaElenco disables the client fields once the client is known, so the focus goes to a
        // button that can hold it.
        if (campo == 1 || campo == 2) {
            CaricaElenco();
            CmdeUscita.setFocus();
        }
        return;
    }
    // The flag is set before the message box opens, so that focus changes it causes do not start
    // another check.
    pulsanteGiu_ = true;
    if (nonLetto_) nonLetto_ = false;
    else MostraErrore();
    // ritorno_ must be set before the focus moves: the field that loses the focus now is then
    // ignored by esceCampo, and only the awaited one is accepted by entraCampo.
    ritorno_ = stato::messaggi.CampoErrato;
    Txt(ritorno_).setFocus();
}

// Opens the search that belongs to the current field: clients for 1 and 2, the tariff for 3. The
// flag stays set while the search is open, so that losing the focus to it does not validate the
// field.
void TaricCli::RicercaCampo() {
    if (campoCorrente_ < 1 || campoCorrente_ > 3) return;
    if (Txt(campoCorrente_).backColor() != stato::impostazioni.ColoriEvidenza[0]) return;
    pulsanteGiu_ = true;
    auto& c = stato::esiti.ClienteCorrente;
    if (campoCorrente_ == 1 || campoCorrente_ == 2) {
        const QString identificativo = campoCorrente_ == 1 ? Txt1.text().trimmed() : QString();
        const QString nome = campoCorrente_ == 2 ? Txt2.text().trimmed() : QString();
        // The result replaces cliente_ even when nothing was chosen; below 1, CaricaElenco then
        // blanks and enables the client fields.
        cliente_ = CercaCliente(identificativo, nome);
        if (cliente_ > 0) {
            Txt1.setText(c.CliCodiceFiscale.trimmed());
            Txt2.setText(c.CliRagsoc.trimmed());
        }
        CaricaElenco();
        pulsanteGiu_ = false;
        return;
    }
    QString codice = Txt3.text();
    while (codice.endsWith(QLatin1Char(' '))) codice.chop(1);
    // The search starts from the typed code and with no description. It answers through the shared
    // RecTaric, and an empty code there leaves the fields as they are.
    stato::ricerca.CodiceRicerca = codice;
    stato::ricerca.DescrizioneRicerca.clear();
    if (stato::schermi.MostraRicercaTariffa) {
        stato::schermi.MostraRicercaTariffa();
        const auto& taric = stato::esiti.RecTaric;
        if (!taric.CODICE.vuoto()) {
            Txt3.setText(taric.CODICE.trimmed().left(lunghezzaCodice()));
            Txt4.setText(taric.Descrizione.trimmed());
        }
    }
    pulsanteGiu_ = false;
}

// Needs both a code and a client. The list is reloaded only after the code has been stored, so a
// failure leaves the grid as it was.
void TaricCli::AggiungiCodice() {
    if (Txt3.text().trimmed().isEmpty() || cliente_ == 0) return;
    if (!ApriConRiprova([this] { return RicordaTaricCliente(cliente_, Txt3.text().trimmed()); })) return;
    CaricaElenco();
}

// Works like AggiungiCodice and takes the code from the panel's field, which sceltaGriglia has
// filled.
void TaricCli::EliminaCodice() {
    if (Txt3.text().trimmed().isEmpty() || cliente_ == 0) return;
    if (!ApriConRiprova([this] { return DimenticaTaricCliente(cliente_, Txt3.text().trimmed()); })) return;
    CaricaElenco();
}

// The base is disabled while the panel is open, so the list and the client cannot change under the
// code being handled. Only a code chosen from the list can be deleted, hence the parameter.
void TaricCli::apriPannello(bool perEliminare) {
    pctBase.setEnabled(false);
    CmdeUscita.setVisible(false);
    CmdeAggiungi.setVisible(false);
    cmdAddElimina.setVisible(perEliminare);
    Picture1.setVisible(true);
}

// Undoes apriPannello. The base must be enabled and the exit button visible again before that
// button can take the focus.
void TaricCli::chiudiPannello() {
    pctBase.setEnabled(true);
    CmdeUscita.setVisible(true);
    CmdeAggiungi.setVisible(true);
    Picture1.setVisible(false);
    pulsanteGiu_ = false;
    // The panel's button had the focus: the form's exit takes it.
    if (!activeControl() || !activeControl()->canFocus()) CmdeUscita.setFocus();
}

// Acts on the row double-clicked: in choice mode it returns the code and closes, otherwise it
// opens the panel on that code.
void TaricCli::sceltaGriglia() {
    GridRic.setCol(0);
    const QString cella = GridRic.textMatrix(GridRic.row(), 0);
    // The blank row of an empty list holds no code: nothing is chosen.
    if (!codiceNumerico(cella)) return;
    auto& taric = stato::esiti.RecTaric;
    // The cell "12345678 " gives "1234567800", the form with ten digits used for reading the
    // tariff.
    const QString codice = (cella.trimmed() + QStringLiteral("00")).left(10);
    taric.CODICE = codice;
    if (modoScelta_) {
        // Here 1 is the answer to the caller that a code was chosen, not an error in field 1. The
        // code must already be in RecTaric when the form unloads.
        stato::messaggi.CampoErrato = 1;
        unload();
        return;
    }
    RiportaTaric(taric, LeggiTaric(codice));
    Txt3.setText(cella.left(Txt3.maxLength()));
    Txt4.setText(taric.Descrizione.trimmed().left(35));
    // Clears the flag left by the mouse press on the grid, which would otherwise make onKeyPress
    // ignore the panel's input.
    pulsanteGiu_ = false;
    apriPannello(true);
}

// A press anywhere on the grid sets the flag, so the field being left is not checked; only the
// heading goes on to sort.
void TaricCli::premiGriglia(int pulsante, int y) {
    pulsanteGiu_ = true;
    // On the heading row only; the column under the pointer does not matter.
    if (!SuTestata(GridRic, y)) return;
    // The number of the mouse button is the order asked for: button 1 gives the first order and
    // any other button the second. Pressing the same button again does not reload the list.
    ordineRichiesto_ = pulsante;
    if (ordineRichiesto_ != ordineLista_) CaricaElenco();
}

// Switches between the document's two clients and reloads the list, except while onLoad is still
// setting the options.
void TaricCli::cambioCliente(bool mittente) {
    if (guardiaCaricamento_) return;
    const auto& testata = stato::modello.RecTestata;
    cliente_ = mittente ? testata.BolSpKmitt : testata.BolSpKdest;
    CaricaElenco();
}

// Looks backwards for a field that can take the focus, going from 1 round to 4, in at most four
// steps. If only field 3 can take it, a start from 3 tries 2, 1 and 4 and comes back to 3; if none
// can, the result is 0.
void TaricCli::CampoPrecedente() {
    for (int i = 0; i < 4; ++i) {
        campoCorrente_ = campoCorrente_ <= 1 ? 4 : campoCorrente_ - 1;
        if (Txt(campoCorrente_).canFocus()) return;
    }
    campoCorrente_ = 0;
}

// The same search forwards; from 0 it begins with field 1.
void TaricCli::CampoSuccessivo() {
    for (int i = 0; i < 4; ++i) {
        campoCorrente_ = campoCorrente_ >= 4 ? 1 : campoCorrente_ + 1;
        if (Txt(campoCorrente_).canFocus()) return;
    }
    campoCorrente_ = 0;
}

void TaricCli::onKeyDown(int& keyCode, int shift) {
    keyCode = TastiForm(keyCode, shift, *this);
    if (keyCode == 0) return;
    if (keyCode == vbKeyR && stato::modifica.CtrlPremuto) {
        // With no current field the key is not used up and goes on to the control that has the
        // focus.
        if (campoCorrente_ < 1) return;
        keyCode = 0;
        Txt(campoCorrente_).setText(stato::modifica.TestoInEntrata);
        SelezionaTesto(Txt(campoCorrente_));
        return;
    }
    switch (keyCode) {
    case vbKeyF4:
        keyCode = 0;
        RicercaCampo();
        return;
    case vbKeyReturn: InvioComeTab(keyCode, *this); return;
    case vbKeyUp:
    case vbKeyDown: {
        // Up is left to the focused control when no field is current, whereas Down moves to the
        // first field that can take the focus.
        if (keyCode == vbKeyUp && campoCorrente_ == 0) return;
        keyCode == vbKeyUp ? CampoPrecedente() : CampoSuccessivo();
        // With no field that can take the focus the key is the focused control's own.
        if (campoCorrente_ == 0) return;
        keyCode = 0;
        Txt(campoCorrente_).setFocus();
        return;
    }
    default: return;
    }
}

void TaricCli::onKeyPress(int& keyAscii) {
    // While the flag is set, keys pass through without being filtered or moving the focus on.
    if (pulsanteGiu_) return;
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    if (campoCorrente_ < 1) return;
    // The code field takes digits only, and the other fields turn what is typed into upper case.
    if (campoCorrente_ == 3) SoloCifre(keyAscii);
    else Maiuscolo(keyAscii);
    if (keyAscii != 0) AvanzaSePieno(Txt(campoCorrente_), keyAscii);
}

void MostraTaricCli() {
    TaricCli f;
    f.showModal();
}

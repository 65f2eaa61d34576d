/*
 * Builds the debit-account search window, checks the client typed in it, runs the query and hands
 * one account code back through stato::ricerca. The text boxes and check boxes feed EstraiConti,
 * which turns them into a CriteriConti, reads the rows through rigaConto and fills the grid. The
 * client boxes are not criteria themselves: on leaving one, esciCampo has ControlloCampo resolve
 * it to a client code kept in ClienteFiltro. SaltaControllo, ritornoErrore_, Griglia.attiva and
 * stato::messaggi.CampoErrato together decide whether a focus event is acted on or ignored, so a
 * change to one of them must be followed through both focus handlers.
 */
#include "search/cercafido.h"

#include "forms/dialogs/colori.h"
#include "common/check_characters.h"
#include "common/date_serial.h"
#include "common/fixed_width.h"
#include "forms/dialogs/form_placement.h"
#include "common/stato.h"
#include "data/stato_dati.h"
#include "forms/dialogs/key_handling.h"
#include "common/null_values.h"
#include "data/estrazioni_ricerca.h"
#include "data/ricerca_clienti.h"
#include "forms/dialogs/elecli.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/statement.h"
#include "search/ricerca_comune.h"

#include <QDate>

using namespace vk::ui;

namespace {

// These values are at once the places in Btxt, the control indexes and the error numbers shown by
// MostraErrore. They must stay consecutive, because loops run from kCodice to kNome; place 0 of
// Btxt stays null.
constexpr int kCodice = 1, kDescrizione = 2, kIdentificativo = 3, kNome = 4;
constexpr int kGiallo = colori::kGialloChiaro;


// Turns one record into the ten cells of a grid row, in the order of the headings set by
// PulisciCriteri. The code must stay the first cell: EstraiConti and scegli both take the account
// chosen from there.
QStringList rigaConto(const vk::db::Statement& st) {
    using namespace ColonneConti;
    using vk::db::ColumnType;
    // Only a client code of 1 or more counts as a client; for any other the name cell is left
    // empty.
    const bool conCliente = NullNumero(st.value(Cliente)) >= 1;
    return {Cella(st, Codice),
            Cella(st, Descrizione),
            conCliente ? TestoFisso(Cella(st, NomeCliente), 35) : QString(),
            NullStringa(st.value(CodFidoG, ColumnType::Text)),
            NullStringa(st.value(CodFidoF, ColumnType::Text)),
            Cella(st, ObbligR1),
            Cella(st, ObbligRap),
            CellaData(st.value(Validita1, ColumnType::Date)),
            CellaData(st.value(Validita2, ColumnType::Date)),
            CellaNumero(st.value(Massimale, ColumnType::Real))};
}

}  // namespace

CercaFido::CercaFido() : Form(QStringLiteral("CercaFido")) {
    setBorderStyle(vbFixedSingle);
    setControlBox(false);
    setClientSize(11685, 6075);
    setBackColor(rgb(64, 64, 0));
    Frame1.move(0, 0, 11595, 1260);
    Frame1.setBackColor(rgb(255, 224, 192));

    Font grassetto;
    grassetto.bold = true;
    LcodCodice.setCaption(QStringLiteral("Codice"));
    LcodCodice.move(120, 135, 900, 255);
    LcodCliente.setCaption(QStringLiteral("Cliente"));
    LcodCliente.move(120, 525, 900, 255);
    for (Label* l : {&LcodCodice, &LcodCliente}) {
        l->setFont(grassetto);
        l->setBackColor(rgb(255, 224, 192));
    }

    struct Campo {
        int left, top, width, maxLength;
    };
    // Entry 0 is a filler, so that a box's number is also its place here: box 3, the client
    // identifier, takes left 1050, top 480, width 2055 and at most 16 characters.
    const Campo campi[] = {
        {0, 0, 0, 0}, {1050, 90, 2055, 16}, {3180, 90, 4335, 35}, {1050, 480, 2055, 16}, {3180, 480, 4335, 35}};
    for (int i = kCodice; i <= kNome; ++i) {
        Btxt[size_t(i)] = &add<TextBox>(QStringLiteral("Btxt"), i, &Frame1);
        TextBox& b = *Btxt[size_t(i)];
        b.move(campi[i].left, campi[i].top, campi[i].width, 360);
        b.setMaxLength(campi[i].maxLength);
        b.setFont(fixedFont(9.75, i == kCodice));
        if (i >= kIdentificativo) b.setBackColor(kGiallo);
        b.onGotFocus = [this, i, &b] {
            // On the way back to a field in error, the fields passed through do nothing.
            if (ritornoErrore_ != 0 && ritornoErrore_ != i) return;
            // The focus has reached the field in error, or no return was under way. From here
            // checks work again, and CampoErrato must go back to 0 below, since esciCampo does
            // nothing while it is above 0.
            ritornoErrore_ = 0;
            Griglia.attiva = false;
            if (SaltaControllo) return;
            stato::messaggi.CampoErrato = 0;
            CampoCorrente = i;
            SelezionaTesto(b);
        };
        b.onLostFocus = [this, i] { esciCampo(i); };
        b.onKeyPress = [&b](int& keyAscii) {
            Maiuscolo(keyAscii);
            AvanzaSePieno(b, keyAscii);
        };
    }

    chkScaduti.setCaption(QStringLiteral("Scaduti"));
    chkScaduti.move(7680, 90, 1200, 315);
    chkCliente.setCaption(QStringLiteral("Propri"));
    chkCliente.move(7680, 480, 1200, 315);
    for (CheckBox* c : {&chkScaduti, &chkCliente}) c->setBackColor(rgb(255, 224, 192));
    CmdREstrai.setCaption(QStringLiteral("&ESTRAI"));
    CmdREstrai.move(9000, 90, 1335, 375);
    CmdRUscita.setCaption(QStringLiteral("&USCITA"));
    CmdRUscita.move(9000, 765, 1335, 375);
    GridRic.move(0, 1290, 11595, 4350);
    setTabOrder({Btxt[1], Btxt[2], Btxt[3], Btxt[4], &chkScaduti, &chkCliente, &CmdREstrai, &CmdRUscita, &GridRic});

    chkScaduti.onClick = [this] { EstraiConti(); };
    chkCliente.onClick = [this] {
        // A client and the office's own accounts exclude each other.
        if (chkCliente.value() == vbChecked) {
            // Both boxes and the filter go together: were ClienteFiltro left set, the search below
            // would still ask for that client although the boxes are empty.
            PulisciCampo(*Btxt[kIdentificativo]);
            PulisciCampo(*Btxt[kNome]);
            ClienteFiltro = 0;
        }
        EstraiConti();
    };
    CmdREstrai.onClick = [this] { EstraiConti(); };
    // The flag makes the next esciCampo return without checking, so that a half-typed client does
    // not hold back an operator who is leaving, when the box loses the focus after this event.
    CmdRUscita.onMouseDown = [this](int, int, int, int) { SaltaControllo = true; };
    CmdRUscita.onClick = [this] {
        // Leaving puts back the code the form was loaded with, over whatever the last search
        // stored: loaded with a blank code, the caller gets a blank one, even if a search had
        // meanwhile found a single account.
        stato::ricerca.CodiceFidoScelto = CodiceIniziale;
        SaltaControllo = true;
        unload();
    };

    Griglia.collega(GridRic, [this] { EstraiConti(); }, [this] { scegli(); });
}

void CercaFido::onLoad() {
    setKeyPreview(true);
    PosizionaForm(*this, nullptr, 0);
    SaltaControllo = false;
    Griglia.attiva = false;
    // Kept because CodiceFidoScelto is overwritten by every search, while the exit button must be
    // able to restore the starting code.
    CodiceIniziale = stato::ricerca.CodiceRicerca;
    stato::ricerca.CodiceFidoScelto = stato::impostazioni.Spazio;
    Griglia.ordine.azzera();
    stato::esiti.ClienteCorrente.CliCodice = 0;
    ClienteFiltro = 0;
    setCaption(TitoloRicerca(QStringLiteral("RICERCA CONTI DI DEBITO      ")));
    // Must come before the two texts are set, as it empties all the boxes.
    PulisciCriteri();
    Btxt[kCodice]->setText(stato::ricerca.CodiceRicerca);
    Btxt[kDescrizione]->setText(stato::ricerca.DescrizioneRicerca);
    GridRic.setRow(1);
    // Searching already at load time lets CercaContoDebito see a single match before the window is
    // ever shown.
    if (!stato::ricerca.CodiceRicerca.trimmed().isEmpty() || !stato::ricerca.DescrizioneRicerca.trimmed().isEmpty()) EstraiConti();
}

// With a starting criterion the list is already filled, so the cursor goes to the grid; without
// one the focus is left where it is.
void CercaFido::onActivate() {
    if (stato::ricerca.CodiceRicerca.trimmed().isEmpty() && stato::ricerca.DescrizioneRicerca.trimmed().isEmpty()) return;
    GridRic.setFocus();
    GridRic.setCol(0);
}

// The key passes through three handlers in turn: TastiForm may replace it, the grid may consume
// it, and only what is left reaches the criteria boxes.
void CercaFido::onKeyDown(int& keyCode, int shift) {
    keyCode = TastiForm(keyCode, shift, *this);
    if (Griglia.tasto(keyCode)) return;
    TastiCriteri(keyCode, CampoCorrente, kCodice, kNome, kNome, *this,
                 [this](int i) -> TextBox& { return *Btxt[size_t(i)]; });
}

void CercaFido::PulisciCriteri() {
    for (int i = kCodice; i <= kNome; ++i) PulisciCampo(*Btxt[size_t(i)]);
    CampoCorrente = kCodice;
    stato::messaggi.CampoErrato = 0;
    ImpostaColonne(GridRic, {{QStringLiteral(" CODICE"), 1800, vbLeftJustify},
                             {QStringLiteral("  DESCRIZIONE"), 3600, vbLeftJustify},
                             {QStringLiteral("  CLIENTE"), 3200, vbLeftJustify},
                             {QStringLiteral("   IVA"), 740, vbLeftJustify},
                             {QStringLiteral(" DAZIO"), 740, vbLeftJustify},
                             {QStringLiteral("  OBBLIGATO"), 3200, vbLeftJustify},
                             {QStringLiteral("  RAPPRESENTANTE"), 3000, vbLeftJustify},
                             {QStringLiteral("  INIZIO"), 800, vbLeftJustify},
                             {QStringLiteral("   FINE"), 800, vbLeftJustify},
                             {QStringLiteral("MASSIMALE"), 1150, vbLeftJustify}});
}

// Checks a box when the focus leaves it. A failed check sends the focus back to that box; a good
// one runs the search only if the client filter changed, so leaving the code or description box
// never searches by itself. Going from no client (0) to client 125 searches, confirming 125 again
// does not, and emptying the box, 125 to 0, searches once more.
void CercaFido::esciCampo(int campo) {
    if (SaltaControllo) {
        // The flag is good for one exit only.
        SaltaControllo = false;
        return;
    }
    if (ritornoErrore_ != 0 || Griglia.attiva || stato::messaggi.CampoErrato > 0) return;
    const int32_t clientePrima = ClienteFiltro;
    stato::messaggi.CampoErrato = int16_t(ControlloCampo(campo));
    if (stato::messaggi.CampoErrato > 0) {
        // The message box may move the focus; while the flag is up, the focus handlers neither
        // check a field nor reset CampoErrato, which MostraErrore reads.
        SaltaControllo = true;
        if (nonLetto_) nonLetto_ = false;
        else MostraErrore();
        SaltaControllo = false;
        // Set before the focus moves, so that the handlers of the fields passed on the way already
        // find it.
        ritornoErrore_ = campo;
        Btxt[size_t(campo)]->setFocus();
    } else if (ClienteFiltro != clientePrima) {
        EstraiConti();
    }
}

// Returns 0 when the field is acceptable, otherwise its own number. Only the two client boxes are
// checked; success rewrites both from the client found and sets ClienteFiltro.
int CercaFido::ControlloCampo(int campo) {
    if (campo != kIdentificativo && campo != kNome) return 0;
    // Set during the lookup, which may open another window: an esciCampo called meanwhile stops at
    // once on a value above 0.
    stato::messaggi.CampoErrato = int16_t(campo);
    const QString valore = Btxt[size_t(campo)]->text().trimmed();
    // Emptying either box means no client, so the other is emptied with it and the result is not
    // an error.
    if (valore.isEmpty()) {
        PulisciCampo(*Btxt[kIdentificativo]);
        PulisciCampo(*Btxt[kNome]);
        ClienteFiltro = 0;
        return 0;
    }
    // A malformed identifier is turned down here, without a search of the registry.
    if (campo == kIdentificativo && !ControllaPivaCf(valore).isEmpty()) return campo;
    const LetturaPresenza trovati = campo == kIdentificativo ? CercaClientePivaCf(valore) : CercaClienteAcronimo(valore);
    if (!trovati.trovata()) {
        // Not read: back to the field, the registry's box has said why.
        nonLetto_ = trovati.nonLetta();
        return campo;
    }
    // Left from the client list without a choice: no client either.
    if (stato::esiti.ClienteCorrente.CliCodice <= 0) return campo;
    // The VAT number is preferred; the fiscal code stands in when that is blank.
    Btxt[kIdentificativo]->setText(stato::esiti.ClienteCorrente.CliPartitaIva.vuoto() ? stato::esiti.ClienteCorrente.CliCodiceFiscale.trimmed()
                                                                         : stato::esiti.ClienteCorrente.CliPartitaIva.trimmed());
    Btxt[kNome]->setText(stato::esiti.ClienteCorrente.CliRagsoc.trimmed());
    ClienteFiltro = stato::esiti.ClienteCorrente.CliCodice;
    chkCliente.setValue(vbUnchecked);
    stato::messaggi.CampoErrato = 0;
    return 0;
}

void CercaFido::MostraErrore() {
    stato::messaggi.TestoMessaggio = stato::messaggi.CampoErrato == kIdentificativo
                         ? QStringLiteral("PARTITA IVA / CODICE FISCALE ERRATO O CLIENTE INESISTENTE")
                         : QStringLiteral("CLIENTE INESISTENTE");
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbCritical | vk::vbOKOnly,
                                     QStringLiteral("VORKAN - ERRORE N. ") + QString::number(stato::messaggi.CampoErrato)));
}

void CercaFido::EstraiConti() {
    // Cleared before reading, so that a choice left by an earlier search cannot pass for the
    // result of this one.
    stato::ricerca.CodiceFidoScelto = stato::impostazioni.Spazio;
    CriteriConti criteri;
    criteri.codice = Btxt[kCodice]->text();
    criteri.descrizione = Btxt[kDescrizione]->text();
    // The client goes in by code, 0 for no client, whatever text its boxes hold at this moment.
    criteri.cliente = ClienteFiltro;
    criteri.propri = chkCliente.value() == vbChecked;
    criteri.scaduti = chkScaduti.value() == vbChecked;
    criteri.oggi = SerialeDaData(QDate::currentDate());
    criteri.ordineColonna = Griglia.ordine.OrdineColonna;
    criteri.discendente = Griglia.ordine.usa();
    const Interrogazione q = InterrogazioneConti(criteri);

    SvuotaGriglia(GridRic, stato::impostazioni.Spazio);
    const auto righe = LeggiRighe(q, rigaConto, QStringLiteral(" Conti di Debito! Continuo"),
                                  QStringLiteral("RICERCA Conti di Debito"));
    ContiLetti = int(righe.size());
    // The code of the only account found is the choice already made.
    if (ContiLetti == 1) stato::ricerca.CodiceFidoScelto = righe.front().front();
    RiempiGriglia(GridRic, righe, false);
}

void CercaFido::scegli() {
    // The row is held to 1 or more, so a cursor on row 0 takes row 1.
    stato::ricerca.CodiceFidoScelto = GridRic.textMatrix(std::max(GridRic.row(), 1), 0);
    SaltaControllo = true;
    unload();
}

// The criteria and the answer travel through stato::ricerca, which onLoad reads, so both must be
// stored before load(). With both blank nothing is searched at load, no choice is set and the
// window is shown.
QString CercaContoDebito(const QString& codice, const QString& descrizione) {
    stato::ricerca.CodiceRicerca = codice;
    stato::ricerca.DescrizioneRicerca = descrizione;
    CercaFido ricerca;
    ricerca.load();
    if (!stato::ricerca.CodiceFidoScelto.trimmed().isEmpty())
        ricerca.unload();
    else
        ricerca.showModal();
    return stato::ricerca.CodiceFidoScelto.trimmed();
}

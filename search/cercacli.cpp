/*
 * Lets the operator find a client by tax identifier, name, postcode, province, country and kind,
 * and leaves the outcome in stato::esiti.ClienteCorrente, which also brings in the starting
 * criteria. The criteria boxes feed a query whose rows fill the grid, and the chosen row's code is
 * used to read that client again before the form closes. Focus events drive the field checks, so a
 * few shared flags decide which of them act: SaltaControllo skips a check, SospendiOpzioni mutes
 * the kind options, and Griglia.attiva tells that the grid rather than the criteria is in use.
 * Grid row 0 is the header and row 1 stays blank, so clients start at row 2.
 */
#include "search/cercacli.h"

#include "common/fixed_width.h"
#include "forms/dialogs/form_placement.h"
#include "common/stato.h"
#include "data/stato_dati.h"
#include "forms/dialogs/key_handling.h"
#include "common/null_values.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "data/estrazioni_ricerca.h"
#include "data/ricerca_clienti.h"
#include "forms/dialogs/elecli.h"
#include "data/ricerca_taric.h"
#include "platform/core/message_box.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/db/db_error.h"
#include "platform/db/statement.h"
#include "search/ricerca_comune.h"

using namespace vk::ui;

namespace {

// These two captions are also the state of CmdRSeleziona: its click handler compares the caption
// with kSeleziona to decide where to go, so a changed text must go through these constants.
const QString kSeleziona = QStringLiteral("&X SELEZIONA");
const QString kRicerca = QStringLiteral("&X RICERCA");
const QString kTitoloRicerca = QStringLiteral("RICERCA ANAGRAFICHE");
// First and last criteria box in use. kNazione doubles as the error number of a wrong country, so
// CampoErrato is 6 in that case.
constexpr int kIdentificativo = 2, kNazione = 6;
constexpr int16_t kLarghezzaMinima = 11900, kAltezzaMinima = 6000;
// The client kind options, in the order of Option1.
constexpr TipoCliente kTipi[] = {TipoCliente::Operativi, TipoCliente::Contabili, TipoCliente::Tutti};


// Builds one grid row, in the column order that PulisciCriteri sets up; the two lists must change
// together. The code has to stay in column 0, because scegli and the grid's lost-focus handler
// read it back from there as a number.
QStringList rigaCliente(const vk::db::Statement& st) {
    using namespace ColonneClienti;
    // The second column shows the VAT number, or the tax code when the VAT number is null or
    // blank.
    QString identificativo = NullStringa(st.value(CliPartitaIva, vk::db::ColumnType::Text));
    if (identificativo.trimmed().isEmpty())
        identificativo = NullStringa(st.value(CliCodiceFiscale, vk::db::ColumnType::Text));
    return {AllineaDestra(Cella(st, CliCodice).trimmed(), 6),
            identificativo,
            Cella(st, CliRagSoc),
            Cella(st, CliIndirizzo),
            Cella(st, Clicap),
            Cella(st, CliLocalita),
            Cella(st, CliProvincia),
            Cella(st, CliNazione),
            Cella(st, CliTelefono)};
}

}  // namespace

Cercacli::Cercacli() : Form(QStringLiteral("Cercacli")) {
    setBorderStyle(vbSizable);
    setClientSize(kLarghezzaMinima, kAltezzaMinima);
    setBackColor(rgb(64, 64, 0));
    Frame1.move(0, 0, 11800, 1260);
    Frame1.setBackColor(rgb(255, 224, 192));

    struct Campo {
        const char* etichetta;
        int left, width, maxLength;
    };
    // Entries 0 and 1 are fillers, so that an entry's index equals the control's index: campi[6]
    // describes Btxt[6], the country.
    const Campo campi[] = {{"", 0, 0, 0},
                           {"", 0, 0, 0},
                           {"Cod. Fisc./P.I.", 120, 2130, 16},
                           {"Rag. sociale", 2340, 4380, 35},
                           {"C.A.P.", 6810, 1230, 9},
                           {"Prov.", 8130, 600, 3},
                           {"Nazione", 8820, 600, 3}};
    Font grassetto;
    grassetto.bold = true;
    for (int i = 1; i <= 6; ++i) {
        Lcod[size_t(i)] = &add<Label>(QStringLiteral("Lcod"), i, &Frame1);
        Lcod[size_t(i)]->setCaption(QLatin1String(campi[i].etichetta));
        Lcod[size_t(i)]->move(campi[i].left, 90, campi[i].width, 255);
        Lcod[size_t(i)]->setFont(grassetto);
        Lcod[size_t(i)]->setBackColor(rgb(255, 224, 192));
        Btxt[size_t(i)] = &add<TextBox>(QStringLiteral("Btxt"), i, &Frame1);
        TextBox& b = *Btxt[size_t(i)];
        b.move(campi[i].left, 360, campi[i].width, 360);
        b.setMaxLength(campi[i].maxLength);
        b.setFont(fixedFont());
    }
    // Member 1 of the array takes no part in the form.
    Lcod[1]->setVisible(false);
    Btxt[1]->setVisible(false);
    Btxt[1]->setEnabled(false);

    CmdREstrai.setCaption(QStringLiteral("&ESTRAI"));
    CmdREstrai.move(120, 810, 1335, 375);
    CmdRSeleziona.setCaption(kRicerca);
    CmdRSeleziona.move(1500, 810, 1335, 375);
    CmdRModifica.setCaption(QStringLiteral("&MODIFICA"));
    CmdRModifica.move(2880, 810, 1335, 375);
    CmdRUscita.setCaption(QStringLiteral("&USCITA"));
    CmdRUscita.move(4260, 810, 1335, 375);

    Frame2.move(9540, 30, 2160, 1170);
    Frame2.setBackColor(rgb(255, 224, 192));
    // The order must match kTipi, since EstraiClienti turns the index of the selected option into
    // the client kind.
    const char* opzioni[] = {"Operativi", "Contabili", "Tutti"};
    for (int i = 0; i < 3; ++i) {
        Option1[size_t(i)] = &add<OptionButton>(QStringLiteral("Option1"), i, &Frame2);
        Option1[size_t(i)]->setCaption(QLatin1String(opzioni[i]));
        Option1[size_t(i)]->move(120, 150 + i * 330, 1900, 300);
        Option1[size_t(i)]->setBackColor(rgb(255, 224, 192));
        // Choosing a kind searches again at once, except while SospendiOpzioni is set, as it is
        // when onLoad selects the default option.
        Option1[size_t(i)]->onClick = [this] {
            if (!SospendiOpzioni) EstraiClienti();
        };
    }
    GridRic.move(0, 1290, 11780, 4200);
    setTabOrder({Btxt[2], Btxt[3], Btxt[4], Btxt[5], Btxt[6], &CmdREstrai, &CmdRSeleziona, &CmdRModifica, &CmdRUscita,
                 Option1[0], Option1[1], Option1[2], &GridRic});

    for (int i = kIdentificativo; i <= kNazione; ++i) {
        TextBox& b = *Btxt[size_t(i)];
        b.onGotFocus = [this, i] { entraCampo(i); };
        b.onLostFocus = [this, i] { esciCampo(i); };
        b.onChange = [this] { TestoCambiato = true; };
        // Capturing b by reference is sound after the loop ends: b is itself a reference to a
        // control that the form owns, not a copy local to the iteration.
        b.onKeyPress = [&b](int& keyAscii) {
            Maiuscolo(keyAscii);
            AvanzaSePieno(b, keyAscii);
        };
    }

    // A press on any button spares the field being left its check.
    for (CommandButton* b : {&CmdREstrai, &CmdRSeleziona, &CmdRModifica, &CmdRUscita})
        b->onMouseDown = [this](int, int, int, int) { SaltaControllo = true; };
    CmdREstrai.onClick = [this] { EstraiClienti(); };
    // Toggles between list and criteria. Griglia.attiva is raised before the focus moves, because
    // esciCampo makes no check while it is set; row 2 is the first client.
    CmdRSeleziona.onClick = [this] {
        if (CmdRSeleziona.caption() == kSeleziona) {
            CmdRSeleziona.setCaption(kRicerca);
            Griglia.attiva = true;
            GridRic.setFocus();
            GridRic.setRow(2);
        } else {
            CmdRSeleziona.setCaption(kSeleziona);
            Btxt[kIdentificativo]->setFocus();
        }
    };
    // Passes the flow type and the client code, parted by a space, to the module: for code 42 the
    // text ends in " 42". The code is the one stored when the grid last lost the focus, which
    // happens as this button is pressed from the grid.
    CmdRModifica.onClick = [this] {
        stato::impostazioni.ParametriModulo = stato::impostazioni.TipoFlusso + QLatin1Char(' ') + QString::number(CodiceRigaCorrente);
        AttivaModulo(QStringLiteral("Clienti"));
    };
    CmdRUscita.onClick = [this] { esci(); };

    // Both callbacks work on the form's present state: EstraiClienti takes the column order from
    // Griglia.ordine, and scegli takes the grid's current row.
    Griglia.collega(GridRic, [this] { EstraiClienti(); }, [this] { scegli(); });
    GridRic.onClick = [this] { CmdRModifica.setVisible(true); };
    GridRic.onGotFocus = [this] {
        // More than two rows means at least one client, as the header and the blank row count too.
        // With none, the operator is told and sent back to the first criterion.
        if (GridRic.rows() > 2) {
            CmdRSeleziona.setCaption(kRicerca);
            Griglia.attiva = true;
            SospendiOpzioni = false;
        } else {
            vk::MsgBox(QStringLiteral("Nessuna anagrafica trovata!"), vk::vbCritical | vk::vbOKOnly, kTitoloRicerca);
            Btxt[kIdentificativo]->setFocus();
        }
    };
    GridRic.onLostFocus = [this] {
        SospendiOpzioni = false;
        // Stored here because the modify button works after the focus has left the grid.
        CodiceRigaCorrente = int32_t(NullNumero(GridRic.textMatrix(GridRic.row(), 0)));
    };
}

void Cercacli::onLoad() {
    setKeyPreview(true);
    int16_t larghezza = LarghezzaEsterna(*this, kLarghezzaMinima), altezza = AltezzaEsterna(*this, kAltezzaMinima);
    RipristinaLayout(*this, larghezza, altezza);
    Griglia.attiva = false;
    SaltaControllo = false;
    Griglia.ordine.azzera();
    // Set before the default option is selected below, so that this does not start a search before
    // the criteria are filled; onActivate lifts it.
    SospendiOpzioni = true;
    // Closing without a choice must yield 0. The tax code and name are left alone, since
    // PulisciCriteri still has to read them as starting criteria.
    stato::esiti.ClienteCorrente.CliCodice = 0;
    // Every caller asks for all the clients.
    Option1[2]->setValue(true);
    setCaption(TitoloRicerca(QStringLiteral("RICERCA ANAGRAFICHE TOTALI       ")));
    CmdRSeleziona.setCaption(kRicerca);
    CmdRSeleziona.setVisible(false);
    CmdRModifica.setVisible(false);
    PulisciCriteri();
    // PulisciCriteri lowers the flag after emptying the boxes, so it is up here when the caller
    // supplied a tax code or a name. Such a search runs at once; otherwise the grid waits for the
    // operator.
    if (TestoCambiato) EstraiClienti();
    GridRic.setRow(1);
}

void Cercacli::onActivate() { SospendiOpzioni = false; }

void Cercacli::onUnload(bool&) { SalvaLayout(*this); }

void Cercacli::onResize() {
    if (!RidimensionaFormLista(*this, LarghezzaEsterna(*this, kLarghezzaMinima), AltezzaEsterna(*this, kAltezzaMinima))) return;
    // The grid takes all the room below its top edge. A window shorter than that would give a
    // negative height, for instance 1000 - 1290 = -290, hence the floor of 0.
    GridRic.move(0, GridRic.top(), scaleWidth(), std::max(0, scaleHeight() - GridRic.top()));
}

void Cercacli::onKeyDown(int& keyCode, int shift) {
    // The grid has first call on a key; one that it handles must not reach the form or the
    // criteria as well.
    if (Griglia.tasto(keyCode)) return;
    keyCode = TastiForm(keyCode, shift, *this);
    TastiCriteri(keyCode, CampoCorrente, kIdentificativo, kNazione, kNazione, *this,
                 [this](int i) -> TextBox& { return *Btxt[size_t(i)]; });
}

void Cercacli::PulisciCriteri() {
    stato::messaggi.CampoErrato = 0;
    CampoCorrente = kIdentificativo;
    for (int i = kIdentificativo; i <= kNazione; ++i) PulisciCampo(*Btxt[size_t(i)]);
    // Must stand between the clearing and the presets: both change the text, but just the presets
    // are to count as a change for onLoad.
    TestoCambiato = false;
    if (!stato::esiti.ClienteCorrente.CliCodiceFiscale.vuoto())
        Btxt[kIdentificativo]->setText(stato::esiti.ClienteCorrente.CliCodiceFiscale.trimmed());
    if (!stato::esiti.ClienteCorrente.CliRagsoc.vuoto()) Btxt[3]->setText(stato::esiti.ClienteCorrente.CliRagsoc.trimmed());
    ImpostaColonne(GridRic, {{QStringLiteral("CODICE"), 730, vbLeftJustify},
                             {QStringLiteral("P.IVA/COD.FISC."), 1800, vbLeftJustify},
                             {QStringLiteral("          RAGIONE SOCIALE"), 3800, vbLeftJustify},
                             {QStringLiteral("             INDIRIZZO"), 3800, vbLeftJustify},
                             {QStringLiteral(" CAP"), 800, vbLeftJustify},
                             {QStringLiteral("             LOCALITA'"), 3800, vbLeftJustify},
                             {QStringLiteral("PV"), 350, vbCenter},
                             {QStringLiteral("NAZ"), 350, vbCenter},
                             {QStringLiteral("   TELEFONO"), 1700, vbLeftJustify}});
}

// Reads the criteria and the header-click order as they stand and replaces the grid's contents. It
// checks no field itself; the country check belongs to esciCampo.
void Cercacli::EstraiClienti() {
    CriteriClienti criteri;
    criteri.identificativo = Btxt[kIdentificativo]->text();
    criteri.ragioneSociale = Btxt[3]->text();
    criteri.cap = Btxt[4]->text();
    criteri.provincia = Btxt[5]->text();
    criteri.nazione = Btxt[kNazione]->text();
    for (int i = 0; i < 3; ++i)
        if (Option1[size_t(i)]->value()) criteri.tipo = kTipi[i];
    criteri.ordineColonna = Griglia.ordine.OrdineColonna;
    criteri.discendente = Griglia.ordine.usa();
    const Interrogazione q = InterrogazioneClienti(criteri);
    stato::ricerca.StringaSql = q.sql;

    SvuotaGriglia(GridRic, QString());
    const auto righe = LeggiRighe(q, rigaCliente, QStringLiteral(" clienti! Continuo"),
                                  QStringLiteral("RICERCA CLIENTI"));
    RiempiGriglia(GridRic, righe, true);
    CmdRSeleziona.setCaption(kSeleziona);
    // One client found makes three rows, enough to show the button; an empty result hides it, as
    // there is no row to move to.
    CmdRSeleziona.setVisible(GridRic.rows() > 2);
}

void Cercacli::entraCampo(int campo) {
    CmdRSeleziona.setCaption(kSeleziona);
    Griglia.attiva = false;
    TestoCambiato = false;
    // With a check being skipped, CampoCorrente and CampoErrato keep their values and the text is
    // not selected.
    if (SaltaControllo) return;
    stato::messaggi.CampoErrato = 0;
    CampoCorrente = campo;
    SelezionaTesto(*Btxt[size_t(campo)]);
}

// Checks the field being left and brings the focus back if it is wrong. A set SaltaControllo is
// used up by one call, so a button press spares a single check.
void Cercacli::esciCampo(int campo) {
    if (SaltaControllo) {
        SaltaControllo = false;
        return;
    }
    if (Griglia.attiva || stato::messaggi.CampoErrato > 0) return;
    stato::messaggi.CampoErrato = int16_t(ControlloCampo(campo));
    if (stato::messaggi.CampoErrato <= 0) return;
    // The message box itself moves the focus, so checks are off while it is open. The flag is
    // lowered before setFocus so that entraCampo runs in full and clears CampoErrato.
    SaltaControllo = true;
    MostraErrore();
    SaltaControllo = false;
    Btxt[size_t(campo)]->setFocus();
}

int Cercacli::ControlloCampo(int campo) { return campo == kNazione ? ControllaNazione() : 0; }

// Returns 0 when the country is acceptable, otherwise kNazione. Blank is acceptable, as the
// criterion is optional, and a code that is found is replaced by its ISO form, which the query
// then uses.
int Cercacli::ControllaNazione() {
    TextBox& nazione = *Btxt[kNazione];
    QString codice = nazione.text().trimmed();
    if (codice.isEmpty()) return 0;
    bool annullata = false;
    const TipoRecNazione trovata = CercaNazioneConRiprova(codice, 1, &annullata);
    // Not read: the text is not known to be wrong, and stays as typed.
    if (annullata) return 0;
    if (trovata.CodiceISO.trimmed().isEmpty()) return kNazione;
    nazione.setText(trovata.CodiceISO);
    return 0;
}

void Cercacli::MostraErrore() {
    if (stato::messaggi.CampoErrato == kNazione) stato::messaggi.TestoMessaggio = QStringLiteral("CODICE NAZIONE ERRATO");
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbCritical | vk::vbOKOnly,
                                     QStringLiteral("VORKAN - ERRORE N. ") + QString::number(stato::messaggi.CampoErrato)));
}

// Takes the current row's client by reading it from the archive by code, not from the grid's
// texts, and then closes the form.
void Cercacli::scegli() {
    // The header and the empty first row hold no client.
    if (GridRic.row() < 2) {
        vk::MsgBox(QStringLiteral("Nessuna anagrafica da selezionare!"), vk::vbCritical | vk::vbOKOnly, kTitoloRicerca);
        return;
    }
    SospendiOpzioni = true;
    const LetturaPresenza letto = LeggiClienteCodice(int32_t(NullNumero(GridRic.textMatrix(GridRic.row(), 0))));
    SospendiOpzioni = false;
    // A client that could not be read is no choice: the search stays open.
    if (letto.nonLetta()) return;
    esci();
}

void Cercacli::esci() {
    // Closing takes the focus from a field; without this a half-typed country could raise its
    // error while the form goes away.
    SaltaControllo = true;
    unload();
}

// Runs the search with these two starting criteria, overwriting those in ClienteCorrente, and
// returns the code chosen, or 0 when the form was left without a choice.
int32_t CercaCliente(const QString& identificativo, const QString& ragioneSociale) {
    stato::esiti.ClienteCorrente.CliCodiceFiscale = identificativo;
    stato::esiti.ClienteCorrente.CliRagsoc = ragioneSociale;
    Cercacli ricerca;
    ricerca.showModal();
    return stato::esiti.ClienteCorrente.CliCodice;
}

// Must run before other screens call MostraRicercaClienti. That route sets no criteria of its own:
// the form starts from the tax code and name that ClienteCorrente holds at that moment.
void InstallaCercacli() {
    stato::schermi.MostraRicercaClienti = [] {
        Cercacli ricerca;
        ricerca.showModal();
    };
}

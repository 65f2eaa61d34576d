/*
 * Builds the search window in code, turns its three criteria into one query and hands the chosen
 * row back through the shared search state. Loading copies the caller's code and nation into the
 * boxes, but no ports are read until EstraiPorti runs, from ESTRAI or from the grid. EstraiPorti
 * resolves the nation, queries and fills the grid; scegli then writes the chosen row over the same
 * two shared strings and closes the form. SaltaControllo silences the boxes' focus handling once
 * closing begins.
 */
#include "search/cercaapt.h"

#include "forms/dialogs/form_placement.h"
#include "common/stato.h"
#include "data/stato_dati.h"
#include "forms/dialogs/key_handling.h"
#include "common/null_values.h"
#include "data/estrazioni_ricerca.h"
#include "data/ricerca_taric.h"
#include "platform/core/message_box.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/db/db_error.h"
#include "platform/db/statement.h"
#include "search/ricerca_comune.h"

using namespace vk::ui;

namespace {

// Field numbers double as indexes into Lcod and Btxt, whose slot 0 stays null; the description is
// number 2.
constexpr int kCodice = 1, kNazione = 3;
const QString kTitolo = QStringLiteral("RICERCA PORTI / AEROPORTI");


}  // namespace

CercaApt::CercaApt() : Form(QStringLiteral("CercaApt")) {
    setBorderStyle(vbFixedSingle);
    setControlBox(false);
    setClientSize(5775, 6075);
    setBackColor(rgb(64, 64, 0));
    Frame1.move(0, 0, 5685, 1260);
    Frame1.setBackColor(rgb(255, 224, 192));

    struct Campo {
        const char* etichetta;
        int top, width, maxLength;
    };
    // The blank first entry keeps the table in step with the field numbers. Each label sits 45
    // below its box's top: the description's box is at 480, its label at 525.
    const Campo campi[] = {
        {"", 0, 0, 0}, {"Codice", 90, 1095, 8}, {"Descriz.", 480, 3735, 30}, {"Nazione", 870, 495, 3}};
    Font grassetto;
    grassetto.bold = true;
    for (int i = kCodice; i <= kNazione; ++i) {
        Lcod[size_t(i)] = &add<Label>(QStringLiteral("Lcod"), i, &Frame1);
        Lcod[size_t(i)]->setCaption(QLatin1String(campi[i].etichetta));
        Lcod[size_t(i)]->move(120, campi[i].top + 45, 900, 255);
        Lcod[size_t(i)]->setFont(grassetto);
        Lcod[size_t(i)]->setBackColor(rgb(255, 224, 192));
        Btxt[size_t(i)] = &add<TextBox>(QStringLiteral("Btxt"), i, &Frame1);
        TextBox& b = *Btxt[size_t(i)];
        b.move(1050, campi[i].top, campi[i].width, 360);
        b.setMaxLength(campi[i].maxLength);
        b.setFont(fixedFont());
        // The grid gives up the keys even while the form is closing; the field number and the
        // error state change only when it is not.
        b.onGotFocus = [this, i, &b] {
            Griglia.attiva = false;
            if (SaltaControllo) return;
            stato::messaggi.CampoErrato = 0;
            CampoCorrente = i;
            SelezionaTesto(b);
        };
        b.onKeyPress = [&b](int& keyAscii) {
            Maiuscolo(keyAscii);
            AvanzaSePieno(b, keyAscii);
        };
    }
    CmdREstrai.setCaption(QStringLiteral("&ESTRAI"));
    CmdREstrai.move(4200, 90, 1335, 375);
    CmdRUscita.setCaption(QStringLiteral("&USCITA"));
    CmdRUscita.move(4200, 855, 1335, 375);
    GridRic.move(0, 1290, 5685, 4350);
    setTabOrder({Btxt[1], Btxt[2], Btxt[3], &CmdREstrai, &CmdRUscita, &GridRic});

    CmdREstrai.onClick = [this] { EstraiPorti(); };
    // The press comes before the click, so the flag is already set if the focus moves between the
    // two. The click sets it again for a choice made from the keyboard.
    CmdRUscita.onMouseDown = [this](int, int, int, int) { SaltaControllo = true; };
    CmdRUscita.onClick = [this] {
        SaltaControllo = true;
        unload();
    };

    // The first callback repeats the search with the grid's current order, so sorting is done by
    // the query and not on the rows shown.
    Griglia.collega(GridRic, [this] { EstraiPorti(); }, [this] { scegli(); });
}

void CercaApt::onLoad() {
    setKeyPreview(true);
    PosizionaForm(*this, nullptr, 0);
    SaltaControllo = false;
    Griglia.attiva = false;
    Griglia.ordine.azzera();
    setCaption(TitoloRicerca(kTitolo + QStringLiteral("      ")));
    // Must come before the two boxes are filled, since it blanks all three. The caller's
    // DescrizioneRicerca then goes into the nation box, not the description.
    PulisciCriteri();
    Btxt[kCodice]->setText(stato::ricerca.CodiceRicerca);
    Btxt[kNazione]->setText(stato::ricerca.DescrizioneRicerca);
    GridRic.setRow(1);
}

void CercaApt::onKeyDown(int& keyCode, int shift) {
    // The grid has first call on a key; one it takes never reaches the form's or the criteria's
    // handling.
    if (Griglia.tasto(keyCode)) return;
    keyCode = TastiForm(keyCode, shift, *this);
    TastiCriteri(keyCode, CampoCorrente, kCodice, kNazione, kNazione, *this,
                 [this](int i) -> TextBox& { return *Btxt[size_t(i)]; });
}

// The column order set here is a contract: EstraiPorti supplies its cells in this order, and
// scegli reads column 0 as the code and 1 as the description.
void CercaApt::PulisciCriteri() {
    stato::messaggi.CampoErrato = 0;
    CampoCorrente = kCodice;
    for (int i = kCodice; i <= kNazione; ++i) PulisciCampo(*Btxt[size_t(i)]);
    ImpostaColonne(GridRic, {{QStringLiteral("CODICE"), 1000, vbLeftJustify},
                             {QStringLiteral("  DESCRIZIONE"), 3600, vbLeftJustify},
                             {QStringLiteral("NAZ"), 460, vbLeftJustify}});
}

void CercaApt::EstraiPorti() {
    stato::modifica.ControlloCampoSingolo = true;
    // The nation is compared through its country code: a country the table
    // does not hold sets no condition.
    QString nazione = Btxt[kNazione]->text();
    QString codiceNazione;
    if (!nazione.trimmed().isEmpty()) {
        // The countries not read: no list, rather than one of every nation.
        bool annullata = false;
        // Cancelling returns before the grid is emptied, so the rows of the previous search stay
        // on show.
        codiceNazione = CercaNazioneConRiprova(nazione, 1, &annullata).CODICE;
        if (annullata) return;
    }

    CriteriPorti criteri;
    criteri.codice = Btxt[kCodice]->text();
    criteri.descrizione = Btxt[2]->text();
    criteri.nazione = codiceNazione;
    criteri.ordineColonna = Griglia.ordine.OrdineColonna;
    criteri.discendente = Griglia.ordine.usa();
    const Interrogazione q = InterrogazionePorti(criteri);
    stato::ricerca.StringaSql = q.sql;

    SvuotaGriglia(GridRic, stato::impostazioni.Spazio);
    auto righe = LeggiRighe(
        q,
        [](const vk::db::Statement& st) {
            return QStringList{Cella(st, ColonnePorti::Codice), Cella(st, ColonnePorti::Descrizione),
                               NullStringa(st.value(ColonnePorti::NazIstat, vk::db::ColumnType::Text))};
        },
        QStringLiteral(" PORTI / AEROPORTI! Continuo"), kTitolo);
    RiempiGriglia(GridRic, std::move(righe), false);
}

void CercaApt::scegli() {
    // Row 0 holds the headings, so a cursor there counts as row 1.
    const int riga = std::max(GridRic.row(), 1);
    stato::ricerca.CodiceRicerca.clear();
    stato::ricerca.CodiceRicerca = GridRic.textMatrix(riga, 0);
    stato::ricerca.DescrizioneRicerca = GridRic.textMatrix(riga, 1);
    SaltaControllo = true;
    unload();
}

// The shared strings carry both the question and the answer, so a choice overwrites the nation
// passed in. Leaving without one returns the caller's code trimmed: " ABC " comes back as "ABC".
QString CercaPortoAeroporto(const QString& codice, const QString& nazione) {
    stato::ricerca.TabellaCorrente = QStringLiteral("AEROPORTI");
    stato::ricerca.CodiceRicerca = codice.trimmed();
    stato::ricerca.DescrizioneRicerca = nazione;
    CercaApt ricerca;
    ricerca.showModal();
    return stato::ricerca.CodiceRicerca.trimmed();
}

void InstallaCercaApt() {
    // Unlike CercaPortoAeroporto, this sets and trims nothing: the caller fills the shared strings
    // first and reads them afterwards. The lambda captures nothing, so it can be kept for the
    // program's whole life.
    stato::schermi.MostraRicercaPorti = [] {
        CercaApt ricerca;
        ricerca.showModal();
    };
}

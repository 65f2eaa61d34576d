#pragma once
// The shared state that holds the data layer's records: the model being
// edited, what the look-ups found, and the screens that the look-ups ask
// for. The rest of the shared state is in common/stato.h; stato::azzera()
// puts all of it back as at start-up (the test fixtures call it).
#include "common/stato.h"
#include "data/campo_fisso.h"
#include "data/menzioni.h"
#include "data/rec_articolo.h"
#include "data/rec_documenti.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "data/ricerca_clienti.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_taric.h"
#include "data/tipo_dichiarazione.h"
#include "data/totali_noli.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace stato {

// The model being edited, as its records hold it.
struct Modello {
    int32_t RifModello = 0;
    int16_t StatoModello = 0;
    // The model whose articles a new model takes over when the article form
    // first opens on it. No screen chooses one yet: it stays 0 and nothing
    // is copied.
    int32_t ModelloSorgente = 0;
    // The model handed from the catalogue to the editors and the field selection.
    QString TipoTestata = QStringLiteral("N");  // "N" single (BOLLA), "S" cumulative (DISTINTA)
    int16_t ModoRiquadri = 0;                     // the field selection edits 0 BOLLA ("S"), 1 DISTINTA ("C")

    TipoRecTestata RecTestata;
    TipoTotaliDichiarati TotaliDichiarati;
    TipoStatoArticoli StatoArticoli;
    // "S" when the first two parts of box 1 are blank, else "N".
    CampoFisso<1> Riquadro1Vuoto;
    // The declaration and acceptance dates in use (day numbers, 0 = none).
    // The acceptance date is the reference date of the customs exchange rates.
    double DataDichiarazioneScelta = 0;
    double DataAccettazioneScelta = 0;
    // The VAT (G) and duty (F) due dates worked out at the last real print
    // from the box-48 account (day numbers, 0 = none).
    int32_t ScadenzaCalcolataG = 0;
    int32_t ScadenzaCalcolataF = 0;

    TipoRecArticolo RecArticolo;
    TipoDefaultArticolo DefaultArticolo;
    // The header's document code as loaded; the first new article prepared
    // after the load blanks its box-44 line 5 and empties this.
    QString DocCodDaApplicare;
    TipoRecTributi RecTributi;
    TipoRecDocumenti RecDocumenti;
    TipoRecPiede RecPiede;

    // Set by the header editor for the article editor: the common country of
    // origin of box 16 and the currencies proposed to new articles (invoice,
    // extra-EU, national and EU freight).
    QString OrigineComune;
    std::array<QString, 4> MoneteArticolo;
    // Box 40 as last edited in the article editor (parts joined with a dash).
    QString PrecedenteAllibramento;
    QString RegimePrecedente;

    // The declaration type (its catalogue row) and the three field-selection masks.
    TipoTipoDichiarazione TipoDichiarazione;
    CampoFisso<kLunghezzaMaschera> CampiTesta;
    CampoFisso<kLunghezzaMaschera> CampiCorpo;
    CampoFisso<kLunghezzaMaschera> CampiPiede;
    // How many tax lines of box 47 the article mask marks as used ("T" or "S"
    // on a line's first field).
    uint8_t RigheValoreAttive = 0;

    // The sending channel of the declaration (blank, "EDI" or a text
    // beginning with "."): the documents pop-up asks for the sensitive goods
    // of an export by it.
    QString CanaleInvio;

    // The invoice amount typed in the co-holder pop-up, as the text of a
    // number. It belongs to the model being edited: opening a model clears it.
    QString FatturaCointestazione;
    // The freight totals of the last squaring, beside the declared totals.
    TotaliNoli NoliArticoli;
};

// What the footer editor hands back to the header editor when it closes or hides.
struct Piede {
    // The footer form is loaded (shown, or hidden by << TESTATA).
    bool PiedeInCorso = false;
    // CONFERMA or STAMPA ended the footer: the header runs its CONFERMA.
    bool PiedeConfermato = false;
    // STAMPA ended it: after a committed save the header shows the print dialog.
    bool StampaRichiesta = false;
    // The footer field to focus when the footer is shown again (0: none).
    uint8_t CampoPiede = 0;
};

// What look-ups and pick lists hand over from one screen to another.
struct Esiti {
    // The choice of the last pick list of a coded table.
    TipoEsitoRicerca EsitoRicerca;
    // The header's delivery term.
    TipoRecResa RecResa;

    TipoRecTaric RecTaric;
    // The tariff search or maintenance just closed leaves in RecTaric a code
    // other than the one its caller gave it (the article editor also sets it
    // when the operator changes the code).
    bool TaricCambiata = false;
    TipoRecNazione RecNazione;
    // The date of the exchange rate last asked for (day number).
    double DataCambioRichiesto = 0;

    TipoClienteCorrente ClienteCorrente;
    // Client numbers found by the last search, positions 1 to 30 at index 0 to 29; 0 unused.
    std::array<int32_t, kMassimoClienti> ElencoClienti{};
    // 9 while a pick list opened by a search is shown.
    int16_t RicercaInCorso = 0;

    // The coded mention handed between the mentions' forms and the article
    // editor: an empty code means none.
    TipoRecMenz RecMenz = MenzioneVuota();
};

// The screens that the look-ups open when they need the operator. The
// application installs them; without them the look-up goes on without asking.
struct Schermi {
    // The client pick list, shown modally over ElencoClienti; it loads the
    // client chosen (or leaves CliCodice 0).
    std::function<void()> MostraElencoClienti;
    // The exchange-rate form, shown modally when a rate is missing; it opens
    // at the date it is given (a day number).
    std::function<void(double dataRichiesta)> MostraGestioneCambi;
    // The countries form, shown modally from the exchange rates with
    // CodiceRicerca as its preset key (empty: none).
    std::function<void()> MostraNazioni;
    // The Italian places form, shown modally on LocalitaScelta and
    // CapScelto; its CONFERMA hands the place, postcode and province back
    // in those and ProvinciaScelta.
    std::function<void()> MostraLocalita;
    // The port and airport search, shown modally on CodiceRicerca (code)
    // and DescrizioneRicerca (nation); a choice comes back in the two.
    std::function<void()> MostraRicercaPorti;
    // The client search, shown modally on ClienteCorrente (identifier in
    // CliCodiceFiscale or CliPartitaIva, name in CliRagsoc); the client
    // chosen is left there, CliCodice 0 when none was.
    std::function<void()> MostraRicercaClienti;
    // The tariff search, shown modally on stato::ricerca.CodiceRicerca; the
    // code chosen is left in stato::esiti.RecTaric.
    std::function<void()> MostraRicercaTariffa;
    // The header editor on stato::modello.RifModello, as the declaration
    // search opens it (StatoModello 2, the chosen dates set, TipoTestata
    // empty): true when its CONFERMA saved the model. A model the editor
    // cannot open is reported by it and gives false.
    std::function<bool()> MostraTestataDaRicerca;
    // The tariff maintenance, shown modally on the code in stato::esiti.RecTaric.
    std::function<void()> MostraManutenzioneTariffa;

    // The header editor's fields that the article editor's computations
    // write while the header editor is open: box 16 as the squaring leaves
    // it (a country's description or "ORIGINI DIVERSE"), and the total
    // freight forced by the squaring errors pop-up, as plain text, which
    // the header shares out.
    std::function<void(const QString&)> ScriviOrigineTestata;
    std::function<void(const QString&)> ScriviNoloTestata;
};

inline Modello modello;
inline Piede piede;
inline Esiti esiti;
inline Schermi schermi;

// Every structure of the shared state back to its start-up value: the
// recordsets and database handles are closed, the hooks removed.
void azzera();

}  // namespace stato

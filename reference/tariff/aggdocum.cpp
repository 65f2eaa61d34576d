/*
 * Sets up the maintenance form for the CERTIFICATI table: a code with two descriptions, five
 * particulars that are each obligatory, optional or neither, and four check boxes. Most of the
 * form is data: descrizioneDocum() fills one description, which the constructor hands to
 * ManutenzioneTabella. The constructor then looks up the described controls by name and index and
 * adds a label and a web consultation button. MostraAggDocum() stores the requested position
 * before showing the form, and posiziona() applies it.
 */
#include "reference/tariff/aggdocum.h"

#include "forms/dialogs/colori.h"
#include "forms/dialogs/gesparam.h"
#include "common/stato.h"

namespace {

// The five particulars, in column order, with their headings.
const char* const kColonne[] = {"NAZIONE", "Anno", "Identificativo", "Quantita", "Unimisura"};
// Paired with kColonne by index, so both arrays must change together. The accented letters are why
// these go through fromUtf8, while the column names are read as Latin-1.
const char* const kIntestazioni[] = {"Nazione", "Anno", "Identificativo", "Quantità", "Unità di misura"};
using colori::kArancio;
using colori::kVerde;
// Grid positions count from 0. The particulars take columns 0 to 4 and rows 3 and 4, so row 5 is
// the first free row below them and column 5 the first free one to their right.
constexpr int kRigaParticolari = 3, kRigaAmmessi = 5, kColonnaDestra = 5;

DescrizioneTabella descrizioneDocum() {
    DescrizioneTabella d{
        .nomeForm = QStringLiteral("AggDocum"),
        .tabella = QStringLiteral("CERTIFICATI"),
        .campi = {{.numero = 1, .colonna = QStringLiteral("DescRidotta"), .etichetta = QStringLiteral("Descrizione"),
                   .classe = vk::fields::KeyClass::AsTyped, .taglia = false,
                   .erroreVuoto = QStringLiteral("INDICARE LA DESCRIZIONE DEL CERTIFICATO")},
                  {.numero = 2, .colonna = QStringLiteral("Descrizione"), .etichetta = QStringLiteral("Descrizione completa"),
                   .classe = vk::fields::KeyClass::AsTyped, .piuRighe = true, .larghezza = 5760}},
        .titoloIniziale = QStringLiteral("GESTIONE CERTIFICATI/DOCUMENTI "),
        .titoloConsulta = QStringLiteral("GESTIONE CERTIFICATI"),
        .titoloInserimento = QStringLiteral("INSERIMENTO DEL CERTIFICATO"),
        .titoloVariazione = QStringLiteral("VARIAZIONE DEL CERTIFICATO"),
        .codiceVuoto = QStringLiteral("INDICARE UN CODICE CERTIFICATO"),
        .domandaInserimento = QStringLiteral("CODICE DEL CERTIFICATO INESISTENTE: INSERISCI"),
        .domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DEL CERTIFICATO"),
        .titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA CERTIFICATI"),
        .contestoAggiornamento = QStringLiteral("TABELLA CERTIFICATI"),
        .listaCodici = true,
        .larghezzaLista = 4,
        .griglia = {.colonna = 1500},
        .larghezza = 9225,
        .altezza = 4020,
    };
    // Each particular is a pair of options in a frame of its own, so that
    // the two exclude each other only: obligatory 1, optional 2, neither 0;
    // a value other than these leaves the pair as it was.
    for (int i = 0; i < 5; ++i)
        d.opzioni.push_back({.colonna = QLatin1String(kColonne[i]),
                             .opzioni = {{.didascalia = QStringLiteral("Obbligatorio"), .valore = 1,
                                          .nome = QStringLiteral("optObblig"), .indice = i},
                                         {.didascalia = QStringLiteral("Facoltativo"), .valore = 2,
                                          .nome = QStringLiteral("optFacolt"), .indice = i}},
                             .nessuna = 0,
                             .ignotoLascia = true,
                             .orizzontale = false,
                             .riquadro = {.nome = QStringLiteral("Frame1"), .indice = i,
                                          .didascalia = QString::fromUtf8(kIntestazioni[i]),
                                          .cella = {.colonna = i, .riga = kRigaParticolari, .righe = 2}}});
    // Captions pass through QLatin1String, so they must stay plain ASCII in a UTF-8 source.
    // Without colorata both colour fields get -1 instead of orange when ticked and green when not.
    const auto spunta = [](const char* nome, int indice, const char* didascalia, const char* colonna, Cella cella, bool colorata) {
        return Spunta{.nome = QLatin1String(nome), .indice = indice, .didascalia = QLatin1String(didascalia),
                      .colonna = QLatin1String(colonna), .cella = cella, .grassettoSeSpuntata = true,
                      .coloreSpuntata = colorata ? kArancio : -1, .coloreNonSpuntata = colorata ? kVerde : -1};
    };
    // The first two share one name and differ by index. Caption and column can differ: "Accisa" is
    // tied to the column Accise.
    d.spunte = {spunta("chkObbl", 0, "Deroga", "Deroga", {.colonna = 1, .riga = kRigaAmmessi}, true),
                spunta("chkObbl", 1, "Pres. postuma", "Postuma", {.colonna = 2, .riga = kRigaAmmessi, .colonne = 2}, true),
                spunta("chkTrasporto", -1, "Trasporto", "Trasporto", {.colonna = kColonnaDestra, .riga = -1}, false),
                spunta("chkAccisa", -1, "Accisa", "Accise", {.colonna = kColonnaDestra, .riga = 0}, false)};
    return d;
}

}  // namespace

AggDocum::AggDocum() : ManutenzioneTabella(descrizioneDocum()) {
    // The bound, names and indices must match those used in descrizioneDocum().
    for (int i = 0; i < 5; ++i) {
        Frame1[size_t(i)] = &riquadro(QStringLiteral("Frame1"), i);
        optObblig[size_t(i)] = &opzione(QStringLiteral("optObblig"), i);
        optFacolt[size_t(i)] = &opzione(QStringLiteral("optFacolt"), i);
    }
    LAmmessi.setCaption(QStringLiteral("Ammessi:"));
    LAmmessi.setOpaque(false);
    // One grid column left of the check box: with 1500 per column, the label starts 1500 units
    // before it and ends 500 short of it.
    LAmmessi.move(chkDeroga.left() - descrizione().griglia.colonna, chkDeroga.top(), 1000, 255);
    Web.setCaption(QStringLiteral("CONSULTA  &WEB"));
    Web.move(chkAccisa.left(), chkAccisa.top() + 300, 1700, 375);
    disponiPulsanti();
    // With the mouse, the press comes before the click, so this call precedes the consultation.
    Web.onMouseDown = [this](int, int, int, int) { lasciaSenzaControllo(); };
    Web.onClick = [this] {
        ConsultazioneTariffaWeb();
        // Whatever was being typed is dropped: back to browse.
        finale();
    };
}

// Pulls the form left when its right edge would pass the screen's, leaving a margin of 40. With a
// screen of 12000, a width of 9225 and MskLeft at 4000, 13225 is too far, so MskLeft becomes 2735.
// If no screen service is set the width counts as 0 and the position is used unchanged.
void AggDocum::posiziona() {
    const int larghezzaSchermo = stato::servizi.LeggiSchermo ? stato::servizi.LeggiSchermo().larghezza : 0;
    if (larghezzaSchermo > 0 && width() + MskLeft > larghezzaSchermo) MskLeft = larghezzaSchermo - width() - 40;
    move(MskLeft, MskTop);
}

// The form is a local object, destroyed when mostra() returns.
void MostraAggDocum(int32_t left, int32_t top) {
    AggDocum f;
    f.MskLeft = left;
    f.MskTop = top;
    f.mostra();
}

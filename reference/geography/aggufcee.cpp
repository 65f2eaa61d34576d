/*
 * Configures the shared maintenance form for the UFFICICEE table, which keeps two editable columns
 * per office: the description and RIQ51. The descriptor goes straight to the base constructor and
 * the class overrides nothing, so both columns are read, checked and written by
 * ManutenzioneTabella from the entries given here.
 */
#include "reference/geography/aggufcee.h"

namespace {

DescrizioneTabella descrizioneUfCee() {
    DescrizioneTabella d;
    d.nomeForm = QStringLiteral("AggUfCee");
    d.tabella = QStringLiteral("UFFICICEE");
    // A full field does not move on: Enter alone goes forward.
    d.campi = {{.numero = 1, .colonna = QStringLiteral("Descrizione"), .etichetta = QStringLiteral("Descrizione"),
                .avanzaSePieno = false},
               {.numero = 2, .colonna = QStringLiteral("RIQ51"), .etichetta = QStringLiteral("Riquadro 51"),
                .avanzaSePieno = false}};
    d.titoloConsulta = QStringLiteral("GESTIONE UFFICI DOGANALI CEE");
    d.titoloInserimento = QStringLiteral("INSERIMENTO UFFICIO CEE");
    d.titoloVariazione = QStringLiteral("VARIAZIONE UFFICIO CEE ");
    d.codiceVuoto = QStringLiteral("INDICARE UN CODICE DI UFFICIO CEE");
    d.domandaInserimento = QStringLiteral("UFFICIO CEE INESISTENTE: INSERISCI");
    d.domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELL'UFFICIO CEE");
    d.titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA UFFICICEE");
    d.contestoAggiornamento = QStringLiteral("UFFICIO CEE ");
    // This flag and the three after it have the same values as in the DOGANE form.
    d.contestoConChiave = true;
    d.vuotoComeSpazio = false;
    d.schemaTab = true;
    d.descrizioneDaRicerca = true;
    d.larghezza = 9015;
    // Taller by 540 than the DOGANE form (2160), which has one field fewer.
    d.altezza = 2700;
    return d;
}

}  // namespace

AggUfCee::AggUfCee() : ManutenzioneTabella(descrizioneUfCee()) {}

void MostraAggUfCee() { MostraManutenzione<AggUfCee>(); }

/*
 * Supplies the maintenance form for the DOGANE table as pure configuration: descrizioneDogane
 * fills a descriptor with one editable column, the titles, the questions and the error texts. The
 * constructor hands it to ManutenzioneTabella and overrides nothing, so browsing, checking and
 * saving all follow the base class.
 */
#include "reference/geography/aggdogane.h"

namespace {

DescrizioneTabella descrizioneDogane() {
    DescrizioneTabella d;
    d.nomeForm = QStringLiteral("AggDogane");
    d.tabella = QStringLiteral("DOGANE");
    // Field 1 is the sole one besides the key; members not assigned here, the key column among
    // them, keep the descriptor's defaults.
    d.campi = {{.numero = 1, .colonna = QStringLiteral("Descrizione"), .etichetta = QStringLiteral("Descrizione")}};
    d.titoloIniziale = QStringLiteral("GESTIONE UFFICI DOGANALI ITALIANI");
    d.titoloConsulta = QStringLiteral("GESTIONE UFFICI DOGANALI ");
    d.titoloInserimento = QStringLiteral("INSERIMENTO UFFICIO DOGANALE");
    d.titoloVariazione = QStringLiteral("VARIAZIONE UFFICIO DOGANALE ");
    d.codiceVuoto = QStringLiteral("INDICARE UN CODICE DI UFFICIO DOGANALE");
    d.domandaInserimento = QStringLiteral("UFFICIO DOGANALE INESISTENTE: INSERISCI");
    d.domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELL'UFFICIO DOGANALE");
    d.titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA DOGANE");
    d.contestoAggiornamento = QStringLiteral("UFFICIO DOGANALE ");
    d.contestoConChiave = true;
    d.vuotoComeSpazio = false;
    d.schemaTab = true;
    d.descrizioneDaRicerca = true;
    d.larghezza = 9015;
    d.altezza = 2160;
    return d;
}

}  // namespace

AggDogane::AggDogane() : ManutenzioneTabella(descrizioneDogane()) {}

void MostraAggDogane() { MostraManutenzione<AggDogane>(); }

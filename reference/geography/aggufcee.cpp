#include "reference/geography/aggufcee.h"

namespace {

DescrizioneTabella descrizioneUfCee() {
    DescrizioneTabella d;
    d.nomeForm = QStringLiteral("AggUfCee");
    d.tabella = QStringLiteral("UFFICICEE");
    d.larghezzaChiave = 8;
    // A full field does not move on: Enter alone goes forward.
    const auto maiuscolo = vk::fields::KeyClass::Upper;
    d.campi = {{1, QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 50, maiuscolo, true, false},
               {2, QStringLiteral("RIQ51"), QStringLiteral("Riquadro 51"), 12, maiuscolo, true, false}};
    d.titoloConsulta = QStringLiteral("GESTIONE UFFICI DOGANALI CEE");
    d.titoloInserimento = QStringLiteral("INSERIMENTO UFFICIO CEE");
    d.titoloVariazione = QStringLiteral("VARIAZIONE UFFICIO CEE ");
    d.codiceVuoto = QStringLiteral("INDICARE UN CODICE DI UFFICIO CEE");
    d.domandaInserimento = QStringLiteral("UFFICIO CEE INESISTENTE: INSERISCI");
    d.domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELL'UFFICIO CEE");
    d.titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA UFFICICEE");
    d.contestoAggiornamento = QStringLiteral("UFFICIO CEE ");
    d.contestoConChiave = true;
    d.vuotoComeSpazio = false;
    d.schemaTab = true;
    d.descrizioneDaRicerca = true;
    d.larghezza = 9015;
    d.altezza = 2700;
    return d;
}

}  // namespace

AggUfCee::AggUfCee() : ManutenzioneTabella(descrizioneUfCee()) {}

void MostraAggUfCee() { MostraManutenzione<AggUfCee>(); }

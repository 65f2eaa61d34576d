/*
 * Configures the shared maintenance form for the PROVINCIE table, with one editable description
 * beside the key. The descriptor is built once per form, passed to the base constructor and not
 * touched again, so a change of behaviour is made through its flags or by adding an override.
 */
#include "reference/geography/aggprov.h"

namespace {

DescrizioneTabella descrizioneProv() {
    DescrizioneTabella d;
    d.nomeForm = QStringLiteral("AggProv");
    d.tabella = QStringLiteral("PROVINCIE");
    d.campi = {{.numero = 1, .colonna = QStringLiteral("Descrizione"), .etichetta = QStringLiteral("Descrizione")}};
    d.titoloIniziale = QStringLiteral("VARIAZIONE PROVINCIE");
    d.titoloConsulta = QStringLiteral("PROVINCIE ITALIANE");
    d.titoloInserimento = QStringLiteral("INSERIMENTO PROVINCIE");
    d.titoloVariazione = QStringLiteral("VARIAZIONE PROVINCIE");
    d.codiceVuoto = QStringLiteral("INDICARE LA SIGLA DI UNA PROVINCIA");
    d.domandaInserimento = QStringLiteral("PROVINCIA INESISTENTE: INSERISCI");
    d.domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELLA PROVINCIA");
    d.titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA PROVINCIE");
    d.contestoAggiornamento = QStringLiteral("PROVINCIA ");
    d.contestoConChiave = true;
    d.vuotoComeSpazio = true;
    // The caller's start key comes into the key field, so a value already waiting there decides
    // what the form opens on.
    d.chiaveDalChiamante = true;
    d.larghezza = 5790;
    d.altezza = 2175;
    return d;
}

}  // namespace

AggProv::AggProv() : ManutenzioneTabella(descrizioneProv()) {}

void MostraAggProv() { MostraManutenzione<AggProv>(); }

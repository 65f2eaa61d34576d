/*
 * Returns the shared state to its defaults by assigning a freshly constructed value to one group
 * after another, letting go of the open recordsets first.
 */
#include "data/stato_dati.h"

#include "data/colonne_record.h"

namespace stato {

void azzera() {
    // The recordsets before the databases they read.
    archivi.RsModelli.reset();
    archivi.RsModelloBase.reset();
    archivi.RsArticoli.reset();
    archivi.RsTributi.reset();
    archivi.RsPiede.reset();
    archivi.RsDocAll.reset();
    archivi.RsSerieSemplificata.reset();
    archivi.RsAutorizzEDI.reset();
    archivi.RsTabellaCorrente.reset();
    archivi.RsStampanti.reset();
    archivi.RsColori.reset();
    archivi.RsRicerca.reset();
    // Memberwise assignment goes in declaration order, so the resets above make the release order
    // independent of how the struct is laid out.
    archivi = Archivi{};
    impostazioni = Impostazioni{};
    messaggi = Messaggi{};
    ricerca = Ricerca{};
    stampa = Stampa{};
    modifica = Modifica{};
    finestre = Finestre{};
    servizi = Servizi{};
    // Belongs to another namespace, so none of the group assignments clears it.
    colonne::ColonnaSconosciuta = nullptr;
    modello = Modello{};
    piede = Piede{};
    esiti = Esiti{};
    schermi = Schermi{};
}

}  // namespace stato

#pragma once
// A look-up that answers found, absent or not read (Lettura) run again each
// time it is not read and the operator answers Retry (ChiediRiprova, the
// box of the table that would not open); after Cancel the answer stays "not
// read", and the caller writes nothing from it.
#include "common/lettura.h"
#include "forms/dialogs/errori_dati.h"

template <typename Leggi>
auto LetturaConRiprova(Leggi leggi) {
    for (;;) {
        auto letta = leggi();
        if (!letta.nonLetta() || !ChiediRiprova(letta.errore())) return letta;
    }
}

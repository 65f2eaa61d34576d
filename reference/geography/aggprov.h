#pragma once
// AggProv: the table of Italian provinces (PROVINCIE), abbreviation and name.
#include "reference/maintenance/manutenzione_tabella.h"

class AggProv : public ManutenzioneTabella {
public:
    AggProv();
};

// Menu "&M) Provincie" of the header editor.
void MostraAggProv();

#pragma once
// AggDogane: the table of Italian customs offices (DOGANE), code and name.
#include "reference/maintenance/manutenzione_tabella.h"

class AggDogane : public ManutenzioneTabella {
public:
    AggDogane();
};

void MostraAggDogane();

#pragma once
// AggUfCee: the customs offices of the European Community (UFFICICEE), with
// the code that box 51 carries for each.
#include "reference/maintenance/manutenzione_tabella.h"

class AggUfCee : public ManutenzioneTabella {
public:
    AggUfCee();
};

void MostraAggUfCee();

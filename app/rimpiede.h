#pragma once
// RimPiede: the field selection of the footer. Shows the model's footer in
// the fields of the footer form's field table; field 0 (box B line 1) may
// take the focus but has no mask position, fields 34 and 42 are hidden.
#include "app/selezione_campi.h"

class RimPiede : public SelezioneCampi {
public:
    RimPiede();

protected:
    bool leggiModello() override;
    void mostraModello() override;

private:
    bool trovato_ = false;
};

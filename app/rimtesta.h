#pragma once
// RimTesta: the field selection of the header. Shows the model's header
// (and boxes 48 and 49 from its footer row) in the fields of the header
// form's field table; field 0 and the hidden date fields 72 to 74 take no
// part.
#include "app/selezione_campi.h"

class RimTesta : public SelezioneCampi {
public:
    RimTesta();

protected:
    bool leggiModello() override;
    void mostraModello() override;
    void onUnload(bool& cancel) override;

private:
    bool trovato_ = false, piedeTrovato_ = false;
};

#pragma once
// RimCorpo: the field selection of the articles. Shows article 1 of the
// model and its tax lines, with the article editor's defaults applied, in
// the fields of the article form's field table; field 0 shows "1".
#include "app/selezione_campi.h"

class RimCorpo : public SelezioneCampi {
public:
    RimCorpo();

protected:
    bool leggiModello() override;
    void mostraModello() override;
};

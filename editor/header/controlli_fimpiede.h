#pragma once
// The footer form's field checks, named in a table beside its field table.
// Its one check, the principal's VAT number or fiscal code of box 50, is
// accepted silently when wrong in this system's control mode: the finding
// only marks the field.
#include "forms/engine/field_checks.h"

#include <QString>
#include <functional>

// What a footer check works on: the text of each field.
struct ContestoPiede {
    std::function<QString(int campo)> testo;
};

vk::fields::CheckTable<ContestoPiede> ControlliFimPiede();

// Box 50 (field 7): a VAT number of eleven characters or a fiscal code of
// sixteen, blank allowed; the finding's subject is what the check digits say.
vk::fields::Finding ControllaPivaObbligato(ContestoPiede& c, int campo);

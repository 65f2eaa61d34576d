#pragma once
// The fields of the footer form FimPiede, fields 0 to 42: box, the member of
// RecPiede each shows and saves, limit, key class, look-up. The footer
// editor and the field selection of the footer both read their fields from
// here.
//
// Left to the footer form itself: the compressed lines of box B (0 to 6,
// "~" in the record), which change the limit to 59.
#include "common/field_table.h"

struct TipoRecPiede;
namespace stato {
struct Modello;
}

const vk::fields::FieldTable& TabellaFimPiede();
// The records the table works on: a footer, and the model whose declaration
// date box 54 shows; with no arguments, those of the open model.
vk::fields::Records RecordFimPiede(TipoRecPiede& piede, stato::Modello& modello);
vk::fields::Records RecordFimPiede();

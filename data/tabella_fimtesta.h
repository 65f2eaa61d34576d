#pragma once
// The fields of the header form FimTesta, fields 0 to 89: box, the member of
// RecTestata (or, marked as the second record, of RecPiede) each shows and
// saves, limit, key class, look-up, alignment. Field 0 is an invisible
// placeholder. The header editor and the field selection of the header both
// read their fields from here.
//
// Left to the header form itself: field 39 also gives the article count,
// field 88 goes with the "407" box, field 60 is disabled for an existing
// model, and the controls outside the array (Riq29, Tipo18, cmbTRap, chk407).
#include "common/field_table.h"

const vk::fields::FieldTable& TabellaFimTesta();

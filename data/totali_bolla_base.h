#pragma once
// The model's row of BollaBase (models database): the declared totals and the
// header's freight amounts as the squaring forced them.
#include "data/rec_testata.h"

#include <cstdint>

// Writes the seven declared totals and the four freight amounts (total,
// extra-EU, national, EU) into the row of that model key. False when the
// model has no row (nothing is written); throws the engine's error.
bool ScriviTotaliBollaBase(int32_t rifModello, const TipoTotaliDichiarati& totali, const TipoRecTestata& testata);

#pragma once
// The model's row of BollaBase (models database): the declared totals and the
// header's freight amounts as the squaring forced them.
#include "data/rec_testata.h"

#include <cstdint>

namespace vk::db {
class Database;
}

// Writes the seven declared totals and the four freight amounts (total,
// extra-EU, national, EU) into the row of that model key in `db`. False when
// the model has no row (nothing is written); throws the engine's error.
bool ScriviTotaliBollaBase(const vk::db::Database& db, int32_t rifModello, const TipoTotaliDichiarati& totali,
                           const TipoRecTestata& testata);

#pragma once
// The end of a test that opened the program's shared recordsets: every one
// closed, as each has its open flag, so that the next test opens its own
// and none is left on a file the test deletes.
#include "data/tabelle_condivise.h"

namespace vk::test {

inline void ChiudiTabelleCondivise() {
    ChiudiTabModelli();
    ChiudiModelloBase();
    ChiudiModelloArticoli();
    ChiudiModelloTributi();
    ChiudiModelloPiede();
    ChiudiModelloDocAll();
    ChiudiTributi();
    ChiudiTabSerieSemplificata();
    ChiudiTabDoganale();
    ChiudiAbbinamentiStampanti();
    ChiudiTabColori();
}

}  // namespace vk::test

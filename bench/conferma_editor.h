#pragma once
// One CONFERMA of the header editor as a benchmark times it.
#include "bench/bench_support.h"
#include "data/apertura_modello.h"
#include "editor/header/controlli_testata.h"
#include "editor/header/modello_testata.h"

#include <cstdio>

namespace bench {

// The seconds of one CONFERMA as the editor makes it: on the model taken as
// the editor takes it when it opens, outside the timed part (a CONFERMA on a
// model already taken does not take it again), and let go after it.
inline double confermaAsTheEditor(StatoControlliTestata& controlli, const char* counted = nullptr) {
    if (PreparaModello() != 0) std::fprintf(stderr, "open failed\n");
    const double s = seconds([&] {
        if (ConfermaModello(controlli) != 0) std::fprintf(stderr, "CONFERMA failed\n");
    }, counted);
    RilasciaModello();
    return s;
}

}  // namespace bench

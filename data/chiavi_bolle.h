#pragma once
// The order of a declaration list made once, apart from the window: every
// row's place, kept as its declaration's key (and article), so that a page
// anywhere in the list, the last one and one the scroll bar stops at
// included, is read by its keys rather than by sorting the list again.
//
// The engine is asked for each row's order key in no order, and the rows
// are sorted here exactly as the engine orders what it stores: each value
// kept as it is held (its storage class, a text's bytes whether or not they
// are valid UTF-8, a whole number of 64 bits, a NaN on the server) and
// compared by vk::db::compareStored, the ties by the key and the article as
// the list's ORDER BY breaks them. On the files the headers are read slice by slice of their
// places, each a read of its own of some milliseconds, so that no save of
// another program waits for more than a slice; on the server a read holds
// up no save, and the rows are read at once.
#include "data/conteggio_bolle.h"
#include "data/estrazioni_ricerca.h"

#include <cstdint>
#include <memory>
#include <vector>

// A row's place in the list: its declaration and, with one row per article,
// its article (0 with one row per declaration).
struct ChiaveBolla {
    int32_t chiave = 0;
    int32_t articolo = 0;
    bool operator==(const ChiaveBolla&) const = default;
};
using ChiaviBolle = std::vector<ChiaveBolla>;

// The keys made a read at a time by whoever calls passo(): on a connection
// apart to the end, or on the window's own a slice a turn.
class OrdinaChiaviBolle {
public:
    // `aFette` reads the headers slice by slice (always on the files).
    // With `primi`, only the list's first `primi` rows are made, slice by
    // slice: each slice's first rows, as the engine sorts the slice alone,
    // merged with those kept so far, which are the list's first rows once
    // every slice is read.
    OrdinaChiaviBolle(const vk::db::Database& db, CriteriBolle criteri, bool aFette, int primi = 0);
    ~OrdinaChiaviBolle();
    OrdinaChiaviBolle(const OrdinaChiaviBolle&) = delete;
    OrdinaChiaviBolle& operator=(const OrdinaChiaviBolle&) = delete;
    // One read; true once every row is read. The engine's errors are
    // thrown; a read cut (by a measure) leaves its slice to read again,
    // narrower after stretta(), which is false when the slice is as narrow
    // as one gets (or there are no slices).
    bool passo();
    bool stretta();
    // The rows read sorted, once passo() said they are all read: work of
    // the processor alone, which another thread may do (a broad list's
    // sort would keep the window's thread a while).
    void ordina();
    // The keys in the list's order, once sorted.
    ChiaviBolle chiavi();

private:
    struct Stato;
    std::unique_ptr<Stato> s_;
};

// Every key of the search `criteri` on `db`, in the list's order, from any
// thread. A stop of `fermo` fails the next read; the engine's errors are
// thrown.
ChiaviBolle LeggiChiaviBolle(const vk::db::Database& db, const CriteriBolle& criteri, const vk::StopSignal* fermo = nullptr);

// The keys of the first `quante` rows of that list, in its order, without
// the whole order: a slice of the headers at a time (see primi above), so
// that no save of another program waits for more than a slice.
ChiaviBolle PrimeChiaviBolle(const vk::db::Database& db, const CriteriBolle& criteri, int quante,
                             const vk::StopSignal* fermo = nullptr);

#pragma once
// The answer of a look-up: the row found, no such row, or a read that
// failed. A failed read is never an answer about the row: the caller
// reaches the value only through trovata() and the failure only through
// nonLetta(), so that taking "not read" for "none" is written out where it
// happens (and a new look-up returning this makes the compiler show every
// caller that still reads it as before).
#include "common/errore_dati.h"

#include <optional>
#include <stdexcept>
#include <utility>

template <class T>
class [[nodiscard]] Lettura {
public:
    // The row was read and holds this.
    static Lettura Trovata(T valore) {
        Lettura l;
        l.valore_ = std::move(valore);
        return l;
    }
    // The read went through and there is no such row.
    static Lettura Assente() { return Lettura(); }
    // The read failed: nothing is known about the row.
    static Lettura NonRiuscita(ErroreDati errore) {
        Lettura l;
        if (!errore) errore.numero = 1;
        l.errore_ = std::move(errore);
        return l;
    }

    bool trovata() const { return valore_.has_value(); }
    bool assente() const { return !valore_ && !errore_; }
    bool nonLetta() const { return bool(errore_); }

    // The row found; asking for it after any other answer is the caller's
    // fault, not a value.
    const T& valore() const {
        if (!valore_) throw std::logic_error("Lettura::valore senza una riga letta");
        return *valore_;
    }
    T& valore() {
        if (!valore_) throw std::logic_error("Lettura::valore senza una riga letta");
        return *valore_;
    }
    // What the operator is told about a failed read (empty otherwise).
    const ErroreDati& errore() const { return errore_; }

    // The found value, or the given one when the read went through and
    // found nothing. Only for a read that did not fail.
    T oppure(T seAssente) const {
        if (errore_) throw std::logic_error("Lettura::oppure su una lettura non riuscita");
        return valore_ ? *valore_ : std::move(seAssente);
    }

private:
    Lettura() = default;
    std::optional<T> valore_;
    ErroreDati errore_;
};

// For a look-up that only says whether a row is there.
struct Presente {};
using LetturaPresenza = Lettura<Presente>;

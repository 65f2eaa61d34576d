#pragma once
// The window side of the headless helpers of common/: they return what the
// operator is to read or be asked, and these show it and ask, so that the
// screens' calls stay one line.
#include "common/avviso.h"

#include <QString>
#include <cstdint>
#include <optional>

// Shows the message's box (nothing for an empty one) and returns the answer
// (0 when nothing was shown).
int MostraAvviso(const Avviso& avviso);

// The settings write (ScriviValoreIni): a write that fails is told to the
// operator and returns false.
bool ScriviIni(const QString& file, const QString& section, const QString& key, const std::optional<QString>& value);

// Shows the box of a file error (AvvisoErroreArchivio) and returns the
// decision: 0 the operator chose Retry, 2 he gave up, 3 the error is not one
// of those (no box shown).
int ErroreArchivio(int16_t numeroErrore, const QString& percorso);

// True when a file (or, with kAttributoCartella in the mask, a folder) is
// at exactly that path (CercaArchivio). A path enclosed in quotation marks
// loses them, in the caller's variable too (SenzaVirgolette). A look-up that
// fails for another reason than the file's absence shows the ErroreArchivio
// box and looks again while the operator chooses Retry.
bool EsisteArchivio(QString& percorso, int16_t attributi);
// The same for a path the caller does not keep.
bool EsisteArchivio(const QString& percorso, int16_t attributi = 0);

// Opens path under file number `numero` (ApriArchivioNumerato). A name that
// is empty or holds one of ; < = > ? [ ] * is refused with a box. With
// `chiedi` not 0 it asks before replacing a file in mode 1 and before
// creating a missing one. An open error shows the ErroreArchivio box and
// retries while the operator chooses Retry. Returns numero, or 0.
int16_t ApriArchivio(const QString& percorso, int16_t numero, int16_t modo, int16_t lunghezzaRecord, int16_t chiedi);

// Starts or finds a sibling module of the suite (ModuliOpzionali), with
// ParametriModulo as its arguments, and records the company; ParametriModulo
// is empty afterwards. The wait cursor shows meanwhile; a program that is
// not there, or would not start, is told ("non trovato").
void AttivaModulo(const QString& nomeModulo);

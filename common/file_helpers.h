#pragma once
// File-level helpers: the Italian file-error boxes with their retry
// decision, opening a file under a number chosen by the caller, the
// existence test, the Windows folder and the three-letter name prefix.
#include <QString>
#include <cstdint>

class QFile;

// Attribute mask of EsisteArchivio: folders count too.
inline constexpr int16_t kAttributoCartella = 16;

// Shows the box of a file error (by the classic run-time error number:
// 52, 54, 55, 57, 61, 62, 64, 68, 71, 75, 76) under "Errori su  " + path and
// returns the decision: 0 the operator chose Retry, 2 he gave up, 3 the error
// is not one of these (no box shown).
int ErroreArchivio(int16_t numeroErrore, const QString& percorso);

// Opens path under file number `numero` (1 to 511) in mode 1 output (created
// or emptied), 2 input, 3 append, 4 random (record length kept), 5 binary.
// A name that is empty or holds one of ; < = > ? [ ] * is refused with a box.
// With `chiedi` not 0 it asks before replacing a file in mode 1 and before
// creating a missing one. An open error shows the ErroreArchivio box and
// retries while the operator chooses Retry. Returns numero, or 0.
int16_t ApriArchivio(const QString& percorso, int16_t numero, int16_t modo, int16_t lunghezzaRecord,
                     int16_t chiedi);

// The file open under a number (nullptr when none), closing it, the first
// free number, and the record length given when it was opened.
QFile* ArchivioAperto(int16_t numero);
void ChiudiArchivio(int16_t numero);
int16_t ArchivioLibero();
int16_t LunghezzaRecordArchivio(int16_t numero);

// True when a file (or, with kAttributoCartella in the mask, a folder) is
// at exactly that path: "*" and "?" are ordinary characters here. A path
// enclosed in quotation marks loses them, in the caller's variable too
// (from the first mark found at the second character or later, the first
// character is dropped whatever it is). A blank path gives false.
bool EsisteArchivio(QString& percorso, int16_t attributi);
// The same for a path the caller does not keep.
bool EsisteArchivio(const QString& percorso, int16_t attributi = 0);

// The folder that stands for the Windows folder, ending with "/".
QString CartellaWindows();

// The first three characters of the file name (the text after the last "/"
// or "\"; the whole path when it holds neither).
QString PrefissoNomeFile(const QString& percorso);

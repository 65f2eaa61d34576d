#pragma once
// File-level helpers: the Italian file-error messages, opening a file under
// a number chosen by the caller, the existence test, the Windows folder and
// the three-letter name prefix. Nothing here shows a box: the messages and
// questions are returned, and forms/dialogs/avvisi_comuni.h shows and asks
// them (ErroreArchivio, EsisteArchivio, ApriArchivio).
#include "common/avviso.h"

#include <QString>
#include <cstdint>

class QFile;

// Attribute mask of the existence test: folders count too.
inline constexpr int16_t kAttributoCartella = 16;

// The box of a file error (by the classic run-time error number: 52, 54,
// 55, 57, 61, 62, 64, 68, 71, 75, 76) under "Errori su  " + path: its text,
// with Retry and Cancel for the errors that may pass (55, 57, 61, 71, 76),
// else OK alone, and the exclamation icon. Empty for any other number.
Avviso AvvisoErroreArchivio(int16_t numeroErrore, const QString& percorso);

// Whether a name may be opened: not empty and without ; < = > ? [ ] *.
bool NomeArchivioValido(const QString& percorso);

// One attempt at opening path under file number `numero` (1 to 511) in mode
// 1 output (created or emptied), 2 input, 3 append, 4 random (record length
// kept), 5 binary. Returns 0, or the classic error number of the failure
// (52 a number out of range, 54 no such mode, 55 a number in use, and the
// numbers of AvvisoErroreArchivio for what the system refused; 53 a missing
// file to read, which has no box).
int16_t ApriArchivioNumerato(const QString& percorso, int16_t numero, int16_t modo, int16_t lunghezzaRecord);

// The file open under a number (nullptr when none), closing it, the first
// free number, and the record length given when it was opened.
QFile* ArchivioAperto(int16_t numero);
void ChiudiArchivio(int16_t numero);
int16_t ArchivioLibero();
int16_t LunghezzaRecordArchivio(int16_t numero);

// A path enclosed in quotation marks without them (from the first mark
// found at the second character or later, the first character is dropped
// whatever it is); any other path as it is.
QString SenzaVirgolette(const QString& percorso);

// One look-up: true when a file (or, with kAttributoCartella in the mask,
// a folder) is at exactly that path: "*" and "?" are ordinary characters
// here. A blank path gives false. Nothing there, or nothing this user may
// see, is simply false; a look-up that fails otherwise is false too, with
// the classic error number in `errore` (0 else), for the caller to tell and
// retry.
bool CercaArchivio(const QString& percorso, int16_t attributi, int16_t& errore);

// The folder that stands for the Windows folder, ending with "/".
QString CartellaWindows();

// The first three characters of the file name (the text after the last "/"
// or "\"; the whole path when it holds neither).
QString PrefissoNomeFile(const QString& percorso);

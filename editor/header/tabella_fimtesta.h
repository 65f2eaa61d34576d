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

struct TipoRecTestata;
struct TipoRecPiede;

const vk::fields::FieldTable& TabellaFimTesta();
// The records the table works on: a header and its footer; with no
// arguments, those of the open model.
vk::fields::Records RecordFimTesta(TipoRecTestata& testata, TipoRecPiede& piede);
vk::fields::Records RecordFimTesta();

// The grid the header form is drawn on, like the single administrative
// document: rows of fixed height from the top, fields as wide as their
// characters in the fixed-pitch font. The form places its box captions on
// the same grid.
namespace disegno_testata {
inline constexpr int kRiga = 300;           // twips of one row
inline constexpr int kCarattere = 135;      // twips of one "Courier New" 11.25 character
inline constexpr int kBordo = 120;          // the box's own margin
inline constexpr int kColonnaA = 120;       // boxes 2, 8, 14, 18, 21, 25-27, 29
inline constexpr int kColonnaB = 6600;      // box A, 1, 3-7, 9-11, 13, 15-17, 19, 30, the freight strip
inline constexpr int kColonnaC = 12100;     // boxes 12, 20, 22-24, 28, 48, 49
inline constexpr int kColonnaD = 17300;     // commands and the P.S. frame
inline constexpr int kLarghezzaForm = 19800;
inline constexpr int kAltezzaForm = 9300;
inline int top(int riga) { return 60 + riga * kRiga; }
inline int larghezza(int caratteri) { return caratteri * kCarattere + kBordo; }
}  // namespace disegno_testata

#pragma once
// The fields of the article form FimCorpo, fields 0 to 94: box, the member
// of RecArticolo (or, marked as the second record, of RecTributi) each shows
// and saves, limit, key class, look-up, alignment. The article editor and
// the field selection of the articles both read their fields from here.
//
// Left to the article form itself: the compressed description lines (5 to
// 17, "~" in the record) and the "CF=" line of box 44, the "AC=" form of the
// MS code (30), the forced-base mark that follows the tax code (45 + 5r),
// the blank amount of a value row without currency, and the box-40 texts
// (27, 28), which only its pop-up changes.
#include "common/field_table.h"
#include "data/righe_descrizione.h"

#include <optional>

// The rate of a tax row as its field shows it: the plain number followed by
// the calculation mark; and back: a text ending in a digit is all rate with
// a blank mark, otherwise its last character is the mark. A blank rate shows
// nothing before its mark, and a field without a number before its mark
// stores a blank rate, never 0.
QString TestoAliquota(const std::optional<double>& aliquota, const QString& calcolo);
void LeggiAliquota(const QString& testo, std::optional<double>& aliquota, QString& calcolo);

struct TipoRecArticolo;
struct TipoRecTributi;
namespace stato {
struct Modello;
}

const vk::fields::FieldTable& TabellaFimCorpo();
// The records the table works on: an article, its tax lines, and the model
// whose box-40 texts the article shows; with no arguments, those of the open model.
vk::fields::Records RecordFimCorpo(TipoRecArticolo& articolo, TipoRecTributi& tributi, stato::Modello& modello);
vk::fields::Records RecordFimCorpo();

// The grid the article form is drawn on, like boxes 31 to 47 of the single
// administrative document: rows of fixed height from the top, each box's
// caption on the row above its fields. Column A holds boxes 32, 33, 31 and
// 44; column B boxes 34 to 41; column C the value build-up with boxes 42,
// 45, 46 and 48; column D the commands; box 47 runs under A, its totals
// beside it. The form places its captions on the same grid.
namespace disegno_corpo {
inline constexpr int kRiga = 330;            // twips of one row
inline constexpr int kCarattere = 135;       // one "Courier New" 11.25 character
inline constexpr int kCarattereCompresso = 90;  // one character of a compressed line (7.5 pt)
inline constexpr int kBordo = 120;           // the box's own margin
inline constexpr int kColonnaA = 360;        // right of the compression markers
inline constexpr int kColonnaB = 8040;
inline constexpr int kColonnaC = 12420;
inline constexpr int kColonnaD = 17640;
inline constexpr int kRigaTributi = 18;      // the first of the ten tax lines of box 47, one under the other
// Where each tax line begins: its forced-base box, then code, base, rate,
// amount and payment mode at these offsets.
inline constexpr int kSinistraTributi = 120;
inline constexpr int kTributoCodice = 300, kTributoBase = 885, kTributoAliquota = 2820, kTributoImporto = 4620,
                     kTributoPagamento = 6555;
inline constexpr int kLarghezzaForm = 19740;
inline constexpr int kAltezzaForm = 10200;
inline int top(int riga) { return 60 + riga * kRiga; }
inline int larghezza(int caratteri) { return caratteri * kCarattere + kBordo; }
// A description line is as wide as its longer form, normal or compressed.
int larghezzaRiga(int campo);
}  // namespace disegno_corpo

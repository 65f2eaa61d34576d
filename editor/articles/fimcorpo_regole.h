#pragma once
// Rules of the article form FimCorpo that depend on nothing but their
// inputs: the upkeep of the model's article field-selection mask while the
// operator moves through the fields, and the split of a preference's wording
// over the header's box-2 lines.
//
// The mask holds one character per field, field n at position n (1-based),
// so that the field selection of the articles shows the fields the operator
// has actually used. A blank mask is the model's choice of no selection:
// it is never marked.
#include <QString>
#include <array>
#include <optional>

// The mask with `segni` written from field `campo` on; a blank mask, or a
// position beyond the mask, is left as it is.
QString SegnaMascheraCorpo(const QString& maschera, int campo, const QString& segni);

// When field n gets the focus: a currency of the value rows (31, 33 .. 43)
// marks itself and its amount "TT"; the code of a tax row at or beyond the
// rows the model already uses (`righeAttive`) marks its whole row "TTTTT".
QString MascheraAlFuoco(const QString& maschera, int campo, int righeAttive);

// When the code of such a tax row is left blank, its row goes back to ".....".
QString MascheraCodiceVuoto(const QString& maschera, int campo, int righeAttive);

// After a tariff code is checked: a tariff with no supplementary unit
// ("00", blank or anything sorting before it) clears box 41's position,
// otherwise box 41 is marked "T".
QString MascheraUnitaSupplementari(const QString& maschera, const QString& unitaSupplementare);
// True when the tariff's supplementary unit means none.
bool SenzaUnitaSupplementare(const QString& unitaSupplementare);

// The wording of a preference over lines 3 to 5 of box 2: characters 1-35,
// 36-70 and 71 on, each trimmed; a blank part gives nothing, and the line it
// would replace stays as it is.
std::array<std::optional<QString>, 3> DicituraRiquadro2(const QString& dicitura);

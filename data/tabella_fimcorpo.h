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

// Characters of a description line of box 31 or 44 in the normal and in the
// compressed form, by field (5 to 17).
int LimiteRigaNormale(int campo);
int LimiteRigaCompressa(int campo);

// The rate of a tax row as its field shows it: the plain number followed by
// the calculation mark; and back: a text ending in a digit is all rate with
// a blank mark, otherwise its last character is the mark.
QString TestoAliquota(double aliquota, const QString& calcolo);
void LeggiAliquota(const QString& testo, double& aliquota, QString& calcolo);

const vk::fields::FieldTable& TabellaFimCorpo();

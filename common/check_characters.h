#pragma once
// Check characters of the Italian VAT number (partita IVA), of the Italian
// fiscal code (codice fiscale) and of the box-7 registration number.
#include <QString>

// 11 characters: ControllaPartitaIva; 16: ControllaCodiceFiscale; any other
// length of the trimmed text: "!".
QString ControllaPivaCf(const QString& valore);

// "" when the VAT number is valid; the expected check digit when only the
// check digit is wrong; "!" when the text is not eleven digits.
QString ControllaPartitaIva(const QString& valore);

// "" when the fiscal code is valid; the expected check letter when only the
// check letter is wrong; "!" when the shape is wrong (length, a digit where
// a letter goes or the reverse, a character outside A-Z and 0-9 in the
// first fifteen). The check is case-sensitive: lower-case letters in the
// first fifteen are malformed, a lower-case sixteenth never matches.
QString ControllaCodiceFiscale(const QString& valore);

// The box-7 check character: pads NumeroCin with zeros to eight digits
// (ZeriSinistra) and leaves the character in CinCalcolato. Its tables, in
// common/stato.h, are text data: PesiCin1 and PesiCin2 three blocks of ten
// one-digit weights (one block per position within a group of three
// digits, indexed by 10 minus the digit), CaratteriCin three blocks of
// eight result characters. Nothing fills them yet, so the character is
// empty and the box-7 text ends with "/".
void CalcolaCin();
// The character itself, for a number of eight digits and the three tables;
// empty when the tables do not reach it.
QString CarattereCin(const QString& numero, const QString& pesi1, const QString& pesi2, const QString& caratteri);

#pragma once
// Freight-container numbers (ISO 6346): owner code of four capital letters,
// six serial digits, one check digit; and the two keys of the container
// fields: Ctrl+S looks the owner code up in SIGLECNT, Ctrl+K checks the
// number and offers to correct a wrong check digit.
// Used by the container fields of the article's documents-and-containers pop-up.
#include <QString>
#include <cstdint>

// 0 correct; 1 the owner code is not four capital letters; 2 the serial
// part is not a number; 3 the last character is not a digit; 4 not eleven
// characters once trimmed; 10 + d a wrong check digit, d the right one.
uint8_t VerificaSiglaContainer(const QString& sigla);

// The message of a code of VerificaSiglaContainer other than 0: "CIN
// CONTAINER ERRATO (d)" for a wrong check digit d.
QString TestoEsitoContainer(uint8_t esito);

// The new text of the field for Ctrl+S or Ctrl+K (shift: 1 Shift, 2 Ctrl,
// 4 Alt), or the empty text when the field stays as it is.
QString GestisciTastiContainer(const QString& sigla, int16_t keyCode, int16_t shift);

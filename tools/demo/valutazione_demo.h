#pragma once
// The demo company's declarations valued, liquidated and squared by the
// program's own code, so that their values, tax lines and totals agree with
// what the editors and the print compute from the same rows.
#include <QString>

// Every import declaration of the file `dogana` (its reference data in the
// file `tabdog`), both opened on the default workspace, where the editors'
// code reads, and closed again (no other company may be open there):
// each article's amounts take their currency's customs rate at the
// declaration's date in use and are liquidated as F9 does (box 42, 45, 46,
// the tax lines with their bases, rates, amounts and totals); then the
// model's totals and box 47's are worked out as the header's CONFERMA does
// and stored, with the declared totals equal to them. The shared state the
// editors use is borrowed for the time and put back. False, with the
// reason, when a declaration cannot be valued so.
bool ValutaDichiarazioniDemo(const QString& dogana, const QString& tabdog, QString* errore);

#pragma once
// The 16 custom colours of the colour dialog, kept in table Colori of
// "AbbPrtIM.mdb" (through the shared recordset RsColori, which its caller
// opens and closes).
#include "common/errore_dati.h"

#include <array>
#include <cstdint>

// The custom colours as the classic dialog kept them: 16 colours of four
// bytes each (red, green, blue, 0).
using BloccoColori = std::array<uint8_t, 64>;

// The stored block; black where a row is missing or unreadable, all black
// when the table is not open.
BloccoColori LeggiColoriPersonalizzati();

// Writes the 64 bytes one row each, without a transaction, as the custom
// colours have always been kept. The first refused write ends the save and
// is returned as the standard record error; the rows already written stay.
ErroreDati ScriviColoriPersonalizzati(const BloccoColori& blocco);

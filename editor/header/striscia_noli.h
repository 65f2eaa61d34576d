#pragma once
// The freight strip of the header form: airports (fields 77, 78), the
// percentage of the first column (79), the total freight with its currency
// (80, 81) and the extra-EU, national and EU columns (82/83, 84/85, 86/87),
// which the delivery term's freight pattern shows or hides.
#include "editor/header/campi_testata.h"

#include <QString>
#include <array>
#include <functional>

// Column 0 extra-EU, 1 national, 2 EU: their currency and amount fields.
inline constexpr std::array<int, 3> kCampoMonetaNolo{82, 84, 86};
inline constexpr std::array<int, 3> kCampoImportoNolo{83, 85, 87};
// The three slots' left edges of the form design, in twips; an amount box
// stands 500 twips to the right of its slot.
inline constexpr std::array<int, 3> kSlotNolo{5070, 7305, 9540};
inline constexpr int kScostamentoImportoNolo = 500;

struct DisposizioneNoli {
    bool striscia = false;                 // airports, percentage and total shown
    std::array<bool, 3> colonne{};         // which columns are shown
    std::array<int, 3> slot{-1, -1, -1};   // the slot of each shown column (-1 hidden)
};

// The columns that a freight pattern names ("E" extra-EU, "N" national, "C"
// EU, in any order and case) and where they stand: always in the order
// extra-EU, national, EU, from slot 0.
DisposizioneNoli DisposizioneColonneNolo(const QString& schema);

// Shows and hides fields 77 to 87 after the pattern, then shares the total
// (RipartisciNoli). The screen places captions and boxes from the result.
DisposizioneNoli MostraColonneNolo(CampiTestata& campi, const QString& schema);

// The percentage of field 79 as the split uses it: a whole number from 1 to
// 100, or 0 when there is none to apply (blank, 0, not a number, or outside
// 0 to 100).
int PercentualeNolo(const QString& testo);

// Clears the hidden columns (blank currency, amount "0"); then, with a
// percentage, gives the first shown column that share of the total and the
// second the rest (with all three shown: extra-EU and national, EU cleared),
// or the only shown column the whole total, each with the total's currency.
void RipartisciNoli(CampiTestata& campi);

// An amount in whole cents, after the system's rounding.
long long Centesimi(double importo);

// The common start of every header command: a total of 0 becomes the sum of
// the three parts; for ARTICOLI, PIEDE and CONFERMA (comando 0 to 2) a total
// that differs from that sum, compared in cents, asks "Squadratura sul Nolo
// totale: Lo reimposto" through `chiedi` (text, flags, title; answers as a
// message box). Returns false when the command must not go on.
bool ControllaNoloTotale(CampiTestata& campi, int comando,
                         const std::function<int(const QString&, int, const QString&)>& chiedi);

// Leaving field 77 or 78: the stored percentage of the airport pair into
// field 79 and a new split; nothing when the pair has none. A pair that
// cannot be read is asked about with Retry and Cancel; after Cancel, nothing.
void LeggiPercentualeNolo(CampiTestata& campi);

// Leaving field 79: a percentage from 1 to 100 is stored for the airport
// pair (a failed write is shown to the operator), then the split.
void SalvaPercentualeNolo(CampiTestata& campi);

#pragma once
// The layout shared by the two pop-ups that set the model's declared totals
// above its computed ones (the declared totals and the squaring errors): the
// seven columns, the heading and the two row captions.
#include <QString>
#include <array>
#include <cstdint>

namespace vk::ui {
class Label;
}  // namespace vk::ui

struct ColonnaTotale {
    int left, width, maxLength;
};
// Column 1 to 7 (articles, packages, gross and net mass, supplementary
// units, invoice, freight); index 0 is not used.
inline constexpr std::array<ColonnaTotale, 8> kColonneTotali = {{
    {0, 0, 0}, {765, 375, 7}, {1125, 1095, 7}, {2205, 1815, 11}, {4005, 1815, 11},
    {5805, 1815, 12}, {7605, 1815, 12}, {9405, 1815, 12},
}};

// The heading over the columns and the captions "Generali" and "Calcolati"
// before the two rows, on the pop-up's background.
void DisponiTitoliTotali(vk::ui::Label& intestazione, const std::array<vk::ui::Label*, 2>& righe, int sfondo);

// A declared total as the header keeps it, from the text of its box: a
// number, 0 for a box left empty or holding what is no number. The counts
// (articles, packages) are whole, rounded by the one rounding rule; one
// beyond the 32-bit range is 0.
double TotaleDichiarato(const QString& testo);
int32_t TotaleDichiaratoIntero(const QString& testo);

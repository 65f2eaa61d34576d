#pragma once
// Where forms open: centred on the screen, just below the main window's title
// and menu (kept clear of a taskbar at the bottom or the right), or where the
// user last left them, as stored per form name in table LayOut of the
// company's model database. Positions and sizes are twips throughout.
#include "common/stato.h"

#include <cstdint>

namespace vk::ui {
class Form;
}

// Measures the panel that keeps the work area short of the screen (none: all
// zero, side 2).
void LeggiPosizioneTaskbar();

void CentraForm(vk::ui::Form& form);

// Just below the title and menu of `riferimento` (the main window when none
// is given), lowered by `scostamento`; lifted or moved left when a taskbar at
// the bottom or the right would cover it. Never reports anything.
void PosizionaForm(vk::ui::Form& form, vk::ui::Form* riferimento, const int32_t& scostamento);

// Puts the form back where SalvaLayout left it. The minimum sizes are raised
// in place to at least 5000 x 4000. Mode < 0 ignores a stored maximised
// state, mode > 0 maximises a form that has no usable row.
void RipristinaLayout(vk::ui::Form& form, int16_t& larghezzaMinima, int16_t& altezzaMinima, double modo = 0);

// Stores the form's window state and, in the normal state, its place and size.
void SalvaLayout(vk::ui::Form& form);
// The resize of the list forms that keep their layout (the client search, the
// tariff search): back to the normal state from maximised or minimised, the
// form returns to its stored place and size; in the normal state it is kept
// at least at the minimum size (a form of fixed width, the client tariff
// codes, is put back to exactly that width). True when the caller lays out
// its controls for the new size (not while minimised, nor on the way back to
// normal).
bool RidimensionaFormLista(vk::ui::Form& form, int16_t larghezzaMinima, int16_t altezzaMinima, bool larghezzaFissa = false);

// The outer size of this form around an inside of `larghezza` x `altezza`:
// the least size of a list form keeps the design's inside, its title bar and
// borders come on top.
int16_t LarghezzaEsterna(const vk::ui::Form& form, int larghezza);
int16_t AltezzaEsterna(const vk::ui::Form& form, int altezza);

// Called by many forms at fixed points; they have nothing to do.
void PreparaForm(vk::ui::Form& form);
void NessunaAzione();

#pragma once
// Where forms open: centred on the screen, just below the main window's title
// and menu (kept clear of a taskbar at the bottom or the right), or where the
// user last left them, as stored per form name in table LayOut of the
// company's model database. Positions and sizes are twips throughout.
#include <QRect>
#include <cstdint>
#include <functional>

namespace vk::ui {
class Form;
}

// The main window; it sets itself here when it loads. With none, forms are
// placed against the screen's work area.
inline vk::ui::Form* Startup = nullptr;

// The screen as placement sees it: its size and the part of it that panels
// and docks leave free, all in twips.
struct MisureSchermo {
    int larghezza = 0;
    int altezza = 0;
    QRect areaLavoro;
};
// Reads the window layer's screen; tests put a screen of their own here.
inline std::function<MisureSchermo()> LeggiSchermo;

// The taskbar as last measured: top and left in pixels, height and width in
// twips, side 0 bottom, 1 right, 2 top, 3 left. Read only by PosizionaForm.
struct PosizioneTaskbar {
    int32_t top = 0;
    int32_t left = 0;
    int32_t altezza = 0;
    int32_t larghezza = 0;
    uint8_t lato = 0;
};
inline PosizioneTaskbar Taskbar;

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

// Called by many forms at fixed points; they have nothing to do.
void PreparaForm(vk::ui::Form& form);
void NessunaAzione();

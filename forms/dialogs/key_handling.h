#pragma once
// The keyboard conventions every form shares: the application-wide keys
// (F2 leaves, Ctrl+F8 shows the form's name, Ctrl+Alt+F9 or Ctrl+Shift+F9
// forces the exit, Ctrl+Shift+S starts the companion module) and the
// per-field key filters.
#include <QString>
#include <functional>

namespace vk::ui {
class Form;
class TextBox;
}  // namespace vk::ui

// The common key-down handler, called first by a form's key-down: the code to
// go on with, 0 when the key was consumed (F2, Ctrl+Shift+S).
int TastiForm(int keyCode, int shift, vk::ui::Form& form);

// On entry to a field: selects its text and remembers it for Ctrl+R.
void SelezionaTesto(vk::ui::TextBox& box);

// Key-press filters: each returns the code it leaves (0 when refused).
int SoloCifre(int& keyAscii);
int SoloDecimali(int& keyAscii);
int SoloPercentuale(int& keyAscii);
int SoloData(int& keyAscii);
int Maiuscolo(int& keyAscii);

// Enter moves on as Tab does, once the current event is over.
void InvioComeTab(int keyCode, vk::ui::Form& form);
// A box about to be filled by this character moves on to the next field.
void AvanzaSePieno(vk::ui::TextBox& box, int keyAscii);
// Clears a box to one blank (two in a box of two characters).
void PulisciCampo(vk::ui::TextBox& box);

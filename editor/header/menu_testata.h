#pragma once
// The header editor's menu of reference data: every maintenance form of the
// company and customs tables, the generic look-up on the coded tables, the
// printer association and the sibling modules of the suite, reached without
// leaving the declaration. Nothing an opened screen does is read back into
// the header: the model being edited is not touched.
#include <QString>

namespace vk::ui {
class Control;
class Form;
}

// Adds the menu "BASE" with its three sub-menus (Archivi, Tabelle, Stampanti)
// and their 32 entries to the form. The menu is only ever popped up: it
// stays out of the form's menu bar.
void AggiungiMenuRiferimenti(vk::ui::Form& testata);

// Pops the menu up under the button that opens it, its right edge on the
// button's right edge and its top on the button's bottom; the entry chosen
// has run when this returns.
void MostraMenuRiferimenti(vk::ui::Form& testata, const vk::ui::Control& pulsante);

// The generic look-up on one coded table, as the menu opens it: call mode
// 71, an empty search; the code picked is not used.
void ApriTabellaGenerica(const QString& tabella);


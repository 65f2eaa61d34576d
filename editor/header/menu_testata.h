#pragma once
// The header editor's menu of reference data: every maintenance form of the
// company and customs tables, the generic look-up on the coded tables, the
// printer association and the sibling modules of the suite, reached without
// leaving the declaration. Nothing an opened screen does is read back into
// the header: the model being edited is not touched.
#include <QString>

namespace vk::ui {
class Form;
}

// Adds the menu "BASE" with its three sub-menus (Archivi, Tabelle, Stampanti)
// and their 32 entries to the form. The window layer has no pop-up menus, so
// the menu stands in the form's menu bar.
void AggiungiMenuRiferimenti(vk::ui::Form& testata);

// The generic look-up on one coded table, as the menu opens it: call mode
// 71, an empty search; the code picked is not used.
void ApriTabellaGenerica(const QString& tabella);

// The message of an entry whose screen is not built yet.
QString TestoNonDisponibile(const QString& schermo);

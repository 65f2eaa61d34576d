#include "app/schermi_esterni.h"

#include "editor/header/fimtesta.h"
#include "platform/core/message_box.h"

bool MostraEditorTestata(const QString& titolo) { return ApriEditorTestata(titolo); }

// The same for the declaration search.
bool MostraRicercaDichiarazioni() {
    vk::MsgBox(QStringLiteral("RICERCA DICHIARAZIONI NON ANCORA DISPONIBILE"), vk::vbOKOnly);
    return false;
}

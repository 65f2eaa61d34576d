#include "app/schermi_esterni.h"

#include "platform/core/message_box.h"

// Until the header editor exists the operator is told so, and nothing of
// the catalogue changes.
bool MostraEditorTestata(const QString&) {
    vk::MsgBox(QStringLiteral("EDITOR DELLA TESTATA NON ANCORA DISPONIBILE"), vk::vbOKOnly);
    return false;
}

// The same for the declaration search.
bool MostraRicercaDichiarazioni() {
    vk::MsgBox(QStringLiteral("RICERCA DICHIARAZIONI NON ANCORA DISPONIBILE"), vk::vbOKOnly);
    return false;
}

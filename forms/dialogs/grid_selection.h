#pragma once
// Highlighting a whole grid row. Header-only: the screens that use it link
// the window layer, the common helpers do not need to.
#include "platform/ui/controls.h"

// Makes column 0 current and stretches the selection to the last column of
// the current row, so that the whole row shows selected. The current column
// goes first: moving it collapses the selection onto the new cell.
inline void SelezionaRigaGriglia(vk::ui::Grid& griglia) {
    griglia.setCol(0);
    griglia.setColSel(griglia.cols() - 1);
    griglia.setRowSel(griglia.row());
}

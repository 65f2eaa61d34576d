#pragma once
// The borders of a box of the declaration form drawn round its fields: a
// disabled box behind them, a margin wider on every side, that takes no
// focus and holds nothing.
#include "platform/ui/controls.h"

#include <algorithm>
#include <limits>
#include <vector>

inline void Incornicia(vk::ui::TextBox& cornice, const std::vector<const vk::ui::Control*>& campi, int margine = 45) {
    if (campi.empty()) return;
    int sinistra = std::numeric_limits<int>::max(), alto = sinistra, destra = std::numeric_limits<int>::min(), basso = destra;
    for (const vk::ui::Control* c : campi) {
        sinistra = std::min(sinistra, c->left());
        alto = std::min(alto, c->top());
        destra = std::max(destra, c->left() + c->width());
        basso = std::max(basso, c->top() + c->height());
    }
    cornice.setEnabled(false);
    cornice.setTabStop(false);
    cornice.setText(QString());
    cornice.setBackColor(campi.front()->backColor());
    cornice.move(sinistra - margine, alto - margine, destra - sinistra + 2 * margine, basso - alto + 2 * margine);
    cornice.sendToBack();
}

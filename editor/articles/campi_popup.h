#pragma once
// The form engine's options shared by the article pop-ups (packages, invoice
// value, previous entry): the pop-up selects and colours the field it enters
// itself (those colours wait while a message or a look-up holds the focus), a
// field filled up moves on, the moves of the keys wait until the key has been
// handled, and Enter on the last field goes on to the buttons.
#include "forms/engine/form_engine.h"

#include <QString>

inline vk::fields::FormEngine::Options OpzioniCampiPopup(QString nomeArray, int sfondoCampi) {
    vk::fields::FormEngine::Options o;
    o.arrayName = std::move(nomeArray);
    o.fieldColour = sfondoCampi;
    o.selectOnEntry = false;
    o.advanceWhenFull = true;
    o.deferMoves = true;
    o.enterLeavesLast = true;
    return o;
}

#pragma once
// A message for the operator that a headless helper returns instead of
// showing it: its text, its box (buttons, icon and default button as one
// flags word) and its title. The layer that called shows it
// (forms/dialogs/avvisi_comuni.h), and asks the question when it is one.
#include "platform/core/message_box.h"

#include <QString>

struct Avviso {
    QString testo;  // empty: nothing to tell
    int stile = vk::vbOKOnly;
    QString titolo;

    explicit operator bool() const { return !testo.isEmpty(); }
};

#pragma once
// The box for a table, a query or an archive that will not open: the text
// under the title, Retry (the default) and Cancel. The screens open their
// tables again through it, as often as the operator asks; the data layer
// returns the failure instead, for them to ask.
#include "platform/core/message_box.h"

#include <QString>
#include <functional>

namespace vk::db {
class DbError;
}

// Shows the box with the given icon, keeps the answer in RispostaMsg and
// returns true for Retry.
bool RiprovaApertura(const QString& titolo, const QString& testo, int icona = vk::vbExclamation);

// The same for an engine error, shown as "<number>: <text>"; the title also
// goes to TestoMessaggio.
bool RiprovaApertura(const QString& titolo, const vk::db::DbError& errore);

// Runs `passo` again each time it throws an engine error and `chiedi` (the
// box above, about that error) answers Retry: true once it ran through,
// false after Cancel. What `passo` holds open (a transaction) is let go,
// by it or by `chiedi`, before the box shows, so that nothing waits on the
// file while the operator reads.
bool RipetiSeRiprova(const std::function<void()>& passo, const std::function<bool(const vk::db::DbError&)>& chiedi);

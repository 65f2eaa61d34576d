/*
 * Plays scripted answers back first in, first out: expect() queues them, show() uses up one per
 * box, and problems() adds those still queued to the recorded failures.
 */
#include "platform/core/scripted_message_boxes.h"

namespace vk {

ScriptedMessageBoxes& ScriptedMessageBoxes::expect(const QString& textContains, int answer,
                                                   const QString& title) {
    pending_.push_back({textContains, answer, title});
    return *this;
}

int ScriptedMessageBoxes::show(const MessageBoxRequest& request) {
    shown_.push_back(request);
    const QString seen = QStringLiteral("[%1] %2").arg(request.title, request.text);
    if (pending_.empty()) {
        failures_ << QStringLiteral("unexpected message box: %1").arg(seen);
        // A Yes/No box has no cancel answer (0), so it gets its default: vbYes when the flags name
        // no other button.
        return request.cancelAnswer() ? request.cancelAnswer() : request.defaultAnswer();
    }
    Expected e = pending_.front();
    // Taken off before the comparison: a mismatched box still uses up this entry and gets its
    // answer.
    pending_.pop_front();
    if (!request.text.contains(e.textContains) || (!e.title.isEmpty() && request.title != e.title)) {
        failures_ << QStringLiteral("expected a box with \"%1\"%2, got %3")
                         .arg(e.textContains,
                              e.title.isEmpty() ? QString() : QStringLiteral(" titled \"%1\"").arg(e.title),
                              seen);
    }
    return e.answer;
}

QStringList ScriptedMessageBoxes::problems() const {
    // A copy, so repeated calls don't pile up the still-pending entries in failures_.
    QStringList all = failures_;
    for (const Expected& e : pending_)
        all << QStringLiteral("scripted message box never came: \"%1\"").arg(e.textContains);
    return all;
}

void ScriptedMessageBoxes::clear() {
    pending_.clear();
    shown_.clear();
    failures_.clear();
}

}  // namespace vk

#pragma once
// A message-box service that answers from a script, for tests: each expected
// box names a piece of its text (and optionally its title) and the answer to
// give. A box that comes unscripted, or out of order, is recorded as a failure.
#include "platform/core/message_box.h"

#include <QStringList>
#include <deque>
#include <vector>

namespace vk {

class ScriptedMessageBoxes : public MessageBoxService {
public:
    struct Expected {
        QString textContains;
        int answer;
        QString title;  // empty: any title
    };

    ScriptedMessageBoxes& expect(const QString& textContains, int answer = vbOK,
                                 const QString& title = QString());
    int show(const MessageBoxRequest& request) override;

    const std::vector<MessageBoxRequest>& shown() const { return shown_; }
    // Failures so far, plus one for each scripted box that never came.
    QStringList problems() const;
    bool allAnswered() const { return pending_.empty(); }
    void clear();

private:
    std::deque<Expected> pending_;
    std::vector<MessageBoxRequest> shown_;
    QStringList failures_;
};

// Installs a script for the lifetime of the object and puts the previous
// service back afterwards.
class ScopedMessageBoxes : public ScriptedMessageBoxes {
public:
    ScopedMessageBoxes() : previous_(messageBoxService()) { setMessageBoxService(this); }
    ~ScopedMessageBoxes() override { setMessageBoxService(previous_); }
    ScopedMessageBoxes(const ScopedMessageBoxes&) = delete;
    ScopedMessageBoxes& operator=(const ScopedMessageBoxes&) = delete;

private:
    MessageBoxService* previous_;
};

}  // namespace vk

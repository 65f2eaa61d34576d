#pragma once
// The message-box service: every box the system shows goes through here, so
// that the application draws it with Qt and the tests answer it from a script.
#include <QString>

namespace vk {

// Buttons, icons and default buttons combine as in the classic flags word.
enum MsgBoxFlags : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// Answers.
enum MsgBoxAnswer : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

struct MessageBoxRequest {
    QString text;
    QString title;
    int buttons = vbOKOnly;     // flags & 7
    int icon = 0;               // flags & 0x70
    int defaultButton = 0;      // 0, 1 or 2 (index of the default button)

    static MessageBoxRequest fromFlags(const QString& text, int flags, const QString& title);
    // The answer that Esc or closing the box gives, and the answer of the default button.
    int cancelAnswer() const;
    int defaultAnswer() const;
};

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual int show(const MessageBoxRequest& request) = 0;
};

// The service in force; the application installs the Qt one, tests a script.
// Without one, boxes go to standard error and take their default answer,
// except Retry: with nobody to retry, a Retry-or-Cancel box answers Cancel.
void setMessageBoxService(MessageBoxService* service);
MessageBoxService* messageBoxService();

int MsgBox(const QString& text, int flags = vbOKOnly, const QString& title = QString());

}  // namespace vk

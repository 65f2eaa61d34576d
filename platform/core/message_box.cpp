#include "platform/core/message_box.h"

#include <cstdio>
#include <vector>

namespace vk {

namespace {
MessageBoxService* g_service = nullptr;
}

MessageBoxRequest MessageBoxRequest::fromFlags(const QString& text, int flags, const QString& title) {
    MessageBoxRequest r;
    r.text = text;
    r.title = title;
    r.buttons = flags & 7;
    r.icon = flags & 0x70;
    r.defaultButton = (flags >> 8) & 3;
    return r;
}

static std::vector<int> answersOf(int buttons) {
    switch (buttons) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int MessageBoxRequest::defaultAnswer() const {
    const std::vector<int> list = answersOf(buttons);
    return defaultButton < int(list.size()) ? list[defaultButton] : list.front();
}

int MessageBoxRequest::cancelAnswer() const {
    switch (buttons) {
    case vbOKOnly: return vbOK;
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel: return vbCancel;
    default: return 0;  // the box cannot be left without choosing
    }
}

void setMessageBoxService(MessageBoxService* service) { g_service = service; }
MessageBoxService* messageBoxService() { return g_service; }

int MsgBox(const QString& text, int flags, const QString& title) {
    MessageBoxRequest r = MessageBoxRequest::fromFlags(text, flags, title);
    if (g_service) return g_service->show(r);
    std::fprintf(stderr, "%s\n%s\n", qPrintable(title), qPrintable(text));
    // Nobody to answer: a box whose default is Retry would be asked again for
    // as long as its failure lasts, so it takes its other way out, and the
    // caller gives up with the failure.
    if (r.defaultAnswer() == vbRetry) return r.buttons == vbRetryCancel ? int(vbCancel) : int(vbAbort);
    return r.defaultAnswer();
}

}  // namespace vk

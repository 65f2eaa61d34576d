#pragma once
// Real keys on a form drawn by Qt (offscreen): the form shown and made the
// active window, keys and typed characters sent to the widget that holds
// the focus with the posted moves run after each, and any message box
// recorded (a test of moves expects none). Link the test with Qt6::Test.
#include "platform/core/message_box.h"
#include "platform/ui/background.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/qt_backend.h"

#include <QApplication>
#include <QStringList>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vk::test {

// Every box recorded (its title and text) and given its default answer,
// but those that `attesa` answers: the boxes a test expects, not recorded.
class MessaggiRegistrati : public vk::MessageBoxService {
public:
    int show(const vk::MessageBoxRequest& r) override {
        if (attesa)
            if (const std::optional<int> risposta = attesa(r)) return *risposta;
        testi << r.title + QStringLiteral(" | ") + r.text;
        return r.defaultAnswer();
    }
    QStringList testi;
    std::function<std::optional<int>(const vk::MessageBoxRequest&)> attesa;
};

// The works apart given until now are over (they run one at a time, in
// order, so a work of nothing given now has then run): what they read, a
// test may then change. False only when they would never end.
inline bool AttendiLavoriAParte() {
    auto fatto = std::make_shared<std::atomic<bool>>(false);
    vk::ui::inBackground([fatto] { *fatto = true; }, {});
    // However long the machine takes: two minutes only stop a test that
    // would hang.
    QElapsedTimer orologio;
    orologio.start();
    while (!*fatto && orologio.elapsed() < 120000) QTest::qWait(1);
    return *fatto;
}

// The Qt back-end installed for a test, and every service a test may have
// set taken away again at its end.
class ConBackendQt : public ::testing::Test {
protected:
    void SetUp() override { vk::ui::installQtBackend(); }
    void TearDown() override { vk::ui::uninstallQtBackend(); }
};

// A test of real keys: the Qt back-end and the recording of message boxes
// installed, and at the end no box shown but those the test expects.
class ProvaTastiQt : public ::testing::Test {
protected:
    void SetUp() override {
        vk::ui::installQtBackend();
        vk::setMessageBoxService(&messaggi);
    }
    void TearDown() override {
        EXPECT_TRUE(messaggi.testi.isEmpty()) << messaggi.testi.join("\n").toStdString();
        EXPECT_TRUE(AttendiLavoriAParte());
        vk::ui::uninstallQtBackend();
    }
    MessaggiRegistrati messaggi;
};

// Shown with the focus in `primo` (nullptr: where the form puts it) and active.
inline void ApriAttiva(vk::ui::Form& f, vk::ui::Control* primo = nullptr) {
    f.load();
    if (primo) primo->setFocus();
    f.show();
    QWidget* w = vk::ui::windowOf(f);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    QApplication::processEvents();
}

inline void Tasto(vk::ui::Form& f, Qt::Key k) {
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : vk::ui::windowOf(f), k);
    QApplication::processEvents();
    QApplication::processEvents();
}

// Alt with a letter (a button's accelerator) on the widget that holds the focus.
inline void Alt(Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget(), k, Qt::AltModifier);
    QApplication::processEvents();
    QApplication::processEvents();
}

// While it lives, `azione` runs on each form named in `nomi` as soon as it
// is the active window (a modal one runs its own loop, so this polls from a
// timer inside it); `azione` closes it, or it runs again at the next poll.
class AlComparire {
public:
    AlComparire(QStringList nomi, std::function<void(vk::ui::Form&)> azione) {
        auto guarda = std::make_shared<std::function<void()>>();
        *guarda = [nomi = std::move(nomi), azione = std::move(azione), vivo = vivo_, guarda] {
            if (!*vivo) return;
            vk::ui::Form* f = vk::ui::activeForm();
            if (f && nomi.contains(f->name()) && vk::ui::windowOf(*f) && vk::ui::windowOf(*f)->isActiveWindow()) azione(*f);
            if (*vivo) QTimer::singleShot(10, *guarda);
        };
        QTimer::singleShot(0, *guarda);
    }
    ~AlComparire() { *vivo_ = false; }
    AlComparire(const AlComparire&) = delete;
    AlComparire& operator=(const AlComparire&) = delete;

private:
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};

// Character by character, as typed.
inline void Scrivi(const QString& testo) {
    for (const QChar c : testo) {
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QApplication::processEvents();
    }
}

// The text of the box that holds the focus replaced, as typed over a selection of it all.
inline void Riscrivi(vk::ui::TextBox& box, const QString& testo) {
    box.setSelStart(0);
    box.setSelLength(int(box.text().size()));
    Scrivi(testo);
}

inline std::string Fuoco(const vk::ui::Form& f) {
    const vk::ui::Control* c = f.activeControl();
    return c ? c->displayName().toStdString() : std::string();
}

inline std::string Campo(int i) { return "txt(" + std::to_string(i) + ")"; }

}  // namespace vk::test

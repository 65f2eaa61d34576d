// The works apart on the Qt back-end: beneath the window's thread, however
// low the program was started, so that on a processor they share a count or an order made apart does not
// stretch the window's turns, and told, while one runs, whether others
// wait behind it.
#include "platform/ui/background.h"
#include "platform/ui/qt_backend.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace vk::ui;

TEST(WorksApart, RunBeneathTheWindowsThreadAndTellWhetherOthersWait) {
    // The program started at a lower priority than the shell's (as `nice`
    // starts it), before any work apart: theirs goes lower still, never
    // back up above the window's.
    const int avvio = getpriority(PRIO_PROCESS, id_t(gettid()));
    setpriority(PRIO_PROCESS, id_t(gettid()), std::min(19, avvio + 5));
    installQtBackend();
    const int finestra = getpriority(PRIO_PROCESS, id_t(gettid()));
    ASSERT_GT(finestra, 0);
    std::atomic<bool> secondaData{false};
    std::atomic<int> priorita{-100}, fatte{0};
    std::atomic<int> conAltre{-1}, sola{-1};
    inBackground(
        [&] {
            priorita = getpriority(PRIO_PROCESS, id_t(gettid()));
            while (!secondaData) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            conAltre = worksWaiting();
        },
        [&] { ++fatte; });
    inBackground([&] { sola = worksWaiting(); }, [&] { ++fatte; });
    secondaData = true;
    QElapsedTimer orologio;
    orologio.start();
    while (fatte < 2 && orologio.elapsed() < 120000) QTest::qWait(1);
    ASSERT_EQ(fatte, 2);
    EXPECT_EQ(priorita, std::min(19, finestra + 10));
    EXPECT_EQ(conAltre, 1);
    EXPECT_EQ(sola, 0);
    // Where none run apart, nothing waits.
    uninstallQtBackend();
    EXPECT_FALSE(worksWaiting());
}

// The works apart on the Qt back-end: at the window's own priority, however
// low the program was started, so that a work holding a file is never kept
// from the processor by the window's thread; what holds no file runs
// beneath it; and told, while one runs, whether others wait behind it.
#include "platform/core/beneath.h"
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

TEST(WorksApart, RunAtTheWindowsPriorityWorkBeneathItAndTellWhetherOthersWait) {
    // The program started at a lower priority than the shell's (as `nice`
    // starts it), before any work apart.
    const int avvio = getpriority(PRIO_PROCESS, id_t(gettid()));
    setpriority(PRIO_PROCESS, id_t(gettid()), std::min(19, avvio + 5));
    installQtBackend();
    const int finestra = getpriority(PRIO_PROCESS, id_t(gettid()));
    ASSERT_GT(finestra, 0);
    std::atomic<bool> secondaData{false};
    std::atomic<int> priorita{-100}, sotto{-100}, fatte{0};
    std::atomic<int> conAltre{-1}, sola{-1};
    inBackground(
        [&] {
            vk::runBeneath([&] { sotto = getpriority(PRIO_PROCESS, id_t(gettid())); });
            // What ran beneath lowered nothing of the work's own.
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
    EXPECT_EQ(priorita, finestra);
    EXPECT_EQ(sotto, std::min(19, finestra + 10));
    EXPECT_EQ(conAltre, 1);
    EXPECT_EQ(sola, 0);
    // Where none run apart, nothing waits.
    uninstallQtBackend();
    EXPECT_FALSE(worksWaiting());
}

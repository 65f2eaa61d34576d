#include "platform/core/beneath.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace vk {

namespace {

// Ten below, the window gets nine tenths of a processor the two share.
constexpr int kSotto = 10;

}  // namespace

int niceBeneath() {
    errno = 0;
    const int own = getpriority(PRIO_PROCESS, id_t(getpid()));
    return std::min(19, (errno == 0 ? own : 0) + kSotto);
}

void runBeneath(const std::function<void()>& work) {
    std::exception_ptr error;
    std::thread thread([&] {
        // Refused, it runs as it is.
        setpriority(PRIO_PROCESS, id_t(gettid()), niceBeneath());
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    });
    thread.join();
    if (error) std::rethrow_exception(error);
}

}  // namespace vk

#pragma once
// How a test's helper program (a second operator in a process of its own)
// learns that the company it opens is held by the test server: the test puts
// the company's connection string in this environment variable, and the
// helper connects its default workspace before opening the databases.
#include "common/stato.h"
#include "platform/db/workspace.h"

#include <QString>
#include <QtGlobal>

namespace vk::test {

inline constexpr const char* kHelperServerVariable = "VORKAN_TEST_COMPANY_SERVER";

inline void connectHelper() {
    const QString server = qEnvironmentVariable(kHelperServerVariable);
    if (!server.isEmpty()) stato::archivi.WsModelli().connectServer(server);
}

}  // namespace vk::test

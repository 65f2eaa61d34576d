#pragma once
// What a database call threw: its error number or its text, nothing when it
// did not throw.
#include "platform/db/db_error.h"

#include <QString>
#include <functional>

namespace vk::test {

inline int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vk::db::DbError& e) {
        return e.number();
    }
    return 0;
}

inline QString textOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vk::db::DbError& e) {
        return e.description();
    }
    return QString();
}

}  // namespace vk::test

#pragma once
// The scripted operator of a test: whatever went against its script (a box
// or dialog that came unscripted, a scripted one that never came, a modal
// form without a script, a step on a control that is not there) fails the
// running test when the operator goes out of scope, or at check().
// Link the test with vorkan_ui.
#include "platform/ui/scripted_operator.h"

#include <gtest/gtest.h>

namespace vk::ui {

class CheckedOperator : public ScriptedOperator {
public:
    ~CheckedOperator() override { check(); }
    void check() {
        for (const QString& p : takeProblems()) ADD_FAILURE() << p.toStdString();
    }
};

}  // namespace vk::ui

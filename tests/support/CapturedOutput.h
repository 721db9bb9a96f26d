// What an action prints on standard output, for tests of the diagnostic
// lines the system prints. Header-only, like WaitUntil.h.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace testsupport {

inline std::string capturedOutput(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace testsupport

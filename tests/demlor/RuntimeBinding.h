#pragma once
// Binds the real px_runtime.so of the build for the tests of the configurator.
#include "px_rtl_caller.h"

#include <gtest/gtest.h>

#include <string>

inline std::string RuntimePath() {
    return std::string(PX_BIN_DIR) + "/px_runtime.so";
}

inline void BindRuntime() {
    std::string detail;
    ASSERT_TRUE(PxRtlBind(RuntimePath(), &detail)) << detail;
}

// A test suite whose tests share one X server without a window manager, started for the suite;
// every test skips with the reason when the input tools or the server are missing.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/XInput.h"
#include "tests/support/Xvfb.h"

namespace test {

class XServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!HasInputTools(skipReason_)) return;
        server_ = XServer::Start({}, skipReason_);
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        if (!server_) GTEST_SKIP() << skipReason_;
    }

    static inline std::unique_ptr<XServer> server_;
    static inline std::string skipReason_;
};

}  // namespace test

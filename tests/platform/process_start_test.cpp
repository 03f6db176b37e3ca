// SPDX-License-Identifier: MIT
// The process is settled while it is alone, or not at all.
#include "platform/x11/process_start.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <stdexcept>
#include <thread>

namespace dl::platform {
namespace {

// Each test runs in a process of its own, so this one is the first to try.
TEST(SettledProcess, IsRefusedOnceAnotherThreadRunsAndChangesNothing) {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR"); // no bus: a settled process would disable it
    std::promise<void> done;
    std::thread beside([finished = done.get_future()] { finished.wait(); });
    EXPECT_THROW(settle_process_while_alone(), std::logic_error);
    done.set_value();
    beside.join();
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
}

} // namespace
} // namespace dl::platform

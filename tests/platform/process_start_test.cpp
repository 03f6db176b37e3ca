// SPDX-License-Identifier: MIT
// The process is settled while it is alone, or not at all; settled, it gives
// large blocks back when they are freed.
#include "platform/x11/process_start.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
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

// The sanitizers' allocators keep blocks in their own way.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DL_SANITIZER_ALLOCATOR
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DL_SANITIZER_ALLOCATOR
#endif
#endif

// A picture's pixels at 4x freed, the next picture, at 2x, is still memory of
// its own, given back when it is freed in turn, not a piece of a heap that
// stays.
TEST(SettledProcess, GivesLargeBlocksBackWhenFreed) {
#ifdef DL_SANITIZER_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator keeps blocks its own way";
#endif
    settle_process_while_alone();
    for (std::size_t bytes : {std::size_t(2560 * 1920 * 4), std::size_t(1280 * 960 * 4)}) {
        auto* block = static_cast<volatile char*>(std::malloc(bytes));
        block[0] = 1;
        EXPECT_GE(mallinfo2().hblkhd, bytes) << "a block of " << bytes << " bytes lies in a heap";
        std::free(const_cast<char*>(block));
    }
}

} // namespace
} // namespace dl::platform

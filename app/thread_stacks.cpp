// SPDX-License-Identifier: MIT
#include "app/thread_stacks.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

#include <stdexcept>
#include <string>

namespace dl::app {

// Checks the main thread's stack limit and throws when it is too low, then changes process-wide
// glibc settings; a failure to change them is passed over and leaves the defaults in force.
void give_threads_their_stacks() {
    rlimit stack{};
    if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY &&
        stack.rlim_cur < least_main_stack)
        throw std::runtime_error("the stack is limited to " + std::to_string(stack.rlim_cur >> 10) +
                                 " KiB (ulimit -s), and the game needs " +
                                 std::to_string(least_main_stack >> 10) + " KiB");
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return;
    if (pthread_attr_setstacksize(&attributes, thread_stack_size) == 0)
        pthread_setattr_default_np(&attributes);
    // The default keeps its own copy of the attributes, so this object can go.
    pthread_attr_destroy(&attributes);
}

void share_memory_pools() {
    mallopt(M_ARENA_MAX, memory_pools);
}

} // namespace dl::app

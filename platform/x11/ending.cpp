// SPDX-License-Identifier: MIT
#include "platform/x11/ending.h"

#include <sys/eventfd.h>

#include <atomic>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace dl::platform {

namespace {

// From the ask to end until the process goes at the latest.
constexpr long grace_ns = 250'000'000;

std::atomic<bool> signalled{false};
volatile std::sig_atomic_t exit_status = 0;
timer_t grace_timer;
bool have_grace_timer = false;
sigset_t end_signals;

// Written once a signal comes; the event loop polls it.
int end_descriptor = -1;

void tell_event_loop_to_quit() {
    if (end_descriptor >= 0)
        eventfd_write(end_descriptor, 1);
}

// The grace has run out: whatever still runs is abandoned.
extern "C" void go_now(int) {
    _exit(exit_status);
}

// Starts the grace unless it runs already: a second ask to end does not
// push the end back. Without a timer the game ends now.
void start_grace() {
    if (!have_grace_timer)
        _exit(exit_status);
    itimerspec left{};
    timer_gettime(grace_timer, &left);
    if (left.it_value.tv_sec != 0 || left.it_value.tv_nsec != 0)
        return;
    const itimerspec grace{.it_interval = {}, .it_value = {.tv_sec = 0, .tv_nsec = grace_ns}};
    timer_settime(grace_timer, 0, &grace, nullptr);
}

// The one thread that takes SIGTERM and SIGINT. It starts the grace before
// telling the event loop, since telling it may wait on an X server that has
// stopped.
void* wait_for_end_signals(void*) {
    for (;;) {
        int signal = 0;
        if (sigwait(&end_signals, &signal) != 0)
            continue;
        signalled = true;
        start_grace();
        tell_event_loop_to_quit();
    }
}

// Without a thread to spare, a signal ends the game at once.
extern "C" void end_at_once(int) {
    _exit(0);
}

} // namespace

void take_charge_of_ending() {
    end_descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    struct sigaction on_grace_out {};
    on_grace_out.sa_handler = go_now;
    sigaction(SIGALRM, &on_grace_out, nullptr);
    sigevent at_grace_out{};
    at_grace_out.sigev_notify = SIGEV_SIGNAL;
    at_grace_out.sigev_signo = SIGALRM;
    have_grace_timer = timer_create(CLOCK_MONOTONIC, &at_grace_out, &grace_timer) == 0;

    sigemptyset(&end_signals);
    sigaddset(&end_signals, SIGTERM);
    sigaddset(&end_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &end_signals, nullptr);
    pthread_t waiter;
    if (pthread_create(&waiter, nullptr, wait_for_end_signals, nullptr) == 0) {
        pthread_detach(waiter);
        return;
    }
    struct sigaction on_end {};
    on_end.sa_handler = end_at_once;
    sigaction(SIGTERM, &on_end, nullptr);
    sigaction(SIGINT, &on_end, nullptr);
    pthread_sigmask(SIG_UNBLOCK, &end_signals, nullptr);
}

int end_signal_descriptor() {
    return end_descriptor;
}

bool end_signalled() {
    return signalled;
}

void end_within_grace(int status) {
    exit_status = status;
    start_grace();
}

} // namespace dl::platform

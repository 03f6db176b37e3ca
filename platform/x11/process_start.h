// SPDX-License-Identifier: MIT
// What the game settles in its process while it is still the only thread:
// the environment that libraries read as they start, how the allocator keeps
// large blocks, and the handling of the signals that end it. setenv beside a
// thread that reads the environment is a data race, and a fork while other
// threads hold locks (libdbus launching a bus) can leave the child hung; so
// none of it may come once a thread runs.
#pragma once

namespace dl::platform {

// Proof that the process was settled; the platform is opened only with one.
class SettledProcess {
  public:
    SettledProcess(const SettledProcess&) = delete;
    SettledProcess& operator=(const SettledProcess&) = delete;

  private:
    SettledProcess() = default;
    friend SettledProcess settle_process_while_alone();
};

// With no session bus to be had, a library's request for one (SDL asks for
// it as its audio starts) would make libdbus fork and exec dbus-launch to
// start a bus for the X display. That bus would offer the game nothing and
// outlive it, and a fork while the game's threads run can leave the child
// hung on a lock one of them held. So where the player has no bus, the
// environment says there is none; where they have one, nothing changes.
void keep_session_bus_from_being_launched();

// The allocator set to give every large block (a picture, a window's
// pixels) back to the system when it is freed, rather than keep it.
void give_large_blocks_back();

// No session bus launched for the game; the audio drivers quiet; large
// blocks given back when freed; the end signals taken in hand (which
// starts the process's first thread, the one that waits for them). Throws
// std::logic_error when the process already has a second thread. Called
// again later it only gives the proof once more.
SettledProcess settle_process_while_alone();

} // namespace dl::platform

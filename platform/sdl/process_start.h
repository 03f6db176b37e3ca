// What the game settles in its process while it is still the only thread:
// the environment that libraries read as they start, and the handling of the
// signals that end it. setenv beside a thread that reads the environment is
// a data race, and a fork while other threads hold locks (libdbus launching
// a bus) can leave the child hung; so none of it may come once a thread runs.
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

// No session bus launched for the game, nor one waited for that never
// answers; the audio drivers quiet; the end signals taken in hand (which
// starts the process's first thread, the one that waits for them). Throws
// std::logic_error when the process already has a second thread. Called
// again later it only gives the proof once more.
SettledProcess settle_process_while_alone();

} // namespace dl::platform

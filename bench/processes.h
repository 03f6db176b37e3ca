// SPDX-License-Identifier: MIT
// Starting the programs under measurement, reading what they print, and what
// the kernel says about them in /proc.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dl::bench {

class Child {
  public:
    // Starts `argv` with the runner's environment plus `environment`
    // ("NAME=value", replacing a variable of that name). Its standard output
    // comes to read_line; its standard error is appended to `error_log`.
    // `started_ns`, when given, receives the monotonic time taken directly
    // before the process was created.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
          const std::filesystem::path& error_log, std::int64_t* started_ns = nullptr);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // The next line of output without its newline; nothing when the program
    // closes its output or `timeout_ms` passes first.
    std::optional<std::string> read_line(int timeout_ms);
    // Everything it prints until it closes its output.
    std::string read_all(int timeout_ms);
    // Waits for the program to end and returns its exit status (128 + the
    // signal when a signal ended it).
    int wait();
    // SIGTERM, then SIGKILL if it has not ended within `grace_ms`.
    int terminate(int grace_ms = 5000);

  private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffered_;
    bool ended_ = false;
    int status_ = 0;
};

// A "Name:   1234 kB" field of /proc/PID/status, in KiB.
std::optional<std::uint64_t> kib_from_status(std::string_view status, std::string_view name);
std::uint64_t status_kib(pid_t pid, std::string_view name);

// The CPU time the process has used so far, all its threads, user and
// system, in seconds. It comes from the kernel's CPU clock of the process,
// counted in nanoseconds; /proc/PID/stat counts the same in 10 ms ticks, and
// /proc/PID/schedstat is not kept on every kernel.
double cpu_seconds(pid_t pid);

} // namespace dl::bench

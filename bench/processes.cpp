// SPDX-License-Identifier: MIT
#include "bench/processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/clock.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Runs a program as a child process with its standard output on a pipe, and reads memory and CPU
// figures for a process from the kernel. The constructor leaves the process id and the pipe's read
// end in the object; read_line turns the bytes into lines, keeping what is left over in buffered_
// between calls. wait and terminate collect the exit status once and set ended_, after which no
// signal goes to that id. wait does not empty the pipe, so a program that prints a lot must be
// read first. The kernel's figures have to be asked for before the child is collected.
extern char** environ;

namespace dl::bench {

namespace {
std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

[[noreturn]] void fail_with_errno(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}
} // namespace

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             const std::filesystem::path& error_log, std::int64_t* started_ns) {
    std::vector<std::string> variables = environment;
    // An inherited variable is kept only if no wanted one has its name: with "A=1" wanted, an
    // inherited "A=2" is dropped and "AB=3" stays, because whole names are compared.
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view existing = *variable;
        const std::string_view name = existing.substr(0, existing.find('='));
        bool replaced = false;
        for (const std::string& wanted : environment)
            replaced = replaced || wanted.substr(0, wanted.find('=')) == name;
        if (!replaced)
            variables.emplace_back(existing);
    }
    // Pointers are taken only once the strings are all in place, since a growing vector would move
    // them. Both arrays must end in a null pointer.
    std::vector<char*> env_pointers, arg_pointers;
    for (std::string& variable : variables)
        env_pointers.push_back(variable.data());
    env_pointers.push_back(nullptr);
    std::vector<std::string> args = argv;
    for (std::string& arg : args)
        arg_pointers.push_back(arg.data());
    arg_pointers.push_back(nullptr);

    int pipe_ends[2];
    // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 makes as
    // its standard output does not carry the flag.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0)
        fail_with_errno("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (started_ns)
        *started_ns = monotonic_ns();
    const int failed = posix_spawnp(&pid_, args[0].c_str(), &actions, nullptr, arg_pointers.data(),
                                    env_pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its write end, or read would never report the end of the output.
    close(pipe_ends[1]);
    if (failed != 0) {
        close(pipe_ends[0]);
        // posix_spawnp returns its error number instead of setting errno, which the message is
        // built from.
        errno = failed;
        fail_with_errno("cannot start " + argv[0]);
    }
    output_ = pipe_ends[0];
}

Child::~Child() {
    if (!ended_) {
        kill(pid_, SIGKILL);
        wait();
    }
    if (output_ >= 0)
        close(output_);
}

std::optional<std::string> Child::read_line(int timeout_ms) {
    const std::int64_t give_up = monotonic_ns() + std::int64_t(timeout_ms) * 1'000'000;
    for (;;) {
        if (auto end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        // Rounds down, so less than a whole millisecond left counts as timed out. An unfinished
        // line then stays in buffered_ for the next call.
        const std::int64_t left_ms = (give_up - monotonic_ns()) / 1'000'000;
        if (output_ < 0 || left_ms <= 0)
            return std::nullopt;
        pollfd ready{output_, POLLIN, 0};
        if (poll(&ready, 1, int(left_ms)) <= 0)
            continue;
        char chunk[4096];
        const ssize_t got = read(output_, chunk, sizeof chunk);
        if (got <= 0) {
            close(output_);
            output_ = -1;
            if (buffered_.empty())
                return std::nullopt;
            // A last line without a newline gets one, so the next pass returns it like the others.
            buffered_ += '\n';
            continue;
        }
        buffered_.append(chunk, std::size_t(got));
    }
}

std::string Child::read_all(int timeout_ms) {
    std::string all;
    while (auto line = read_line(timeout_ms))
        all += *line + '\n';
    return all;
}

int Child::wait() {
    if (ended_)
        return status_;
    int raw = 0;
    while (waitpid(pid_, &raw, 0) < 0)
        if (errno != EINTR)
            fail_with_errno("waitpid");
    ended_ = true;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return status_;
}

int Child::terminate(int grace_ms) {
    if (ended_)
        return status_;
    kill(pid_, SIGTERM);
    const std::int64_t give_up = monotonic_ns() + std::int64_t(grace_ms) * 1'000'000;
    int raw = 0;
    while (monotonic_ns() < give_up) {
        // Polls every 10 ms so that the grace period can run out; a program ended by SIGTERM (15)
        // gives 143.
        if (waitpid(pid_, &raw, WNOHANG) == pid_) {
            ended_ = true;
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return status_;
        }
        usleep(10'000);
    }
    kill(pid_, SIGKILL);
    return wait();
}

std::optional<std::uint64_t> kib_from_status(std::string_view status, std::string_view name) {
    for (std::size_t at = 0; at < status.size();) {
        std::size_t end = std::min(status.find('\n', at), status.size());
        std::string_view line = status.substr(at, end - at);
        at = end + 1;
        // The colon must follow the name directly, so "VmR" does not match "VmRSS:".
        if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
            line[name.size()] != ':')
            continue;
        line.remove_prefix(name.size() + 1);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        std::uint64_t kib = 0;
        // Parsing stops at the first non-digit: "1234 kB" gives 1234.
        if (std::from_chars(line.data(), line.data() + line.size(), kib).ec != std::errc{})
            return std::nullopt;
        return kib;
    }
    return std::nullopt;
}

double cpu_seconds(pid_t pid) {
    clockid_t clock = 0;
    timespec used{};
    if (const int failed = clock_getcpuclockid(pid, &clock); failed != 0) {
        errno = failed;
        fail_with_errno("no CPU clock for process " + std::to_string(pid));
    }
    if (clock_gettime(clock, &used) != 0)
        fail_with_errno("cannot read the CPU clock of process " + std::to_string(pid));
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

std::uint64_t status_kib(pid_t pid, std::string_view name) {
    const std::string status = read_text("/proc/" + std::to_string(pid) + "/status");
    if (auto kib = kib_from_status(status, name))
        return *kib;
    throw std::runtime_error("no " + std::string(name) + " in /proc/" + std::to_string(pid) +
                             "/status");
}

} // namespace dl::bench

// SPDX-License-Identifier: MIT
#include "platform/speechd/speechd_speech.h"

#include "platform/opened_library.h"

#include <fcntl.h>
#include <libspeechd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

namespace dl::platform {

namespace {

using Clock = std::chrono::steady_clock;

// What the speech calls of libspeechd, typed by its own header: the service's
// address as the library reads it, the connection, and saying and cutting off.
#define DL_SPEECH_FUNCTIONS(F)                                                                     \
    F(spd_get_default_address)                                                                     \
    F(SPDConnectionAddress__free)                                                                  \
    F(spd_open2)                                                                                   \
    F(spd_cancel)                                                                                  \
    F(spd_say)                                                                                     \
    F(spd_close)

class SpeechLibrary {
  public:
    explicit SpeechLibrary(const std::string& name) : library_(name, "the speech library") {
#define DL_FIND(function) library_.find(function, #function);
        DL_SPEECH_FUNCTIONS(DL_FIND)
#undef DL_FIND
    }

    DL_SPEECH_FUNCTIONS(DL_FUNCTION_POINTER)

  private:
    OpenedLibrary<SpeechUnavailable> library_;
};

#undef DL_SPEECH_FUNCTIONS

// libspeechd's texts are its own, from malloc.
std::string take(char* text) {
    std::string taken = text ? text : "";
    std::free(text);
    return taken;
}

// A service that has gone away makes libspeechd's next write raise SIGPIPE,
// which ends a process that has not set it aside. While libspeechd runs on
// this thread the signal is held, and one that came is taken before it is
// let go again.
class SigpipeHeld {
  public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;
    ~SigpipeHeld() {
        if (!sigismember(&before_, SIGPIPE)) {
            const timespec at_once{};
            while (sigtimedwait(&pipe_, nullptr, &at_once) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }

  private:
    sigset_t pipe_{}, before_{};
};

std::string where(const SPDConnectionAddress& address) {
    if (address.method == SPD_METHOD_INET_SOCKET)
        return std::string(address.inet_socket_host ? address.inet_socket_host : "") + ":" +
               std::to_string(address.inet_socket_port);
    return address.unix_socket_name ? address.unix_socket_name : "";
}

SpeechUnavailable not_answering(const SPDConnectionAddress& address) {
    return SpeechUnavailable("the speech service at " + where(address) + " does not answer");
}

// No service at all where the address points, as against one that runs and
// does not answer: the one case in which a service is started.
class NoServiceRunning : public SpeechUnavailable {
  public:
    using SpeechUnavailable::SpeechUnavailable;
};

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    int fd() const { return fd_; }

  private:
    int fd_;
};

// Whether `events` came on `fd` before `deadline`.
bool wait_for(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd watched{fd, events, 0};
        const int ready = poll(&watched, 1, int(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// The socket the service listens on, connected without waiting.
Descriptor connect_to(const SPDConnectionAddress& address, Clock::time_point deadline) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (address.method == SPD_METHOD_INET_SOCKET) {
        addrinfo wanted{};
        wanted.ai_family = AF_INET;
        wanted.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(address.inet_socket_host, nullptr, &wanted, &found) != 0 || !found)
            throw SpeechUnavailable("the speech service's host " + where(address) +
                                    " is not known");
        auto& inet = reinterpret_cast<sockaddr_in&>(storage);
        inet = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
        inet.sin_port = htons(std::uint16_t(address.inet_socket_port));
        length = sizeof inet;
        freeaddrinfo(found);
    } else {
        auto& unix_socket = reinterpret_cast<sockaddr_un&>(storage);
        const std::string path = where(address);
        if (path.size() >= sizeof unix_socket.sun_path)
            throw SpeechUnavailable("the speech service's path is too long: " + path);
        unix_socket.sun_family = AF_UNIX;
        std::memcpy(unix_socket.sun_path, path.c_str(), path.size() + 1);
        length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    }
    Descriptor socket_to(socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket_to.fd() < 0)
        throw SpeechUnavailable("cannot reach the speech service: " +
                                std::string(std::strerror(errno)));
    if (connect(socket_to.fd(), reinterpret_cast<const sockaddr*>(&storage), length) == 0)
        return socket_to;
    // A listener that has stopped accepting leaves callers of a local socket
    // to wait (EAGAIN) as surely as one that never answers.
    if (errno == EAGAIN)
        throw not_answering(address);
    int refused = errno;
    if (refused == EINPROGRESS) {
        if (!wait_for(socket_to.fd(), POLLOUT, deadline))
            throw not_answering(address);
        socklen_t size = sizeof refused;
        getsockopt(socket_to.fd(), SOL_SOCKET, SO_ERROR, &refused, &size);
        if (refused == 0)
            return socket_to;
    }
    throw NoServiceRunning("no speech service is running at " + where(address) + " (" +
                           std::strerror(refused) + ")");
}

// libspeechd waits for the service's first answer without end, so a stopped
// or hung service would hold the game at its start: whether one answers at
// `address` is asked here first, with a deadline. (A service that stops in
// the moment between this answer and libspeechd's is not caught.)
void expect_an_answer(const SPDConnectionAddress& address) {
    const auto deadline = Clock::now() + speech_service_open_bound;
    const Descriptor service = connect_to(address, deadline);
    static constexpr char goodbye[] = "QUIT\r\n";
    if (send(service.fd(), goodbye, sizeof goodbye - 1, MSG_NOSIGNAL) < 0)
        throw SpeechUnavailable("the speech service at " + where(address) +
                                " hung up: " + std::strerror(errno));
    char answer[64];
    if (!wait_for(service.fd(), POLLIN, deadline))
        throw not_answering(address);
    const ssize_t got = recv(service.fd(), answer, sizeof answer, 0);
    if (got <= 0)
        throw SpeechUnavailable("the speech service at " + where(address) +
                                " hung up without answering");
}

// Whether the address is the user's own socket, the one libspeechd names
// when SPEECHD_ADDRESS names none (or names a local socket without a path).
bool at_the_users_own_socket() {
    const char* named = std::getenv("SPEECHD_ADDRESS");
    return !named || !*named || std::string_view(named) == "unix_socket";
}

// The program every libspeechd client starts the service with.
std::string service_program() {
    const char* named = std::getenv("SPEECHD_CMD");
    return named ? named : "/usr/bin/speech-dispatcher";
}

// The last line that is not blank, of what a program wrote.
std::string last_line(const std::string& written) {
    const auto end = written.find_last_not_of(" \t\r\n");
    if (end == std::string::npos)
        return "";
    const auto line_break = written.find_last_of('\n', end);
    const auto start = line_break == std::string::npos ? 0 : line_break + 1;
    return written.substr(start, end + 1 - start);
}

// What a program wrote to the pipe so far, without waiting; false once it
// has closed its end.
bool read_what_is_there(int pipe, std::string& written) {
    char chunk[512];
    for (;;) {
        const ssize_t got = read(pipe, chunk, sizeof chunk);
        if (got == 0)
            return false;
        if (got < 0)
            return errno == EINTR || errno == EAGAIN;
        // The reason is on its last lines: keep no more than a few of them.
        written.append(chunk, std::size_t(got));
        if (written.size() > 4096)
            written.erase(0, written.size() - 4096);
    }
}

int status_of(pid_t program) {
    int status = 0;
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Starts the service at `socket` as libspeechd does for a client that lets it
// (`PROGRAM --spawn --communication-method unix_socket --socket-path SOCKET`,
// the program's output thrown away but for what it says is wrong), as a
// fresh process that holds none of the game's descriptors and signals. The
// program ends once its service listens; one that has not within the start
// bound is ended, with all it started on its way. Returns why no service was
// started, or nothing when the program ended well.
std::string start_service(const std::string& socket) {
    const std::string program = service_program();
    const std::string command = program + " --spawn";
    std::string words[] = {program,         "--spawn",     "--communication-method",
                           "unix_socket",   "--socket-path", socket};
    char* argv[std::size(words) + 1] = {};
    for (std::size_t i = 0; i < std::size(words); ++i)
        argv[i] = words[i].data();

    int said[2];
    if (pipe2(said, O_CLOEXEC) != 0)
        return "cannot run " + program + " (" + std::strerror(errno) + ")";
    const Descriptor reading(said[0]);
    fcntl(reading.fd(), F_SETFL, O_NONBLOCK);
    pid_t started = 0;
    {
        const Descriptor writing(said[1]);
        posix_spawn_file_actions_t descriptors;
        posix_spawn_file_actions_init(&descriptors);
        posix_spawn_file_actions_addopen(&descriptors, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&descriptors, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&descriptors, writing.fd(), 2);
        posix_spawn_file_actions_addclosefrom_np(&descriptors, 3);
        // Its own process group, so that a start given up ends whatever the
        // program started before it set up on its own.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                  POSIX_SPAWN_SETSIGDEF);
        posix_spawnattr_setpgroup(&attributes, 0);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        sigfillset(&signals);
        posix_spawnattr_setsigdefault(&attributes, &signals);
        const int failed =
            posix_spawnp(&started, program.c_str(), &descriptors, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&descriptors);
        if (failed != 0)
            return "cannot run " + program + " (" + std::strerror(failed) + ")";
    }

    // Through syscall: Debian 12's <sys/pidfd.h> does not declare it for C++.
    const Descriptor ended(int(syscall(SYS_pidfd_open, started, 0)));
    if (ended.fd() < 0) {
        const int why = errno;
        kill(-started, SIGKILL);
        status_of(started);
        return "cannot watch " + command + " (" + std::strerror(why) + ")";
    }
    const auto deadline = Clock::now() + speech_service_start_bound;
    std::string written;
    bool writing = true;
    for (;;) {
        // The program's own end, not its pipe's: what it leaves running may
        // hold the pipe open for as long as it runs.
        pollfd watched[] = {{ended.fd(), POLLIN, 0}, {writing ? reading.fd() : -1, POLLIN, 0}};
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || (poll(watched, std::size(watched), int(left)) < 0 && errno != EINTR)) {
            kill(-started, SIGKILL);
            status_of(started);
            return command + " did not finish starting within " +
                   std::to_string(speech_service_start_bound.count()) + " s";
        }
        if (watched[1].revents != 0)
            writing = read_what_is_there(reading.fd(), written);
        if (watched[0].revents != 0)
            break;
    }
    const int status = status_of(started);
    read_what_is_there(reading.fd(), written);
    if (WIFSIGNALED(status))
        return command + " was ended by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0) {
        const std::string why = last_line(written);
        return command + " ended with status " + std::to_string(WEXITSTATUS(status)) +
               (why.empty() ? "" : ": " + why);
    }
    return "";
}

// The service at `address`, started where none runs at the user's own
// socket. One that SPEECHD_ADDRESS names elsewhere is another's to start:
// speech-dispatcher refuses to start at a socket its configuration does not
// name.
void expect_a_service(const SPDConnectionAddress& address) {
    try {
        expect_an_answer(address);
    } catch (const NoServiceRunning&) {
        if (!at_the_users_own_socket())
            throw;
        const std::string trouble = start_service(where(address));
        try {
            // Whatever the start gave, another client may have started one meanwhile.
            expect_an_answer(address);
        } catch (const NoServiceRunning&) {
            throw SpeechUnavailable("no speech service is running at " + where(address) +
                                    " and none could be started: " +
                                    (trouble.empty() ? service_program() + " --spawn started none"
                                                     : trouble));
        }
    }
}

// From now on no request waits longer than the reply bound: a read or write
// that times out is a broken connection to libspeechd, which closes it, and
// every later request then fails at once.
void bound_every_request(int socket) {
    const auto bound = std::chrono::duration_cast<std::chrono::microseconds>(
        speech_service_reply_bound);
    const timeval limit{time_t(bound.count() / 1'000'000), suseconds_t(bound.count() % 1'000'000)};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// An open connection. The texts said go to the service one by one, each
// cutting off what is still being said, on the output's own thread: the game
// asking never waits for the service.
class SpeechdOutput : public SpeechOutput {
  public:
    SpeechdOutput(std::unique_ptr<SpeechLibrary> library, SPDConnection* connection)
        : library_(std::move(library)), connection_(connection),
          speaker_([this] { speak_as_asked(); }) {}
    SpeechdOutput(const SpeechdOutput&) = delete;
    SpeechdOutput& operator=(const SpeechdOutput&) = delete;

    ~SpeechdOutput() override {
        {
            const std::lock_guard hold(lock_);
            closing_ = true;
        }
        asked_.notify_one();
        speaker_.join();
        library_->spd_close(connection_);
    }

    void say(const std::string& text) override {
        {
            const std::lock_guard hold(lock_);
            waiting_.push_back(text);
        }
        asked_.notify_one();
    }

  private:
    // What is still waiting when the game closes the output is said first: a
    // service speaks what it was given after its client has gone, so the
    // game's last words are heard, and each request is bounded.
    void speak_as_asked() {
        const SigpipeHeld held;
        std::unique_lock hold(lock_);
        for (;;) {
            asked_.wait(hold, [this] { return closing_ || !waiting_.empty(); });
            if (waiting_.empty())
                return;
            const std::string text = std::move(waiting_.front());
            waiting_.pop_front();
            hold.unlock();
            // A failure needs no answer: once the service has gone, libspeechd
            // fails every request at once, and the game plays on in silence.
            library_->spd_cancel(connection_);
            library_->spd_say(connection_, SPD_TEXT, text.c_str());
            hold.lock();
        }
    }

    std::unique_ptr<SpeechLibrary> library_;
    SPDConnection* connection_;
    std::mutex lock_;
    std::condition_variable asked_;
    std::deque<std::string> waiting_;
    bool closing_ = false;
    std::thread speaker_; // last: it starts once the rest is there
};

} // namespace

std::unique_ptr<SpeechOutput> open_speech_service(const std::string& library_name) {
    auto library = std::make_unique<SpeechLibrary>(library_name);
    char* error = nullptr;
    const std::unique_ptr<SPDConnectionAddress, decltype(library->SPDConnectionAddress__free)>
        address(library->spd_get_default_address(&error), library->SPDConnectionAddress__free);
    if (!address)
        throw SpeechUnavailable("SPEECHD_ADDRESS names no speech service: " + take(error));
    expect_a_service(*address);
    SPDConnection* connection = nullptr;
    {
        const SigpipeHeld held;
        connection = library->spd_open2("driftlantern", nullptr, nullptr, SPD_MODE_SINGLE,
                                        address.get(), false, &error);
    }
    if (!connection)
        throw SpeechUnavailable("cannot open the speech service at " + where(*address) + ": " +
                                take(error));
    // The connection's socket, as libspeechd keeps it (spd_fd, which returns
    // it, is no older than libspeechd 0.12).
    bound_every_request(connection->socket);
    return std::make_unique<SpeechdOutput>(std::move(library), connection);
}

} // namespace dl::platform

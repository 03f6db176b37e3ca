// SPDX-License-Identifier: MIT
// Speech through the real libspeechd, to the tests' own speech service: a
// program that speaks speech-dispatcher's protocol on a socket of the test's
// and records what it was asked. No test reaches the player's own service or
// starts speech-dispatcher: where a service is started, SPEECHD_CMD names a
// script of the test's own in its place.
#include "platform/speechd/speechd_speech.h"

#include "tests/support/scratch_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dl::platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous beside the bounds themselves: what is checked is that nothing
// waits for good, not how fast it is.
constexpr auto slack = 2s;

std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// What the service was asked, once `line` is among it (or after ten seconds).
std::vector<std::string> record_once_it_holds(const std::filesystem::path& record,
                                              const std::string& line) {
    const auto deadline = Clock::now() + 10s;
    for (;;) {
        auto lines = lines_of(record);
        if (std::find(lines.begin(), lines.end(), line) != lines.end() || Clock::now() > deadline)
            return lines;
        std::this_thread::sleep_for(5ms);
    }
}

// Whether the process has ended (or only waits to be reaped) before the
// deadline: one sent SIGKILL ends a moment later.
bool ended_by(pid_t process, Clock::time_point deadline) {
    for (;;) {
        std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
        std::string pid, name, state;
        if (!(stat >> pid >> name >> state) || state == "Z")
            return true;
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
}

// The tests' speech service, listening at `socket()` until the test ends.
class SpeechServiceDouble {
  public:
    explicit SpeechServiceDouble(const std::filesystem::path& folder,
                                 std::vector<std::string> options = {})
        : socket_(folder / "speechd.sock"), record_(folder / "said") {
        std::vector<std::string> words{DL_SPEECH_SERVICE_DOUBLE};
        words.insert(words.end(), options.begin(), options.end());
        words.push_back(socket_.string());
        words.push_back(record_.string());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start the speech service double");
        const auto deadline = Clock::now() + 10s;
        while (!std::filesystem::exists(socket_) && Clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
    }
    SpeechServiceDouble(const SpeechServiceDouble&) = delete;
    SpeechServiceDouble& operator=(const SpeechServiceDouble&) = delete;
    ~SpeechServiceDouble() { go_away(); }

    const std::filesystem::path& socket() const { return socket_; }

    std::vector<std::string> record_once_it_holds(const std::string& line) const {
        return dl::platform::record_once_it_holds(record_, line);
    }

    // The service ends as a crashed or killed one does, its clients' ends of
    // the connection left to find it closed.
    void go_away() {
        if (pid_ == 0)
            return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

  private:
    std::filesystem::path socket_, record_;
    pid_t pid_ = 0;
};

// glib reads XDG_RUNTIME_DIR once in a process, so the user's own socket is
// in the one folder for every test of the program.
const std::filesystem::path& users_runtime_folder() {
    static const testing::ScratchFolder folder;
    return folder.path();
}

// A service that speech-dispatcher's starter leaves running, ended with the test.
class StartedService {
  public:
    explicit StartedService(std::filesystem::path pid_file) : pid_file_(std::move(pid_file)) {}
    StartedService(const StartedService&) = delete;
    StartedService& operator=(const StartedService&) = delete;
    ~StartedService() {
        pid_t pid = 0;
        if (std::ifstream(pid_file_) >> pid && pid > 0)
            kill(pid, SIGKILL);
        std::filesystem::remove(pid_file_);
    }

  private:
    std::filesystem::path pid_file_;
};

class SpeechService : public ::testing::Test {
  protected:
    SpeechService() {
        setenv("XDG_RUNTIME_DIR", users_runtime_folder().c_str(), 1);
        // Were anything to try to start a service, it would find none.
        setenv("SPEECHD_CMD", (folder_.path() / "no-speech-dispatcher").c_str(), 1);
        point_at(folder_.path() / "speechd.sock");
    }
    static void point_at(const std::filesystem::path& socket) {
        setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket.string()).c_str(), 1);
    }

    // The socket libspeechd names when SPEECHD_ADDRESS names none, with no
    // service at it yet.
    static std::filesystem::path the_users_own_socket() {
        unsetenv("SPEECHD_ADDRESS");
        std::filesystem::remove_all(users_runtime_folder() / "speech-dispatcher");
        return users_runtime_folder() / "speech-dispatcher" / "speechd.sock";
    }

    // SPEECHD_CMD names a script that stands in for speech-dispatcher: it
    // writes how it was started to `started_with_`, one word a line, then
    // does `body`.
    void start_with(const std::string& body) const {
        const auto program = folder_.path() / "speech-dispatcher";
        std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >'" << started_with_.string()
                               << "'\n"
                               << body << "\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        setenv("SPEECHD_CMD", program.c_str(), 1);
    }

    // The body of a starter that starts the tests' service at the socket it
    // is given and ends once the service listens, as speech-dispatcher's
    // does. The service keeps the starter's standard error open.
    std::string starting_the_double(const std::string& options = "") const {
        return "mkdir -p \"${5%/*}\"\n'" DL_SPEECH_SERVICE_DOUBLE "' " + options + " \"$5\" '" +
               record_.string() + "' &\necho $! >'" + service_pid_.string() +
               "'\nwhile [ ! -S \"$5\" ]; do sleep 0.01; done";
    }

    testing::ScratchFolder folder_;
    const std::filesystem::path started_with_ = folder_.path() / "started-with";
    const std::filesystem::path record_ = folder_.path() / "said";
    const std::filesystem::path service_pid_ = folder_.path() / "service.pid";
};

TEST_F(SpeechService, SaysEveryTextInOrderEachCuttingOffTheOneBefore) {
    SpeechServiceDouble service(folder_.path());
    auto speech = open_speech_service();
    speech->say("Door to Governor's Mansion");
    speech->say("It is locked.\nSomething lies under the doormat.");
    speech->say("Inventory");
    const auto said = service.record_once_it_holds("say Inventory");
    ASSERT_EQ(said.size(), 7u);
    EXPECT_TRUE(said[0].starts_with("client ") && said[0].ends_with(":driftlantern:main"))
        << said[0];
    EXPECT_EQ(std::vector(said.begin() + 1, said.end()),
              (std::vector<std::string>{"cancel", "say Door to Governor's Mansion", "cancel",
                                        "say It is locked.\\nSomething lies under the doormat.",
                                        "cancel", "say Inventory"}));
}

// Where there is no speech, the player hears why in one line, at once.
TEST_F(SpeechService, UnavailableWithOneReasonAndNoWait) {
    const auto socket = folder_.path() / "speechd.sock";
    const auto unbound = folder_.path() / "unbound.sock";
    struct Case {
        const char* what;
        std::string library = "libspeechd.so.2";
        std::string address;
        std::vector<std::string> service;
        std::string reason;
    };
    const Case cases[] = {
        {"no service", "libspeechd.so.2", "unix_socket:" + socket.string(), {},
         "no speech service is running at " + socket.string() + " (No such file or directory)"},
        {"a socket no one listens on", "libspeechd.so.2", "unix_socket:" + unbound.string(), {},
         "no speech service is running at " + unbound.string() + " (Connection refused)"},
        {"a stopped service", "libspeechd.so.2", "unix_socket:" + socket.string(), {"--silent"},
         "the speech service at " + socket.string() + " does not answer"},
        {"an address of no kind", "libspeechd.so.2", "carrier_pigeon:loft", {},
         "SPEECHD_ADDRESS names no speech service: Unknown or unsupported communication method"},
        {"no library", "libspeechd-absent.so.2", "unix_socket:" + socket.string(), {},
         "the speech library would not load: libspeechd-absent.so.2: cannot open shared object "
         "file: No such file or directory"},
        {"another library", "libc.so.6", "unix_socket:" + socket.string(), {},
         "the speech library libc.so.6 has no spd_get_default_address"},
    };
    {
        // A socket's file left behind by a service that has ended.
        const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
        unbound.string().copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(bind(left, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(left);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<SpeechServiceDouble> service;
        if (!c.service.empty())
            service.emplace(folder_.path(), c.service);
        setenv("SPEECHD_ADDRESS", c.address.c_str(), 1);
        const auto started = Clock::now();
        try {
            open_speech_service(c.library);
            ADD_FAILURE() << "speech opened";
        } catch (const SpeechUnavailable& unavailable) {
            EXPECT_EQ(std::string(unavailable.what()), c.reason);
        }
        EXPECT_LT(Clock::now() - started, speech_service_open_bound + slack);
    }
}

// No service runs at the user's own socket: it is started as every client of
// libspeechd starts it, holding none of the game's descriptors, and hears
// what the game says.
TEST_F(SpeechService, StartsTheServiceWhereNoneRunsAsEveryClientDoes) {
    const auto socket = the_users_own_socket();
    start_with(starting_the_double());
    const StartedService service(service_pid_);
    int game_only[2];
    ASSERT_EQ(pipe(game_only), 0); // neither end closed on exec
    auto speech = open_speech_service();
    close(game_only[1]);
    pollfd held{game_only[0], POLLIN, 0};
    EXPECT_EQ(poll(&held, 1, 0), 1);
    EXPECT_TRUE(held.revents & POLLHUP) << "the started service holds the game's descriptor";
    close(game_only[0]);
    EXPECT_EQ(lines_of(started_with_),
              (std::vector<std::string>{"--spawn", "--communication-method", "unix_socket",
                                        "--socket-path", socket.string()}));
    speech->say("Door to Governor's Mansion");
    EXPECT_EQ(record_once_it_holds(record_, "say Door to Governor's Mansion").back(),
              "say Door to Governor's Mansion");
}

// A start that fails, or a service started that does not answer, gives one
// line within the bounds; a service that runs but does not answer is not
// started again; what a start left hanging is ended.
TEST_F(SpeechService, FailedStartSaysSoInOneLineWithinItsBound) {
    const auto socket = the_users_own_socket().string();
    const auto starter = (folder_.path() / "speech-dispatcher").string();
    const auto stray_pid = folder_.path() / "stray.pid";
    struct Case {
        const char* what;
        std::optional<std::string> starter_body; // none: SPEECHD_CMD names nothing
        std::vector<std::string> running;        // a service running at the socket
        std::string reason;
        std::chrono::milliseconds bound;
    };
    const auto none_started = "no speech service is running at " + socket +
                              " and none could be started: ";
    const auto not_answering = "the speech service at " + socket + " does not answer";
    const Case cases[] = {
        {"no speech-dispatcher", {}, {},
         none_started + "cannot run " + (folder_.path() / "no-speech-dispatcher").string() +
             " (No such file or directory)",
         2 * speech_service_open_bound},
        {"a start refused", "echo 'speechd: Autospawn requested but disabled' >&2; exit 1", {},
         none_started + starter +
             " --spawn ended with status 1: speechd: Autospawn requested but disabled",
         2 * speech_service_open_bound},
        {"a start that starts nothing", "exit 0", {},
         none_started + starter + " --spawn started none", 2 * speech_service_open_bound},
        {"a start that hangs", "sleep 60 & echo $! >'" + stray_pid.string() + "'; wait", {},
         none_started + starter + " --spawn did not finish starting within 5 s",
         speech_service_start_bound + 2 * speech_service_open_bound},
        {"a service started that never answers", starting_the_double("--silent"), {},
         not_answering, 2 * speech_service_open_bound},
        {"a service running that does not answer", "exit 0", {"--silent"}, not_answering,
         speech_service_open_bound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        the_users_own_socket();
        std::filesystem::remove(started_with_);
        if (c.starter_body)
            start_with(*c.starter_body);
        else
            setenv("SPEECHD_CMD", (folder_.path() / "no-speech-dispatcher").c_str(), 1);
        std::optional<SpeechServiceDouble> running;
        if (!c.running.empty()) {
            std::filesystem::create_directories(users_runtime_folder() / "speech-dispatcher");
            running.emplace(users_runtime_folder() / "speech-dispatcher", c.running);
        }
        const StartedService started(service_pid_), stray(stray_pid);
        const auto began = Clock::now();
        try {
            open_speech_service();
            ADD_FAILURE() << "speech opened";
        } catch (const SpeechUnavailable& unavailable) {
            EXPECT_EQ(std::string(unavailable.what()), c.reason);
        }
        EXPECT_LT(Clock::now() - began, c.bound + slack);
        if (!c.running.empty()) {
            EXPECT_FALSE(std::filesystem::exists(started_with_)) << "started one again";
        }
        pid_t left = 0;
        if (std::ifstream(stray_pid) >> left) {
            EXPECT_TRUE(ended_by(left, Clock::now() + slack)) << "the hanging start left running";
        }
    }
}

// A service that stops answering in the middle of the game never holds it:
// what is said is dropped, and closing waits no longer than one answer.
TEST_F(SpeechService, StalledServiceNeverHoldsTheGame) {
    SpeechServiceDouble service(folder_.path(), {"--stall-at-text", "2"});
    auto speech = open_speech_service();
    speech->say("Door to Governor's Mansion");
    ASSERT_EQ(service.record_once_it_holds("say Door to Governor's Mansion").back(),
              "say Door to Governor's Mansion");
    const auto started = Clock::now();
    // Saying waits for no answer: one waited for would take the reply bound.
    for (const char* text : {"It is locked.", "Inventory", "Doormat"})
        speech->say(text);
    EXPECT_LT(Clock::now() - started, speech_service_reply_bound);
    speech.reset();
    EXPECT_LT(Clock::now() - started, 4 * speech_service_reply_bound + slack);
    EXPECT_EQ(lines_of(folder_.path() / "said").back(), "cancel");
}

// A service that goes away while the game runs: the game plays on, silent,
// though it never set aside the signal that writing to a closed connection
// raises.
TEST_F(SpeechService, ServiceGoingAwayLeavesTheGamePlaying) {
    SpeechServiceDouble service(folder_.path());
    auto speech = open_speech_service();
    speech->say("Door to Governor's Mansion");
    service.record_once_it_holds("say Door to Governor's Mansion");
    service.go_away();
    for (const char* text : {"It is locked.", "Inventory", "Doormat"})
        speech->say(text);
    const auto started = Clock::now();
    speech.reset();
    EXPECT_LT(Clock::now() - started, 4 * speech_service_reply_bound + slack);
    EXPECT_EQ(lines_of(folder_.path() / "said").back(), "say Door to Governor's Mansion");
}

} // namespace
} // namespace dl::platform

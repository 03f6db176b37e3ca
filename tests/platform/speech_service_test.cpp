// SPDX-License-Identifier: MIT
// Speech through the real libspeechd, to the tests' own speech service: a
// program that speaks speech-dispatcher's protocol on a socket of the test's
// and records what it was asked. No test reaches the player's own service or
// starts one.
#include "platform/speechd/speechd_speech.h"

#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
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

    // What it was asked, once `line` is among it (or after ten seconds).
    std::vector<std::string> record_once_it_holds(const std::string& line) const {
        const auto deadline = Clock::now() + 10s;
        for (;;) {
            auto lines = lines_of(record_);
            if (std::find(lines.begin(), lines.end(), line) != lines.end() ||
                Clock::now() > deadline)
                return lines;
            std::this_thread::sleep_for(5ms);
        }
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

class SpeechService : public ::testing::Test {
  protected:
    SpeechService() {
        // Were anything to try to start a service, it would find none.
        setenv("SPEECHD_CMD", (folder_.path() / "no-speech-dispatcher").c_str(), 1);
        point_at(folder_.path() / "speechd.sock");
    }
    static void point_at(const std::filesystem::path& socket) {
        setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket.string()).c_str(), 1);
    }
    testing::ScratchFolder folder_;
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

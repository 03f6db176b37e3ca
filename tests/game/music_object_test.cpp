// SPDX-License-Identifier: MIT
#include "game/music_object.h"
#include "tests/formats/midi_file_fixture.h"
#include "tests/formats/stored_object_fixture.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace dl::game {
namespace {

namespace fs = std::filesystem;
using namespace midi_fixture;

// A host that knows where the program is, what it was asked to play and
// which files were opened through it (one it hides is not there); each
// playback it hands out reports its own end.
class MusicHost final : public ui::ObjectHost {
  public:
    // The destructor is what the tests watch: the count goes up when whoever holds the playback
    // lets it go, so a rising count means the music was ended, and an unchanged one means it is
    // still held.
    struct Playback final : Playing {
        explicit Playback(int& ended) : ended(ended) {}
        ~Playback() override { ++ended; }
        // The counter belongs to the host, so the host must outlive the playback and the object
        // that keeps it. In MenuMusic the objects are locals of the test bodies and the host is a
        // fixture member, which gives that order.
        int& ended;
    };

    fs::path program_dir;
    // When set, a request to play throws with this text, standing in for a machine without usable
    // sound.
    std::optional<std::string> unavailable_because;
    std::vector<platform::MidiSong> played;
    int playbacks_ended = 0;

    // The first note of each song played: which file it came from.
    std::vector<int> pitches_played() const {
        // A test song holds one note, so data1 of its first message is the pitch given to
        // put_music_in. at(0) throws on a song without messages instead of reading past its end.
        std::vector<int> pitches;
        for (const platform::MidiSong& song : played)
            pitches.push_back(song.messages.at(0).data1);
        return pitches;
    }

    std::unique_ptr<Playing> play_music_looping(const platform::MidiSong& song) override {
        // The song is noted before the refusal, so a playback that fails still counts as one
        // attempt; UnavailableMusicSaysWhyOnce expects a size of 1 for that reason.
        played.push_back(song);
        if (unavailable_because)
            throw std::runtime_error(*unavailable_because);
        return std::make_unique<Playback>(playbacks_ended);
    }
    fs::path program_directory() override { return program_dir; }

    // Compared as a path, not as a file, so it must be spelled the way the object asks for it.
    // Left empty it equals no path and hides nothing.
    std::optional<fs::path> hidden;
    std::vector<fs::path> opened;
    bool anything_at(const fs::path& path) override {
        std::error_code error;
        // symlink_status looks at the link itself, so a dangling link counts as something at the
        // name. With status the link would seem absent, and the search would move on instead of
        // reporting that it cannot be opened.
        return path != hidden && fs::exists(fs::symlink_status(path, error));
    }
    platform::RegularFile open_file(const fs::path& path) override {
        // Noted before the opening is tried, so the list shows attempts and not just successes.
        opened.push_back(path);
        return platform::RegularFile(path);
    }
};

// A program directory and a data directory, both empty until a test puts
// mainmenu.mid in one of them.
class MenuMusic : public ::testing::Test {
  protected:
    void SetUp() override {
        // The two directories are siblings, so "../share" taken from the program's directory
        // reaches the data directory; the relative path test depends on it.
        fs::create_directories(root / "bin");
        fs::create_directories(root / "share");
        host.program_dir = root / "bin";
    }

    // A song of one note, told apart by its pitch.
    static void put_music_in(const fs::path& directory, std::uint8_t pitch = 60) {
        write(directory / "mainmenu.mid", song_file(0, {one_note(pitch)}));
    }
    // The directory must be there already, as the stream creates just the file. The stream is a
    // temporary, closed at the end of the statement, so the bytes are on disk before the object
    // looks for them.
    static void write(const fs::path& path, const Bytes& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    MenuMusicObject make_object() const {
        return MenuMusicObject(formats::testing::menu_object_data(), root / "share");
    }
    // The verb's complaints on stderr, one string.
    std::string start(ui::EmbeddedObject& object) {
        ::testing::internal::CaptureStderr();
        // Whatever goes wrong, the verb has to report it as text and not as an exception. EXPECT,
        // unlike ASSERT, carries on after a failure, so the capture begun above is still ended
        // below and the next one can start.
        EXPECT_NO_THROW(object.do_default_verb(host));
        return ::testing::internal::GetCapturedStderr();
    }

    dl::testing::ScratchFolder scratch;
    // Built from scratch, which therefore has to be declared first: members are initialised in
    // order of declaration.
    fs::path root = scratch.path();
    MusicHost host;
};

// The pitch tells which copy of mainmenu.mid was played, since both have the same name: 60 for the
// one in bin, 67 for the one in share.
constexpr std::uint8_t beside_program = 60, in_data_directory = 67;

// With a song in both places, the single entry 60 shows the order of the search and also that the
// second file is not played after the first.
TEST_F(MenuMusic, PlaysTheFileBesideTheProgramFirst) {
    put_music_in(root / "bin", beside_program);
    put_music_in(root / "share", in_data_directory);
    auto object = make_object();
    EXPECT_EQ(start(object), "");
    EXPECT_EQ(host.pitches_played(), std::vector<int>{beside_program});
}

// The song is found and read through the host, never past it.
TEST_F(MenuMusic, FindsAndReadsTheSongThroughThePlatform) {
    put_music_in(root / "bin", beside_program);
    put_music_in(root / "share", in_data_directory);
    // The file is still on disk. An object that asked the file system directly would find it and
    // play 60, so 67 proves that the question went through the host.
    host.hidden = root / "bin" / "mainmenu.mid";
    auto object = make_object();
    EXPECT_EQ(start(object), "");
    EXPECT_EQ(host.pitches_played(), std::vector<int>{in_data_directory});
    EXPECT_EQ(host.opened, std::vector<fs::path>{root / "share" / "mainmenu.mid"});
}

TEST_F(MenuMusic, FallsBackToTheDataDirectory) {
    put_music_in(root / "share", in_data_directory);
    auto object = make_object();
    EXPECT_EQ(start(object), "");
    EXPECT_EQ(host.pitches_played(), std::vector<int>{in_data_directory});
}

TEST_F(MenuMusic, FindsARelativeDataDirectoryFromTheProgramsPlace) {
    // As installed: the program in PREFIX/games, its data in PREFIX/share/...
    put_music_in(root / "share", in_data_directory);
    // The relative path is taken from the program's directory, not from the working directory of
    // the test: root/bin and ../share give root/share.
    MenuMusicObject object(formats::testing::menu_object_data(), "../share");
    EXPECT_EQ(start(object), "");
    EXPECT_EQ(host.pitches_played(), std::vector<int>{in_data_directory});

    fs::remove(root / "share" / "mainmenu.mid");
    MenuMusicObject lost(formats::testing::menu_object_data(), "../share");
    const std::string said = start(lost);
    // The complaint has to name the directory in its resolved form, root/share, and not as
    // root/bin/../share.
    EXPECT_NE(said.find(" nor " + (root / "share").string() + "\n"), std::string::npos) << said;
}

TEST_F(MenuMusic, MissingEverywhereSaysSoOnceAndStaysSilent) {
    auto object = make_object();
    const std::string said = start(object);
    // rfind with position 0 tries a match at the start alone, so a result of 0 means that the text
    // begins with this prefix.
    EXPECT_EQ(said.rfind("driftlantern: no menu music: mainmenu.mid is in neither", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(host.played.empty());
}

// A directory at the first name ends the search there. The good song in share is not used as a
// substitute, and the complaint is about the thing found.
TEST_F(MenuMusic, WhateverStandsAtTheNameIsTheFile) {
    fs::create_directories(root / "bin" / "mainmenu.mid");
    put_music_in(root / "share");
    auto object = make_object();
    EXPECT_EQ(start(object),
              "driftlantern: no menu music: " + (root / "bin" / "mainmenu.mid").string() +
                  " is not a regular file\n");
    EXPECT_TRUE(host.played.empty());
}

// Nothing is put in share, so each refusal comes from what stands in bin. The FIFO has no writer,
// and an ordinary blocking open for reading would wait for one, so a wrong way of opening shows as
// a test that hangs.
TEST_F(MenuMusic, AFileThatIsNoSongIsRefusedUnblockedInOneLine) {
    const fs::path file = root / "bin" / "mainmenu.mid";
    // Root can read a file whatever its permission bits say, so the unreadable file would be
    // opened after all; its reason is then null and the loop skips the case.
    const bool root_user = geteuid() == 0;
    const struct {
        const char* name;
        void (*make)(const fs::path& file);
        const char* reason; // null: not to be tried here
    } cases[] = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
         "mainmenu.mid is not a regular file"},
        {"a directory", [](const fs::path& f) { fs::create_directory(f); },
         "mainmenu.mid is not a regular file"},
        {"a dangling link",
         [](const fs::path& f) { fs::create_symlink(f.parent_path() / "nowhere.mid", f); },
         "cannot open "},
        {"an unreadable file",
         [](const fs::path& f) {
             // A valid song, so that the missing permission is the one thing left to refuse.
             put_music_in(f.parent_path());
             fs::permissions(f, fs::perms::none);
         },
         root_user ? nullptr : "Permission denied"},
        {"an empty file", [](const fs::path& f) { write(f, {}); }, "mainmenu.mid is empty"},
        {"five megabytes",
         [](const fs::path& f) {
             // The header's first bytes are right, so the size and not the signature must be the
             // reason. resize_file extends the file with zeros to 5 * 1024 * 1024 = 5242880 bytes,
             // the number in the expected text.
             write(f, {'M', 'T', 'h', 'd'});
             fs::resize_file(f, 5 * 1024 * 1024);
         },
         "mainmenu.mid is 5242880 bytes, too large for a MIDI file"},
        {"no MIDI file", [](const fs::path& f) { write(f, Bytes(64, 'x')); },
         "mainmenu.mid is not a standard MIDI file: it has no MThd header"},
        {"a song of nothing", [](const fs::path& f) { write(f, song_file(0, {Bytes{}})); },
         "mainmenu.mid holds no notes to play"},
    };
    for (const auto& c : cases) {
        if (!c.reason)
            continue;
        SCOPED_TRACE(c.name);
        // Clears what the case before left, be it a directory, a FIFO or a link, without following
        // the link. Finding nothing, as in the first round, is no error.
        fs::remove_all(file);
        c.make(file);
        auto object = make_object();
        const std::string said = start(object);
        EXPECT_EQ(said.rfind("driftlantern: no menu music: ", 0), 0u) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_TRUE(host.played.empty());
    }
}

TEST_F(MenuMusic, UnavailableMusicSaysWhyOnce) {
    put_music_in(root / "bin");
    // The line break inside the reason must come out as a space, or the complaint would take two
    // lines.
    host.unavailable_because = "no sound device: none\nat all";
    auto object = make_object();
    EXPECT_EQ(start(object), "driftlantern: no menu music: no sound device: none at all\n");
    EXPECT_EQ(host.played.size(), 1u);
}

TEST_F(MenuMusic, DamagedObjectSaysSoOnce) {
    // The song itself is good, so the damaged object data alone must keep it from being played.
    put_music_in(root / "bin");
    auto data = formats::testing::menu_object_data();
    data[24] = 0; // the compound file's signature
    MenuMusicObject object(data, root / "share");
    const std::string said = start(object);
    EXPECT_EQ(said.rfind("driftlantern: no menu music: the stored music object is damaged", 0), 0u)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(host.played.empty());
}

TEST_F(MenuMusic, MusicLastsAsLongAsTheObject) {
    put_music_in(root / "bin");
    {
        auto object = make_object();
        start(object);
        ASSERT_EQ(host.played.size(), 1u);
        // Still 0 after the verb has returned: the object keeps the playback, and the end of the
        // block destroys both.
        EXPECT_EQ(host.playbacks_ended, 0);
    }
    EXPECT_EQ(host.playbacks_ended, 1);
}

TEST(MainMenuMusicObject, IsTheStoredMediaPlayerObject) {
    // Whatever it finds, the game's own object must read cleanly: any
    // complaint other than a missing file or a missing device is a fault.
    MusicHost host;
    // This leaves the data directory as the one place where a song may turn up. If there is none,
    // the missing file is reported; if there is one, the host refuses to play it. Either way one
    // line is printed, so the test does not depend on what is installed.
    host.program_dir = fs::temp_directory_path() / "no_such_driftlantern_dir";
    host.unavailable_because = "no sound device here";
    auto object = create_main_menu_music_object();
    ::testing::internal::CaptureStderr();
    object->do_default_verb(host);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

struct SavedPath {
    const char* saved;
    std::optional<std::string> name;
};

TEST(PlainFileName, TakesOnlyAPlainNameAfterTheLastBackslash) {
    // What counts is the text after the last backslash, or the whole string if there is none, as
    // in "C:mainmenu.mid", refused for its colon. An empty rest, the dot names, a forward slash
    // and a control character such as the tab in the last case give no name either.
    const SavedPath cases[] = {
        {"C:\\DRIFT\\mainmenu.mid", "mainmenu.mid"},
        {"mainmenu.mid", "mainmenu.mid"},
        {"C:\\DRIFT\\", std::nullopt},
        {"C:\\DRIFT\\..", std::nullopt},
        {"C:\\DRIFT\\.", std::nullopt},
        {"C:\\DRIFT\\../../etc/passwd", std::nullopt},
        {"C:mainmenu.mid", std::nullopt},
        {"C:\\DRIFT\\/etc/passwd", std::nullopt},
        {"C:\\DRIFT\\main\tmenu.mid", std::nullopt},
    };
    for (const SavedPath& c : cases)
        EXPECT_EQ(plain_file_name(c.saved), c.name) << "saved path " << c.saved;
}

} // namespace
} // namespace dl::game

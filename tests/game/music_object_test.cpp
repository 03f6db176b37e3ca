#include "game/music_object.h"
#include "tests/formats/stored_object_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace dl::music {
namespace {

namespace fs = std::filesystem;

// A platform that only knows where the program is and what it was asked to
// play; each playback it hands out reports its own end.
class MusicOnlyPlatform final : public ui::Platform {
  public:
    struct Playback final : ui::MusicPlayback {
        explicit Playback(int& ended) : ended(ended) {}
        ~Playback() override { ++ended; }
        int& ended;
    };

    fs::path program_dir;
    std::optional<std::string> unavailable_because;
    std::vector<fs::path> played;
    int playbacks_ended = 0;

    std::unique_ptr<ui::MusicPlayback> play_music_looping(const fs::path& midi_file) override {
        played.push_back(midi_file);
        if (unavailable_because)
            throw ui::MusicUnavailable(*unavailable_because);
        return std::make_unique<Playback>(playbacks_ended);
    }
    fs::path program_directory() override { return program_dir; }

    [[noreturn]] static void not_needed() { throw std::logic_error("not needed by music"); }
    ui::PixelRect screen_rect() override { not_needed(); }
    ui::PixelRect desktop_rect() override { not_needed(); }
    float twips_per_pixel() override { not_needed(); }
    ui::PixelPoint pointer_on_screen() override { not_needed(); }
    ui::WindowHandle create_window(const ui::NativeWindowRequest&) override { not_needed(); }
    void destroy_window(ui::WindowHandle) override { not_needed(); }
    void set_window_visible(ui::WindowHandle, bool) override { not_needed(); }
    void set_window_rect(ui::WindowHandle, ui::PixelRect) override { not_needed(); }
    void raise_window(ui::WindowHandle) override { not_needed(); }
    void present(ui::WindowHandle, ui::PixelView) override { not_needed(); }
    void set_window_icon(ui::WindowHandle, ui::PixelView) override { not_needed(); }
    void set_window_cursor(ui::WindowHandle, const ui::PixelView*, ui::PixelPoint) override {
        not_needed();
    }
    std::uint64_t now_ms() override { not_needed(); }
    std::optional<ui::PlatformEvent> wait_event(std::optional<std::uint64_t>) override {
        not_needed();
    }
};

// A program directory and a data directory, both empty until a test puts
// mainmenu.mid in one of them.
class MenuMusic : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("menu_music_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        fs::create_directories(root / "share");
        platform.program_dir = root / "bin";
    }
    void TearDown() override { fs::remove_all(root); }

    static void put_music_in(const fs::path& directory) {
        std::ofstream(directory / "mainmenu.mid") << "MThd";
    }
    MenuMusicObject make_object() const {
        return MenuMusicObject(testing::menu_object_data(), root / "share");
    }
    // The verb's complaints on stderr, one string.
    std::string start(ui::EmbeddedObject& object) {
        ::testing::internal::CaptureStderr();
        EXPECT_NO_THROW(object.do_default_verb(platform));
        return ::testing::internal::GetCapturedStderr();
    }

    fs::path root;
    MusicOnlyPlatform platform;
};

TEST_F(MenuMusic, PlaysTheFileBesideTheProgramFirst) {
    put_music_in(root / "bin");
    put_music_in(root / "share");
    auto object = make_object();
    EXPECT_EQ(start(object), "");
    EXPECT_EQ(platform.played, std::vector<fs::path>{root / "bin" / "mainmenu.mid"});
}

TEST_F(MenuMusic, FallsBackToTheDataDirectory) {
    put_music_in(root / "share");
    auto object = make_object();
    EXPECT_EQ(start(object), "");
    EXPECT_EQ(platform.played, std::vector<fs::path>{root / "share" / "mainmenu.mid"});
}

TEST_F(MenuMusic, FindsARelativeDataDirectoryFromTheProgramsPlace) {
    // As installed: the program in PREFIX/games, its data in PREFIX/share/...
    put_music_in(root / "share");
    MenuMusicObject object(testing::menu_object_data(), "../share");
    EXPECT_EQ(start(object), "");
    EXPECT_EQ(platform.played, std::vector<fs::path>{root / "share" / "mainmenu.mid"});

    fs::remove(root / "share" / "mainmenu.mid");
    MenuMusicObject lost(testing::menu_object_data(), "../share");
    const std::string said = start(lost);
    EXPECT_NE(said.find(" nor " + (root / "share").string() + "\n"), std::string::npos) << said;
}

TEST_F(MenuMusic, MissingEverywhereSaysSoOnceAndStaysSilent) {
    auto object = make_object();
    const std::string said = start(object);
    EXPECT_EQ(said.rfind("driftlantern: no menu music: mainmenu.mid is in neither", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(platform.played.empty());
}

TEST_F(MenuMusic, WhateverStandsAtTheNameGoesToThePlayerWhichSaysWhy) {
    fs::create_directories(root / "bin" / "mainmenu.mid");
    fs::create_symlink(root / "nowhere.mid", root / "share" / "mainmenu.mid");
    auto object = make_object();
    start(object);
    EXPECT_EQ(platform.played, std::vector<fs::path>{root / "bin" / "mainmenu.mid"});
}

TEST_F(MenuMusic, UnavailableMusicSaysWhyOnce) {
    put_music_in(root / "bin");
    platform.unavailable_because = "no sound device: none\nat all";
    auto object = make_object();
    EXPECT_EQ(start(object), "driftlantern: no menu music: no sound device: none at all\n");
    EXPECT_EQ(platform.played.size(), 1u);
}

TEST_F(MenuMusic, DamagedObjectSaysSoOnce) {
    put_music_in(root / "bin");
    auto data = testing::menu_object_data();
    data[24] = 0; // the compound file's signature
    MenuMusicObject object(data, root / "share");
    const std::string said = start(object);
    EXPECT_EQ(said.rfind("driftlantern: no menu music: the stored music object is damaged", 0), 0u)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(platform.played.empty());
}

TEST_F(MenuMusic, MusicLastsAsLongAsTheObject) {
    put_music_in(root / "bin");
    {
        auto object = make_object();
        start(object);
        ASSERT_EQ(platform.played.size(), 1u);
        EXPECT_EQ(platform.playbacks_ended, 0);
    }
    EXPECT_EQ(platform.playbacks_ended, 1);
}

TEST(MainMenuMusicObject, IsTheStoredMediaPlayerObject) {
    // Whatever it finds, the game's own object must read cleanly: any
    // complaint other than a missing file or a missing device is a fault.
    MusicOnlyPlatform platform;
    platform.program_dir = fs::temp_directory_path() / "no_such_driftlantern_dir";
    platform.unavailable_because = "no sound device here";
    auto object = create_main_menu_music_object();
    ::testing::internal::CaptureStderr();
    object->do_default_verb(platform);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

struct SavedPath {
    const char* saved;
    std::optional<std::string> name;
};

TEST(PlainFileName, TakesOnlyAPlainNameAfterTheLastBackslash) {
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
} // namespace dl::music

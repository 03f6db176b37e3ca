// SPDX-License-Identifier: MIT
// The files of the desktop's the game reads before its first window are read
// only where they are regular files: a FIFO or a device in their place would
// hold the game, or spin.
#include "platform/x11/x11_display.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace dl::platform::x11 {
namespace {

namespace fs = std::filesystem;

class CursorTheme : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("driftlantern-cursors-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "icons");
        setenv("XCURSOR_PATH", (folder_ / "icons").c_str(), 1);
        unsetenv("XCURSOR_THEME");
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path theme(const std::string& name) {
        const fs::path path = folder_ / "icons" / name;
        fs::create_directories(path / "cursors");
        return path;
    }
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

    fs::path folder_;
};

TEST_F(CursorTheme, IsReadOnlyWhereItsIndexAndArrowAreRegularFilesAlongItsInheritance) {
    write(theme("default") / "index.theme", "[Icon Theme]\nInherits=Base\n");
    write(theme("Base") / "cursors" / "left_ptr", "Xcur");
    EXPECT_TRUE(cursor_theme_is_safe_to_read(""));

    // A FIFO where the inherited theme's arrow would be.
    fs::remove(theme("Base") / "cursors" / "left_ptr");
    ASSERT_EQ(mkfifo((theme("Base") / "cursors" / "left_ptr").c_str(), 0600), 0);
    EXPECT_FALSE(cursor_theme_is_safe_to_read(""));

    // The theme the resources name, whose index is a device.
    fs::create_symlink("/dev/zero", theme("Named") / "index.theme");
    EXPECT_FALSE(cursor_theme_is_safe_to_read("Xft.dpi: 96\nXcursor.theme: Named\n"));
    write(theme("Other") / "index.theme", "[Icon Theme]\n");
    setenv("XCURSOR_THEME", "Other", 1);
    EXPECT_TRUE(cursor_theme_is_safe_to_read("Xcursor.theme: Named\n"));
}

} // namespace
} // namespace dl::platform::x11

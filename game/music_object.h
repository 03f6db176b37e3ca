// SPDX-License-Identifier: MIT
// The main menu's music object: the media player's "MIDI Sequence" object
// that the menu's object container holds. Its default verb plays the MIDI
// file that the object names, over and over, until the object is destroyed.
#pragma once

#include "ui/embedded_object.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dl::game {

class MenuMusicObject final : public ui::EmbeddedObject {
  public:
    // `object_data` is the container's saved data for the object and must
    // outlive it; `data_directory` is where the game's data is installed,
    // relative to the program's directory (or absolute), so that the game
    // finds it under whatever prefix it was installed.
    MenuMusicObject(std::span<const std::uint8_t> object_data,
                    std::filesystem::path data_directory);

    // Plays the named MIDI file, found by its bare name beside the program or
    // else in the data directory and read strictly. Without it (or when it is
    // no song to play) the menu stays silent and one line on stderr says why;
    // this never throws. The host finds the file, opens it and plays the song.
    void do_default_verb(ui::ObjectHost& host) override;

  private:
    std::filesystem::path find_music_file(ui::ObjectHost& host) const;

    std::span<const std::uint8_t> object_data_;
    std::filesystem::path data_directory_;
    std::unique_ptr<ui::ObjectHost::Playing> playback_;
};

// The file name at the end of a path saved on a drive-rooted system
// ("C:\DIR\NAME.MID"), when it is a plain name that cannot lead anywhere else.
std::optional<std::string> plain_file_name(std::string_view saved_path);

// The object for oleMainMenu, holding the data the game carries for it.
std::unique_ptr<ui::EmbeddedObject> create_main_menu_music_object();

} // namespace dl::game

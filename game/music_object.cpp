// SPDX-License-Identifier: MIT
#include "game/music_object.h"

#include "formats/compound_file.h"
#include "formats/midi_song.h"
#include "formats/ole_native.h"
#include "formats/stored_object.h"
#include "platform/no_music.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace dl::game::embedded {
extern const std::span<const std::uint8_t> main_menu_object;
} // namespace dl::game::embedded

namespace dl::game {

namespace {

// A menu tune is a few kilobytes; anything this large is not one.
constexpr std::uint64_t largest_midi_file = 4 * 1024 * 1024;

// The music file could not be had; the text says why, for the player.
class NoMusicFile : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file is opened once and read whole, so the song that plays is the one
// that was checked, whatever happens at its name meanwhile.
platform::MidiSong read_song(ui::ObjectHost& host, const std::filesystem::path& midi_file) {
    const std::string name = midi_file.filename().string();
    const platform::RegularFile file = host.open_file(midi_file);
    if (file.size() == 0)
        throw NoMusicFile(name + " is empty");
    if (file.size() > largest_midi_file)
        throw NoMusicFile(name + " is " + std::to_string(file.size()) +
                          " bytes, too large for a MIDI file");
    try {
        return formats::read_midi_song(file.read_start(std::size_t(file.size())));
    } catch (const formats::NotAMidiSong& refused) {
        throw NoMusicFile(name + " " + refused.what());
    }
}

} // namespace

std::optional<std::string> plain_file_name(std::string_view saved_path) {
    const auto last_backslash = saved_path.rfind('\\');
    const std::string_view name = last_backslash == std::string_view::npos
                                      ? saved_path
                                      : saved_path.substr(last_backslash + 1);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F && c != '/' && c != ':';
    });
    if (!plain)
        return std::nullopt;
    return std::string(name);
}

MenuMusicObject::MenuMusicObject(std::span<const std::uint8_t> object_data,
                                 std::filesystem::path data_directory)
    : object_data_(object_data), data_directory_(std::move(data_directory)) {}

std::filesystem::path MenuMusicObject::find_music_file(ui::ObjectHost& host) const {
    const formats::CompoundFile object(formats::split_stored_object(object_data_).compound_file);
    const auto native =
        formats::parse_media_player_native_data(object.read_stream(u"\x01Ole10Native"));
    const auto name = plain_file_name(native.file_path);
    if (!name)
        throw formats::DamagedObject("the object names \"" + native.file_path +
                                     "\", which is no plain file name");
    const std::filesystem::path program_directory = host.program_directory();
    const std::filesystem::path data_directory =
        (program_directory / data_directory_).lexically_normal();
    for (const auto& directory : {program_directory, data_directory}) {
        // Whatever stands at the name is the file: reading it says why a
        // directory, a FIFO or a dangling link will not do.
        const auto candidate = directory / *name;
        if (host.anything_at(candidate))
            return candidate;
    }
    throw NoMusicFile(*name + " is in neither " + program_directory.string() + " nor " +
                      data_directory.string());
}

void MenuMusicObject::do_default_verb(ui::ObjectHost& host) {
    playback_.reset();
    try {
        playback_ = host.play_music_looping(read_song(host, find_music_file(host)));
    } catch (const formats::DamagedObject& damage) {
        platform::say_no_music(std::string("the stored music object is damaged: ") + damage.what());
    } catch (const std::exception& failure) {
        platform::say_no_music(failure.what());
    }
}

std::unique_ptr<ui::EmbeddedObject> create_main_menu_music_object() {
    return std::make_unique<MenuMusicObject>(embedded::main_menu_object, DL_DATA_FROM_PROGRAM);
}

} // namespace dl::game

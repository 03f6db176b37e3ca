// SPDX-License-Identifier: MIT
#include "ui/toolkit.h"

#include "platform/pixel_scale.h"

#include <utility>

namespace dl::ui {

// Joins the toolkit to the platform: it gathers spoken text over a turn and sends it as one
// utterance, keeps fonts and pictures at the platform's scale, and forwards an object's file and
// music requests. Text passes through say into a shared buffer until speak_what_was_said empties
// it. The scale is read here and again only when take_up_platform_scale is called.
Toolkit::Toolkit(platform::Platform& platform, PicturesAhead first_pictures, ToolkitOwner& owner,
                 PlayAids aids)
    : platform_(platform), twips_per_pixel_(platform.twips_per_pixel()),
      pixel_scale_(platform::pixel_scale_for(twips_per_pixel_)), fonts_(pixel_scale_),
      pictures_({twips_per_pixel_, pixel_scale_}, std::move(first_pictures)),
      object_host_(platform), owner_(owner), aids_(std::move(aids)) {}

// Only adds to the buffer: "Saved" then "Ready" gives "Saved. Ready", while "Saved!" then "Ready"
// gives "Saved! Ready".
void Toolkit::say(std::string_view text) {
    if (!aids_.speech || text.empty())
        return;
    // A text that ends without a stop gets one, so that the voice pauses
    // between it and the next ("Beta Error. That function is ...").
    if (!said_this_turn_.empty())
        said_this_turn_ += std::string_view(".!?").find(said_this_turn_.back()) ==
                                   std::string_view::npos
                               ? ". "
                               : " ";
    said_this_turn_ += text;
}

void Toolkit::speak_what_was_said() {
    if (said_this_turn_.empty())
        return;
    // No null check is needed, as say gathers nothing without speech.
    aids_.speech->say(said_this_turn_);
    said_this_turn_.clear();
}

// Returns true only when the scale differed. Fonts already opened stay valid, and captions render
// anew because the fonts at the new scale have other addresses.
bool Toolkit::take_up_platform_scale() {
    const float twips_per_pixel = platform_.twips_per_pixel();
    if (twips_per_pixel == twips_per_pixel_)
        return false;
    twips_per_pixel_ = twips_per_pixel;
    pixel_scale_ = platform::pixel_scale_for(twips_per_pixel_);
    fonts_.set_scale(pixel_scale_);
    pictures_.set_scale({}, {twips_per_pixel_, pixel_scale_});
    return true;
}

namespace {
// The platform's playback behind the object's.
struct PlatformPlaying final : ObjectHost::Playing {
    explicit PlatformPlaying(std::unique_ptr<platform::MusicPlayback> playback)
        : playback(std::move(playback)) {}
    // Owned here, so the playback is destroyed along with the handle the object holds.
    std::unique_ptr<platform::MusicPlayback> playback;
};
} // namespace

std::filesystem::path PlatformObjectHost::program_directory() {
    return platform_.program_directory();
}

bool PlatformObjectHost::anything_at(const std::filesystem::path& path) {
    return platform_.anything_at(path);
}

platform::RegularFile PlatformObjectHost::open_file(const std::filesystem::path& path) {
    return platform_.open_file(path);
}

std::unique_ptr<ObjectHost::Playing>
PlatformObjectHost::play_music_looping(const platform::MidiSong& song) {
    return std::make_unique<PlatformPlaying>(platform_.play_music_looping(song));
}

} // namespace dl::ui

// SPDX-License-Identifier: MIT
// The room's Load on the X11 platform, and the decoding inside it set against
// libjpeg-turbo and giflib decoding the same bytes. Usage: bench_room_load N
// [SCALE], SCALE (1 unless given) as the game's --scale.
// Each of the N rounds (after two to warm up) prints "load <ns> assets <n>",
// then five lines "decode <ns> reference <ns> reference_pictures <n>", where
// load is the whole Load of frmDemo1 (its 34 controls, its pictures,
// its window and its Load handler, which loads the hidden inventory), decode
// is the game's own decoding of the room's pictures into the pictures it
// draws (ui::decode_pictures_of, at the game's scale, as the decoding ahead
// does it), with nothing decoded beforehand, and reference is the libraries
// decoding each distinct JPEG and GIF among them once, as the game's sharing
// of identical copies does.

#include "bench/clock.h"
#include "bench/reference_decode.h"
#include "game/room.h"
#include "game/window_list.h"
#include "platform/x11/process_start.h"
#include "platform/x11/x11_platform.h"
#include "ui/application.h"

#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dl::bench {
namespace {

// Every picture-valued property of the room, in the order its Load reads them.
std::vector<ui::PictureRef> room_picture_properties() {
    const ui::WindowDescription& room = game::frmDemo1;
    std::vector<ui::PictureRef> properties{room.picture, room.icon, room.mouse_icon};
    for (const ui::ControlDescription& control : room.controls)
        if (control.kind == ui::ControlKind::Image || control.kind == ui::ControlKind::PictureBox)
            properties.push_back(control.picture);
    return properties;
}

template <typename Step> std::int64_t timed(Step&& step) {
    const std::int64_t start = monotonic_ns();
    step();
    return monotonic_ns() - start;
}

int run(int rounds, int scale) {
    platform::X11Platform platform(platform::settle_process_while_alone(),
                                   {.sound = true, .scale = scale});
    ui::Application app(platform, game::window_list());
    app.toolkit().fonts().check_installed();
    const ui::PictureScale game_scale{app.toolkit().twips_per_pixel(),
                                      app.toolkit().pixel_scale()};
    const ui::WindowDescription* const room[] = {&game::frmDemo1};

    const std::vector<ui::PictureRef> properties = room_picture_properties();
    std::vector<const formats::Asset*> distinct;
    std::set<const std::uint8_t*> seen;
    int assets_found = 0;
    for (const ui::PictureRef& property : properties)
        if (const formats::Asset* asset = property.file()) {
            ++assets_found;
            if (seen.insert(asset->bytes.data()).second &&
                asset->kind != formats::AssetKind::cursor)
                distinct.push_back(asset);
        }

    const auto game_decoding = [&] { ui::decode_pictures_of(room, game_scale); };
    const auto library_decoding = [&] {
        for (const formats::Asset* asset : distinct)
            if (asset->kind == formats::AssetKind::jpeg)
                decode_jpeg_with_libjpeg_turbo(asset->bytes);
            else
                decode_gif_with_giflib(asset->bytes);
    };

    constexpr int warm_up = 2, pairs_per_round = 5;
    for (int round = -warm_up; round < rounds; ++round) {
        const std::int64_t load = timed([&] { app.run_step([&] { app.load("frmDemo1"); }); });
        app.process_pending();
        app.unload("frmInventory");
        app.unload("frmDemo1");
        app.process_pending();

        if (round < 0)
            continue;
        std::cout << "load " << load << " assets " << assets_found << '\n';
        // Whichever decodes second finds the memory the first has just given
        // back; taking turns at going first keeps that from favouring one.
        for (int pair = 0; pair < pairs_per_round; ++pair) {
            std::int64_t decode = 0, reference = 0;
            if (pair % 2 == 0) {
                decode = timed(game_decoding);
                reference = timed(library_decoding);
            } else {
                reference = timed(library_decoding);
                decode = timed(game_decoding);
            }
            std::cout << "decode " << decode << " reference " << reference << " reference_pictures "
                      << distinct.size() << '\n';
        }
    }
    return 0;
}

} // namespace
} // namespace dl::bench

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::stoi(argv[1]) : 0;
    const int scale = argc > 2 ? std::stoi(argv[2]) : 1;
    if (rounds < 1 || scale < 1 || scale > dl::platform::largest_pixel_scale) {
        std::cerr << "usage: bench_room_load ROUNDS [SCALE]\n";
        return 2;
    }
    try {
        return dl::bench::run(rounds, scale);
    } catch (const std::exception& failure) {
        std::cerr << "bench_room_load: " << failure.what() << "\n";
        return 1;
    }
}

// SPDX-License-Identifier: MIT
// assettool OUTDIR PREVIEWDIR: writes the game's picture, cursor and icon
// files into OUTDIR and PNG views of them into PREVIEWDIR.
#include "game/manifest.h"
#include "tools/assettool/art.h"
#include "tools/assettool/gif_file.h"
#include "tools/assettool/jpeg_file.h"
#include "tools/assettool/paint.h"
#include "tools/assettool/pixel_map.h"
#include "tools/assettool/preview.h"
#include "tools/assettool/quantise.h"
#include "tools/assettool/windows_bitmap_file.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>
#include <string>

namespace dl::assettool {
namespace {

namespace fs = std::filesystem;
using game::ManifestEntry;

// The manifest's files by their symbols, so that the tool writes exactly what
// the game carries.
namespace files {
#define DL_ASSET(symbol, kind, name)                                                               \
    constexpr ManifestEntry symbol{#symbol, formats::AssetKind::kind, name};
#include "game/manifest.def"
#undef DL_ASSET
} // namespace files

const fs::path art_dir = DL_ART_DIR;

void write_file(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

struct Writer {
    fs::path out_dir;
    fs::path preview_dir;
    // Every small picture, gathered for one contact sheet.
    std::vector<Image> small_pictures;
    std::set<std::string_view> written;

    void jpeg(const ManifestEntry& asset, const EncodedJpeg& encoded) {
        write(asset, encoded.bytes);
        std::printf("%s: %zu bytes at quality scales %d/%d, %zu of them padding\n",
                    asset.file().c_str(), encoded.bytes.size(), encoded.quality_scale,
                    encoded.chroma_scale, encoded.padding);
        const Image decoded = decode_jpeg(encoded.bytes);
        write_previews(decoded, preview_dir, std::string(asset.symbol));
        gather(decoded);
    }
    void palette_picture(const ManifestEntry& asset, const Bytes& bytes,
                         const IndexedImage& image) {
        write(asset, bytes);
        std::printf("%s: %zu bytes\n", asset.file().c_str(), bytes.size());
        write_previews(image.to_image(), preview_dir, std::string(asset.symbol));
        gather(image.to_image());
    }
    void write(const ManifestEntry& asset, const Bytes& bytes) {
        write_file(out_dir / asset.file(), bytes);
        written.insert(asset.symbol);
    }
    // A manifest line without its art would leave the build without a file.
    void check_every_asset_written() const {
        for (const ManifestEntry& asset : game::manifest)
            if (!written.contains(asset.symbol))
                throw std::runtime_error("the manifest lists " + asset.file() +
                                         ", which nothing here paints");
    }
    void gather(const Image& image) {
        if (image.width < 640)
            small_pictures.push_back(image);
    }
    // The small pictures at 3x on one sheet, in the order they were written.
    void write_contact_sheet() const {
        constexpr int scale = 3, gap = 12, sheet_width = 1400;
        int x = gap, y = gap, row_height = 0;
        std::vector<std::pair<int, int>> places;
        for (const Image& picture : small_pictures) {
            if (x + picture.width * scale > sheet_width) {
                x = gap;
                y += row_height + gap;
                row_height = 0;
            }
            places.emplace_back(x, y);
            x += picture.width * scale + gap;
            row_height = std::max(row_height, picture.height * scale);
        }
        Image sheet(sheet_width, y + row_height + gap, rgb(60, 60, 66));
        for (std::size_t i = 0; i < small_pictures.size(); ++i) {
            const Image shown = scale_nearest(over_checkerboard(small_pictures[i]), scale);
            composite(sheet, shown, places[i].first, places[i].second, shown.width, shown.height);
        }
        write_png(sheet, preview_dir / "contact_sheet.png");
    }
};

// The white-blade sword is the grey-halves sword with both blade halves whitened.
IndexedImage whiten_blade(IndexedImage sword) {
    constexpr std::uint8_t light_grey = 7, dark_grey = 8, white = 15;
    for (auto& index : sword.indices)
        if (index == light_grey || index == dark_grey)
            index = white;
    sword.palette[white] = standard_16_colours[white];
    return sword;
}

struct Placement {
    int pose; // index into the list of poses
    int left, top;
};

// Where the room shows each frame of the character, in walk order; the poses
// in the order their files are written.
constexpr int stand = 0, together = 1, half = 2, full = 3, facing_door = 4;
constexpr Placement walk[] = {{stand, 8, 344},     {together, 24, 344},  {half, 40, 344},
                              {full, 48, 346},     {half, 72, 344},      {half, 72, 344},
                              {together, 88, 344}, {half, 111, 344},     {full, 119, 346},
                              {half, 143, 344},    {together, 159, 344}, {facing_door, 160, 304}};

void write_room_views(const Writer& writer, const Image& room, const std::vector<Image>& frames,
                      const Image& lying_mat) {
    auto scene_at = [&](const Placement& step) {
        Image scene = room;
        composite(scene, lying_mat, 128, 360, 117, 27);
        const Image& frame = frames[std::size_t(step.pose)];
        composite(scene, frame, step.left, step.top, frame.width, frame.height);
        return scene;
    };
    write_previews(scene_at(walk[0]), writer.preview_dir, "room_composite_start");
    const Image at_the_door = scene_at(walk[11]);
    write_previews(at_the_door, writer.preview_dir, "room_composite_at_door");
    // The doorway at 4x: door, mat squeezed onto the lawn, and the figure in front.
    Image doorway(190, 190);
    for (int y = 0; y < doorway.height; ++y)
        for (int x = 0; x < doorway.width; ++x)
            doorway.at(x, y) = at_the_door.at(100 + x, 220 + y);
    write_png(scale_nearest(doorway, 4), writer.preview_dir / "room_doorway@4x.png");

    // The mat as it lies in the room, squeezed to 117 x 27 over the lawn.
    Image lying(117, 27);
    for (int y = 0; y < lying.height; ++y)
        for (int x = 0; x < lying.width; ++x)
            lying.at(x, y) = room.at(128 + x, 360 + y);
    composite(lying, lying_mat, 0, 0, 117, 27);
    write_previews(lying, writer.preview_dir, "room_doormat_lying");

    // The door hotspot and the two feet lines, to check that the art lines up with the room.
    Image debug = scene_at(walk[0]);
    const Image& at_door = frames[facing_door];
    composite(debug, at_door, 160, 304, at_door.width, at_door.height);
    for (int x = 151; x < 151 + 73; ++x)
        debug.at(x, 233) = debug.at(x, 233 + 123) = rgb(255, 0, 255);
    for (int y = 233; y < 233 + 124; ++y)
        debug.at(151, y) = debug.at(151 + 72, y) = rgb(255, 0, 255);
    for (int x = 0; x < room.width; x += 2) {
        debug.at(x, 437) = rgb(255, 255, 0); // bottom row of the side-view frames
        debug.at(x, 397) = rgb(0, 255, 0);   // bottom row of the frame at the door
    }
    write_previews(debug, writer.preview_dir, "room_composite_debug");

    // The twelve walk steps in reading order, six to a row, cut to the walkway.
    constexpr int cut_top = 290, cut_width = 230, cut_height = 160, per_row = 6;
    Image sheet(cut_width * per_row, cut_height * 2);
    for (int step = 0; step < 12; ++step) {
        const Image scene = scene_at(walk[step]);
        const int left = step % per_row * cut_width, top = step / per_row * cut_height;
        for (int y = 0; y < cut_height; ++y)
            for (int x = 0; x < cut_width; ++x)
                sheet.at(left + x, top + y) = scene.at(x, cut_top + y);
    }
    write_png(sheet, writer.preview_dir / "walk_sequence.png");
    // The same steps as the room plays them, one every 150 ms, held two
    // seconds at each end before it starts again.
    std::vector<IndexedImage> animation;
    std::vector<int> delays;
    std::vector<int> every_index(256);
    std::iota(every_index.begin(), every_index.end(), 0);
    for (int step = 0; step < 12; ++step) {
        const Image scene = scene_at(walk[step]);
        Image cut(cut_width + 40, cut_height);
        for (int y = 0; y < cut.height; ++y)
            for (int x = 0; x < cut.width; ++x)
                cut.at(x, y) = scene.at(x, cut_top + y);
        animation.push_back(quantise(cut, every_index));
        delays.push_back(step == 0 || step == 11 ? 200 : 15);
    }
    write_file(writer.preview_dir / "walk_animation.gif", encode_animation(animation, delays));

    // Every pose on one grey line, feet aligned.
    int total = 0;
    for (const Image& frame : frames)
        total += frame.width + 8;
    Image poses(total, 100, rgb(82, 82, 82));
    int x = 4;
    for (const Image& frame : frames) {
        composite(poses, frame, x, 98 - frame.height, frame.width, frame.height);
        x += frame.width + 8;
    }
    write_previews(poses, writer.preview_dir, "poses");
}

void run(const fs::path& out_dir, const fs::path& preview_dir) {
    fs::create_directories(out_dir);
    fs::create_directories(preview_dir);
    Writer writer{out_dir, preview_dir, {}, {}};

    const Image menu = paint_menu_background();
    writer.jpeg(files::mainmenu_background, encode_editor_jpeg(menu, 96, 94'063));
    writer.jpeg(files::splash_logo, encode_editor_jpeg(paint_splash_logo(), 72, 18'186));
    writer.jpeg(files::inventory_doormat, encode_editor_jpeg(paint_flat_doormat(), 72, 7'299));
    const Image room = paint_room_background();
    const EncodedJpeg room_file = encode_camera_jpeg(room, 300, 203'200);
    writer.jpeg(files::room_background, room_file);

    std::vector<int> every_index(256);
    std::iota(every_index.begin(), every_index.end(), 0);
    const IndexedImage icon = quantise(paint_icon(), every_index);
    writer.palette_picture(files::mainmenu_icon, encode_icon(icon), icon);

    const IndexedImage sword = load_pixel_map(art_dir / "sword_cursor.txt");
    writer.palette_picture(files::mainmenu_cursor, encode_cursor(sword, {0, 0, 16, false}), sword);
    const IndexedImage white_sword = whiten_blade(sword);
    writer.palette_picture(files::room_cursor, encode_cursor(white_sword, {0, 0, 16, false}),
                           white_sword);
    const IndexedImage hand = load_pixel_map(art_dir / "hand_cursor.txt");
    writer.palette_picture(files::inventory_cursor, encode_cursor(hand, {12, 1, 0, true}), hand);

    std::vector<Image> poses;
    // Each pose's pixel map is named after its file.
    for (const ManifestEntry& file : {files::stand_still, files::walk_together, files::walk_half,
                                      files::walk_full, files::walk_up}) {
        const IndexedImage pose = load_pixel_map(art_dir / (std::string(file.symbol) + ".txt"));
        writer.palette_picture(file, encode_gif(pose), pose);
        poses.push_back(pose.to_image());
    }

    // The mat's 213 drawn colours fill the table around its transparent green.
    constexpr int mat_transparent = 149;
    std::vector<int> mat_slots;
    for (int i = 0; mat_slots.size() < 213; ++i)
        if (i != mat_transparent)
            mat_slots.push_back(i);
    const IndexedImage mat =
        quantise(paint_lying_doormat(), mat_slots, mat_transparent, rgb(0x00, 0x84, 0x42));
    writer.palette_picture(files::room_doormat, encode_gif(mat), mat);

    write_room_views(writer, decode_jpeg(room_file.bytes), poses, mat.to_image());
    writer.write_contact_sheet();
    writer.check_every_asset_written();
}

} // namespace
} // namespace dl::assettool

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: assettool OUTDIR PREVIEWDIR\n");
        return 2;
    }
    try {
        dl::assettool::run(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "assettool: %s\n", error.what());
        return 1;
    }
    return 0;
}

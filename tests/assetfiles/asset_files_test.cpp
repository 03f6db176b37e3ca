// SPDX-License-Identifier: MIT
// The generated picture, cursor and icon files, read back and checked
// against the game's asset catalogue.
#include "game/manifest.h"
#include "tests/assetfiles/format_readers.h"
#include "tests/assetfiles/luminance.h"
#include "tools/assettool/art.h"
#include "tools/jpeg_memory/jpeg_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <type_traits>
#include <variant>

namespace dl::assetfiles {
namespace {

// Compares the asset files with a table of what their bytes must hold, then measures the decoded
// pictures against places in the room. CatalogueTest runs once for each row: it finds the file
// through the manifest, reads it, and lets the variant in the row choose the JPEG, GIF, cursor or
// icon check. Rows may share a file, and a manifest test goes the other way, from each listed file
// to a row. The later tests take single files and check transparency, hotspots, contrast, light
// and footing. The last paints the theme icon in memory and reads no file.
struct JpegExpected {
    int jfif_minor;
    int dots_per_inch;
    int luma_sampling; // 2 for 4:2:0, 1 for 4:4:4
    int restart_interval;
    bool standard_tables;
    bool editor_segments; // APP13 metadata with a preview, and APP14 "Adobe"
};

// GIF transparency names a palette index, so the index and the colour stored there are checked
// apart. The count takes in each distinct index among the pixels, the transparent one too: {14,
// 0xFFFFFF, 15} means 14 drawn colours and the ground at index 14.
struct GifExpected {
    int transparent_index;
    std::uint32_t transparent_colour;
    int colours_in_use;
};

struct CursorExpected {
    int hotspot_x, hotspot_y;
    int colour_count;
    // An uncompressed bitmap may leave this field 0, as the swords do. The hand fills it in: 512
    // bytes of pixels (32 x 32 at half a byte) and 128 of mask (32 rows of 4 bytes) make 640.
    std::uint32_t image_size_field;
    // The colours of the pixels the mask leaves opaque, as 0xRRGGBB. The set has to match exactly,
    // so an extra shade fails as surely as a lost one.
    std::set<std::uint32_t> colours;
};

// Empty, since the icon's values stand in check_icon itself; the type is there to let the variant
// tell an icon row from the others.
struct IconExpected {};

struct CatalogueEntry {
    const char* asset;  // the owner, as a test name
    const char* symbol; // its file in the manifest
    std::size_t bytes;  // 0 where giflib's encoder decides the size
    int width, height;
    // The order of the alternatives counts: the manifest test below uses index() to look up the
    // expected kind, so a type added or moved here needs the same change in its list.
    std::variant<JpegExpected, GifExpected, CursorExpected, IconExpected> format;
};

const std::set<std::uint32_t> grey_sword{0x000000, 0xC0C0C0, 0x808080, 0x808000};
const std::set<std::uint32_t> white_sword{0x000000, 0xFFFFFF, 0x808000};
const std::set<std::uint32_t> hand{0xFFFFFF, 0xC0C0C0, 0x808080, 0x000000, 0x000080, 0x0000FF};

// Shared by the rows that show the same file, so that a redrawn frame is changed in one place;
// walk_half alone serves four rows.
const GifExpected legs_together{14, 0xFFFFFF, 15};
const GifExpected half_stride{16, 0xFFFFFF, 17};
const GifExpected full_stride{13, 0xFFFFFF, 14};

const CatalogueEntry catalogue[] = {
    {"frmMainMenu_background", "mainmenu_background", 94'063, 640, 480,
     JpegExpected{2, 96, 1, 80, false, true}},
    {"frmMainMenu_icon", "mainmenu_icon", 2'238, 32, 32, IconExpected{}},
    {"frmMainMenu_cursor", "mainmenu_cursor", 766, 32, 32, CursorExpected{0, 0, 16, 0, grey_sword}},
    {"frmSplash_logo", "splash_logo", 18'186, 406, 117, JpegExpected{2, 72, 1, 51, false, true}},
    {"frmDemo1_background", "room_background", 203'200, 640, 480,
     JpegExpected{1, 300, 2, 0, true, false}},
    {"frmDemo1_cursor", "room_cursor", 766, 32, 32, CursorExpected{0, 0, 16, 0, white_sword}},
    {"picWalkUp", "walk_up", 0, 50, 94, GifExpected{14, 0xFFFFFF, 15}},
    {"picStandStill", "stand_still", 0, 52, 94, GifExpected{5, 0x525252, 15}},
    {"picWalk9", "walk_together", 0, 40, 94, legs_together},
    {"picWalk8", "walk_half", 0, 38, 94, half_stride},
    {"picWalk7", "walk_full", 0, 62, 92, full_stride},
    {"picWalk6", "walk_half", 0, 38, 94, half_stride},
    {"picWalk5", "walk_together", 0, 40, 94, legs_together},
    {"picWalk4", "walk_half", 0, 38, 94, half_stride},
    {"picWalk3", "walk_full", 0, 62, 92, full_stride},
    {"picWalk2", "walk_half", 0, 38, 94, half_stride},
    {"picWalk1", "walk_together", 0, 40, 94, legs_together},
    {"frmDemo1_doormat", "room_doormat", 0, 117, 51, GifExpected{149, 0x008442, 214}},
    {"frmInventory_cursor", "inventory_cursor", 766, 32, 32, CursorExpected{12, 1, 0, 640, hand}},
    {"frmInventory_doormat", "inventory_doormat", 7'299, 70, 38,
     JpegExpected{2, 72, 1, 9, false, true}},
};

// Reads the file twice in different ways: first its markers and headers, compared field by field
// with the row, and at the end a full decode of the pixels.
void check_jpeg(const Bytes& bytes, const CatalogueEntry& entry, const JpegExpected& expected) {
    const JpegLayout jpeg = read_jpeg_layout(bytes);
    // A JPEG opens with SOI (0xD8) and closes with EOI (0xD9).
    EXPECT_EQ(jpeg.markers.front(), 0xD8);
    EXPECT_EQ(jpeg.markers.back(), 0xD9);
    EXPECT_EQ(jpeg.markers.at(1), 0xE0) << "JFIF APP0 follows SOI";
    EXPECT_EQ(jpeg.jfif_major, 1);
    EXPECT_EQ(jpeg.jfif_minor, expected.jfif_minor);
    EXPECT_EQ(jpeg.density_unit, 1) << "dots per inch";
    EXPECT_EQ(jpeg.x_density, expected.dots_per_inch);
    EXPECT_EQ(jpeg.y_density, expected.dots_per_inch);
    EXPECT_EQ(jpeg.thumbnail_width, 0);
    EXPECT_EQ(jpeg.thumbnail_height, 0);

    EXPECT_EQ(std::count(jpeg.markers.begin(), jpeg.markers.end(), 0xC0), 1)
        << "one baseline frame";
    // The other ways to code a frame: extended, progressive and lossless with Huffman codes, and
    // two with arithmetic codes.
    for (int other_frame : {0xC1, 0xC2, 0xC3, 0xC9, 0xCA})
        EXPECT_EQ(std::count(jpeg.markers.begin(), jpeg.markers.end(), other_frame), 0);
    EXPECT_EQ(jpeg.precision, 8);
    EXPECT_EQ(jpeg.width, entry.width);
    EXPECT_EQ(jpeg.height, entry.height);
    // The loop below indexes three components, so a wrong count has to end the check here.
    ASSERT_EQ(jpeg.components.size(), 3u);
    // Just luma varies: 2, 1, 1 stores the two colour components at half the width and height,
    // while 1, 1, 1 stores all three in full.
    const int sampling[3] = {expected.luma_sampling, 1, 1};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE("component " + std::to_string(c));
        EXPECT_EQ(jpeg.components[std::size_t(c)].id, c + 1);
        EXPECT_EQ(jpeg.components[std::size_t(c)].h_sampling, sampling[c]);
        EXPECT_EQ(jpeg.components[std::size_t(c)].v_sampling, sampling[c]);
        // Luma has a quantization table to itself and the two colour components share the other.
        EXPECT_EQ(jpeg.components[std::size_t(c)].quant_table, c == 0 ? 0 : 1);
    }
    EXPECT_EQ(jpeg.quant_tables, 2);
    // One DC and one AC table for luma, and the same again for the colour components.
    EXPECT_EQ(jpeg.huffman_tables.size(), 4u);
    EXPECT_EQ(uses_standard_huffman_tables(jpeg), expected.standard_tables);
    EXPECT_EQ(jpeg.scans, 1);
    EXPECT_EQ(jpeg.scan_components, 3) << "one interleaved scan";

    // The interval counts coded units. At 4:4:4 a unit is 8 pixels wide, so one row of the
    // 406-pixel logo is 406 / 8 rounded up, 51 units.
    EXPECT_EQ(jpeg.restart_interval, expected.restart_interval);
    // Rounded up, as a part row is still coded: the logo's 117 lines make 15 rows and so 14
    // markers, with none after the last. The sum holds because the files with an interval are
    // 4:4:4, where a row of units is 8 lines high.
    const int block_rows = (entry.height + 7) / 8;
    EXPECT_EQ(jpeg.restart_markers, expected.restart_interval ? block_rows - 1 : 0)
        << "a restart marker between every two rows of blocks";

    EXPECT_EQ(jpeg.editor_metadata, expected.editor_segments);
    EXPECT_EQ(jpeg.metadata_preview, expected.editor_segments);
    EXPECT_EQ(jpeg.adobe, expected.editor_segments);
    // The transform value means something only where the Adobe segment is there to carry it.
    if (expected.editor_segments) {
        EXPECT_EQ(jpeg.adobe_transform, 1) << "YCbCr";
    }
    EXPECT_EQ(jpeg.fill_bytes_before_end > 0, !expected.editor_segments)
        << "only the room background is brought to size by fill bytes";

    // The checks so far looked at the layout; decoding shows that the compressed data gives a
    // picture of the same size.
    const tools::JpegSamples pixels = tools::decompress_jpeg(bytes);
    EXPECT_EQ(pixels.width, entry.width);
    EXPECT_EQ(pixels.height, entry.height);
}

void check_gif(const Bytes& bytes, const CatalogueEntry& entry, const GifExpected& expected) {
    const GifLayout gif = read_gif_layout(bytes);
    EXPECT_EQ(gif.signature, "GIF89a");
    EXPECT_EQ(gif.screen_width, entry.width);
    EXPECT_EQ(gif.screen_height, entry.height);
    EXPECT_TRUE(gif.global_table);
    // The table is full size even for a frame that uses 14 colours, which is why the colours in
    // use are counted from the pixels below.
    EXPECT_EQ(gif.global_table_entries, 256);
    EXPECT_EQ(gif.colour_resolution, 8);
    EXPECT_FALSE(gif.sorted);
    EXPECT_EQ(gif.background, 0);
    EXPECT_EQ(gif.aspect, 0);
    // One control block for the one image. It carries the transparent index, so without it the
    // frame would be drawn with its ground.
    EXPECT_EQ(gif.graphic_controls, 1);
    EXPECT_EQ(gif.other_extensions, 0);
    EXPECT_EQ(gif.disposal, 0);
    EXPECT_FALSE(gif.user_input);
    EXPECT_EQ(gif.delay, 0);
    EXPECT_TRUE(gif.transparency);
    EXPECT_EQ(gif.transparent_index, expected.transparent_index);
    EXPECT_EQ(gif.palette[std::size_t(expected.transparent_index)], expected.transparent_colour);
    EXPECT_EQ(gif.images, 1);
    EXPECT_EQ(gif.left, 0);
    EXPECT_EQ(gif.top, 0);
    // The image fills the whole screen area from its top-left corner, so pixel positions in the
    // file are positions in the frame.
    EXPECT_EQ(gif.width, entry.width);
    EXPECT_EQ(gif.height, entry.height);
    EXPECT_FALSE(gif.local_table);
    EXPECT_FALSE(gif.interlaced);
    EXPECT_EQ(gif.lzw_minimum_code_size, 8);
    EXPECT_TRUE(gif.ends_with_trailer);

    const std::vector<std::uint8_t> indices = read_gif_indices(bytes);
    // A set keeps each index once, so its size is the number of different indices used, whatever
    // their colours.
    const std::set<int> in_use(indices.begin(), indices.end());
    EXPECT_EQ(int(in_use.size()), expected.colours_in_use);
    // An index set as transparent but used by no pixel would leave an opaque rectangle.
    EXPECT_TRUE(in_use.contains(expected.transparent_index));
}

void check_cursor(const Bytes& bytes, const CatalogueEntry& entry, const CursorExpected& expected) {
    const WindowsIconFile cursor = read_windows_icon(bytes);
    // Cursor and icon files share one layout, and this type tells them apart: 2 for a cursor, 1
    // for an icon.
    EXPECT_EQ(cursor.type, 2);
    EXPECT_EQ(cursor.images, 1);
    EXPECT_EQ(cursor.width, entry.width);
    EXPECT_EQ(cursor.height, entry.height);
    EXPECT_EQ(cursor.colour_count, expected.colour_count);
    EXPECT_EQ(cursor.reserved, 0);
    // These two directory fields hold the hotspot in a cursor file, but planes and bit count in an
    // icon file, where check_icon expects 0.
    EXPECT_EQ(cursor.field4, expected.hotspot_x);
    EXPECT_EQ(cursor.field6, expected.hotspot_y);
    // A 40-byte header, 16 palette entries of 4 bytes, 512 bytes of pixels and 128 of mask come to
    // 744. With the 22 bytes before it, 6 of file header and 16 of directory entry, that gives the
    // 766 bytes in the catalogue.
    EXPECT_EQ(cursor.image_size, 744u);
    EXPECT_EQ(cursor.image_offset, 22u);
    EXPECT_EQ(cursor.header_size, 40);
    EXPECT_EQ(cursor.bitmap_width, 32);
    // Twice the height of the picture, because the header counts the colour rows and the mask rows
    // together.
    EXPECT_EQ(cursor.bitmap_height, 64);
    EXPECT_EQ(cursor.planes, 1);
    EXPECT_EQ(cursor.bits_per_pixel, 4);
    EXPECT_EQ(cursor.compression, 0);
    EXPECT_EQ(cursor.image_size_field, expected.image_size_field);
    const std::vector<std::uint32_t> standard_16 = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // Compared in order, since the pixels refer to colours by position; index 0 must be black for
    // the mask check below.
    EXPECT_EQ(cursor.palette, standard_16);

    std::set<std::uint32_t> opaque_colours;
    for (std::size_t p = 0; p < cursor.colour_indices.size(); ++p) {
        // Where the mask is set the screen shows through and the pixel's colour is XORed onto it,
        // so nothing but black leaves the screen as it was.
        if (cursor.mask_set[p]) {
            EXPECT_EQ(cursor.colour_indices[p], 0) << "pixel " << p << " would invert the screen";
        } else {
            opaque_colours.insert(cursor.palette[std::size_t(cursor.colour_indices[p])]);
        }
    }
    EXPECT_EQ(opaque_colours, expected.colours);
    // The mask is a flat list of rows, 32 entries each from the top: the hand's hotspot (12, 1) is
    // entry 1 * 32 + 12 = 44.
    EXPECT_FALSE(cursor.mask_set[std::size_t(expected.hotspot_y * 32 + expected.hotspot_x)])
        << "the hotspot lies on the drawn pointer";
}

void check_icon(const Bytes& bytes, const CatalogueEntry& entry) {
    const WindowsIconFile icon = read_windows_icon(bytes);
    EXPECT_EQ(icon.type, 1);
    EXPECT_EQ(icon.images, 1);
    EXPECT_EQ(icon.width, entry.width);
    EXPECT_EQ(icon.height, entry.height);
    EXPECT_EQ(icon.colour_count, 255);
    EXPECT_EQ(icon.field4, 0) << "planes";
    EXPECT_EQ(icon.field6, 0) << "bit count";
    // A 40-byte header, 256 palette entries of 4 bytes, 1,024 bytes of pixels at one byte each and
    // 128 of mask. With the 22 bytes before it that is the catalogue's 2,238.
    EXPECT_EQ(icon.image_size, 2'216u);
    EXPECT_EQ(icon.image_offset, 22u);
    EXPECT_EQ(icon.header_size, 40);
    EXPECT_EQ(icon.bitmap_width, 32);
    EXPECT_EQ(icon.bitmap_height, 64);
    EXPECT_EQ(icon.planes, 1);
    EXPECT_EQ(icon.bits_per_pixel, 8);
    EXPECT_EQ(icon.compression, 0);
    const std::set<int> in_use(icon.colour_indices.begin(), icon.colour_indices.end());
    // Each palette entry is used by at least one of the 1,024 pixels.
    EXPECT_EQ(in_use.size(), 256u);
    EXPECT_EQ(std::count(icon.mask_set.begin(), icon.mask_set.end(), true), 0) << "fully opaque";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CatalogueEntry; without it a failing row would be printed as raw bytes.
void PrintTo(const CatalogueEntry& entry, std::ostream* out) {
    *out << entry.asset << " in " << entry.symbol;
}

// Gives a pointer into the manifest table itself, or null for a symbol it does not list, so
// callers check before they use it.
const game::ManifestEntry* in_manifest(std::string_view symbol) {
    // Taken by reference, as the address returned must be that of the table's entry and not of a
    // copy that ends with the loop.
    for (const game::ManifestEntry& listed : game::manifest)
        if (listed.symbol == symbol)
            return &listed;
    return nullptr;
}

class CatalogueTest : public testing::TestWithParam<CatalogueEntry> {};

TEST_P(CatalogueTest, FileFollowsItsFormat) {
    const CatalogueEntry& entry = GetParam();
    SCOPED_TRACE(entry.symbol);
    const game::ManifestEntry* file = in_manifest(entry.symbol);
    // Has to stop the test, because the next line reads through the pointer.
    ASSERT_NE(file, nullptr) << "not in the manifest";
    const Bytes bytes = read_asset(file->file());
    // A size of 0 in the row means the length is not fixed, and the check is left out.
    if (entry.bytes) {
        EXPECT_EQ(bytes.size(), entry.bytes);
    }
    std::visit(
        [&](const auto& expected) {
            using Kind = std::decay_t<decltype(expected)>;
            // The lambda is compiled once for each alternative, and if constexpr drops the calls
            // that do not fit; with a plain if, check_jpeg would be offered a GifExpected and the
            // build would fail. The last branch takes whatever is left, so a new alternative needs
            // a branch of its own before it.
            if constexpr (std::is_same_v<Kind, JpegExpected>)
                check_jpeg(bytes, entry, expected);
            else if constexpr (std::is_same_v<Kind, GifExpected>)
                check_gif(bytes, entry, expected);
            else if constexpr (std::is_same_v<Kind, CursorExpected>)
                check_cursor(bytes, entry, expected);
            else
                check_icon(bytes, entry);
        },
        entry.format);
}

INSTANTIATE_TEST_SUITE_P(Assets, CatalogueTest, testing::ValuesIn(catalogue),
                         [](const testing::TestParamInfo<CatalogueEntry>& info) {
                             // GoogleTest wants these names unique and made of letters, digits and
                             // underscores. The symbol would not do, as rows that share a file
                             // repeat it.
                             return std::string(info.param.asset);
                         });

// Every file the game carries is checked above, as the kind its table says.
TEST(Manifest, ListsEachCheckedFileWithTheKindItsChecksExpect) {
    for (const game::ManifestEntry& listed : game::manifest) {
        SCOPED_TRACE(listed.file());
        // For a shared file the first row found speaks for all: walk_half is judged by picWalk8.
        const auto checked = std::find_if(
            std::begin(catalogue), std::end(catalogue),
            [&](const CatalogueEntry& entry) { return listed.symbol == entry.symbol; });
        // Stops here for a file without a row, since the end of the table must not be read.
        ASSERT_NE(checked, std::end(catalogue)) << "no owner in the table above";
        // Listed in the order of the variant's alternatives, which is what index() counts.
        const formats::AssetKind expected_kind[] = {
            formats::AssetKind::jpeg, formats::AssetKind::gif, formats::AssetKind::cursor,
            formats::AssetKind::icon};
        EXPECT_EQ(listed.kind, expected_kind[checked->format.index()]);
    }
}

// Transparency goes by index: each picture's own index, whatever its colour.
TEST(SpriteTransparency, StandingFrameKeepsItsWhiteShirtOpaque) {
    const Bytes bytes = read_asset("stand_still.gif");
    const GifLayout gif = read_gif_layout(bytes);
    const std::vector<std::uint8_t> indices = read_gif_indices(bytes);
    // Counts pixels that are white by colour but do not carry the transparent index. The ground of
    // this frame is grey, index 5, so its white can be drawn.
    const long white_opaque = std::count_if(indices.begin(), indices.end(), [&](std::uint8_t i) {
        return i != gif.transparent_index && gif.palette[i] == 0xFFFFFF;
    });
    EXPECT_EQ(white_opaque, 32);
}

TEST(SpriteTransparency, FramesWithWhiteGroundHoldOpaqueGreyAsTheStandingFrameCannot) {
    for (const char* file : {"walk_up.gif", "walk_half.gif"}) {
        SCOPED_TRACE(file);
        const Bytes bytes = read_asset(file);
        const GifLayout gif = read_gif_layout(bytes);
        const std::vector<std::uint8_t> indices = read_gif_indices(bytes);
        // The reverse of the frame above: here white is the ground, and the grey that is
        // see-through there has to appear as a drawn colour.
        EXPECT_TRUE(std::any_of(indices.begin(), indices.end(), [&](std::uint8_t i) {
            return i != gif.transparent_index && gif.palette[i] == 0x525252;
        }));
    }
}

TEST(SpriteTransparency, FeetStandOnTheBottomRowAndNothingTouchesTheTop) {
    for (const char* file :
         {"stand_still.gif", "walk_together.gif", "walk_half.gif", "walk_full.gif"}) {
        SCOPED_TRACE(file);
        const Bytes bytes = read_asset(file);
        const GifLayout gif = read_gif_layout(bytes);
        const std::vector<std::uint8_t> indices = read_gif_indices(bytes);
        // Rows follow one another, so row y runs from y * width up to, but not including, (y + 1)
        // * width.
        auto row_is_empty = [&](int y) {
            return std::all_of(indices.begin() + long(y) * gif.width,
                               indices.begin() + long(y + 1) * gif.width,
                               [&](std::uint8_t i) { return i == gif.transparent_index; });
        };
        EXPECT_FALSE(row_is_empty(gif.height - 1));
        EXPECT_TRUE(row_is_empty(0));
    }
}

// At the door the figure stands on the doormat, which lies on the lawn at
// room rows 360 to 386; the frame itself reaches down to row 397.
TEST(SpriteTransparency, BackViewStandsOnTheDoormat) {
    const Bytes bytes = read_asset("walk_up.gif");
    const GifLayout gif = read_gif_layout(bytes);
    const std::vector<std::uint8_t> indices = read_gif_indices(bytes);
    constexpr int frame_top = 304, mat_top = 360, mat_bottom = 386;
    // A frame with no opaque pixel keeps -1, which puts its lowest row at 303 and fails the first
    // check below.
    int lowest = -1;
    for (int y = 0; y < gif.height; ++y)
        for (int x = 0; x < gif.width; ++x)
            if (indices[std::size_t(y * gif.width + x)] != gif.transparent_index)
                lowest = y;
    // In the frame's own rows the two limits allow 68 to 82: 304 + 68 = 372 is twelve rows down
    // the mat, and 304 + 82 = 386 is its last row.
    EXPECT_GE(frame_top + lowest, mat_top + 12) << "on the mat, not behind it";
    EXPECT_LE(frame_top + lowest, mat_bottom);
}

TEST(RoomDoormat, NarrowTopEdgeLeavesTheCornersTransparent) {
    const Bytes bytes = read_asset("room_doormat.gif");
    const GifLayout gif = read_gif_layout(bytes);
    const std::vector<std::uint8_t> indices = read_gif_indices(bytes);
    auto at = [&](int x, int y) { return indices[std::size_t(y * gif.width + x)]; };
    // The room squeezes the mat to 27 rows; its top rows keep lawn on both sides.
    for (int y = 0; y < 6; ++y) {
        // These are rows of the file, before squeezing. With 51 rows taken down to 27, the first
        // six supply the top four on the lawn, from file rows 0, 1, 3 and 5.
        EXPECT_EQ(at(0, y), gif.transparent_index) << "row " << y;
        EXPECT_EQ(at(gif.width - 1, y), gif.transparent_index) << "row " << y;
    }
    // The middle and the lower edge must be drawn, or an empty picture would pass the corner
    // checks.
    EXPECT_NE(at(gif.width / 2, gif.height / 2), gif.transparent_index);
    EXPECT_NE(at(gif.width / 2, gif.height - 2), gif.transparent_index);
}

// Squeezed to 117 x 27 as the room lays it on the lawn (nearest rows), the
// mat's blue lettering stands out from the brown weave, and each of its three
// lines keeps rows of its own.
TEST(RoomDoormat, LetteringStandsOutFromTheWeaveWhenSqueezed) {
    const Bytes bytes = read_asset("room_doormat.gif");
    const GifLayout gif = read_gif_layout(bytes);
    const std::vector<std::uint8_t> indices = read_gif_indices(bytes);
    constexpr int squeezed_height = 27;
    double letter_sum = 0, weave_sum = 0;
    int letters = 0, weave = 0;
    std::vector<bool> row_has_letters(squeezed_height);
    for (int y = 0; y < squeezed_height; ++y)
        for (int x = 0; x < gif.width; ++x) {
            // Picks the source row by whole-number division before it multiplies by the width, and
            // that order matters: row 13 comes from 13 * 51 / 27 = 24, and 24 * width is where
            // that row begins.
            const std::uint8_t index =
                indices[std::size_t(y * gif.height / squeezed_height * gif.width + x)];
            if (index == gif.transparent_index)
                continue;
            const std::uint32_t colour = gif.palette[index];
            const int r = colour >> 16 & 0xFF, b = colour & 0xFF;
            // Sorts pixels by hue. 0x2040C0 has blue 192 and red 32, so it passes both limits and
            // is lettering; a pixel whose red leads blue by more than 20 is weave. Colours between
            // the two count for neither, so they do not blur the averages.
            if (b > 180 && b > r + 80) {
                letter_sum += relative_luminance(colour);
                ++letters;
                row_has_letters[std::size_t(y)] = true;
            } else if (r > b + 20) {
                weave_sum += relative_luminance(colour);
                ++weave;
            }
        }
    // Both counts are divided by below, so neither may be zero.
    ASSERT_GT(letters, 0);
    ASSERT_GT(weave, 0);
    // Compares the average luminance of the two groups, so a few stray bright or dark pixels
    // hardly move the result.
    const double contrast = contrast_ratio(letter_sum / letters, weave_sum / weave);
    EXPECT_GE(contrast, 3.0) << letters << " lettering pixels";
    int bands = 0;
    // A band starts at a row with letters that follows a row without. Row 0 is tested first
    // because it has no row before it to look up. Lines that run together count as one band, which
    // brings the total below three.
    for (int y = 0; y < squeezed_height; ++y)
        if (row_has_letters[std::size_t(y)] && (y == 0 || !row_has_letters[std::size_t(y - 1)]))
            ++bands;
    EXPECT_EQ(bands, 3) << "WELCOME / TO THE / GOVERNOR'S, each on rows of its own";
}

TEST(Cursors, BothSwordsShareOutlineAndMask) {
    const WindowsIconFile grey = read_windows_icon(read_asset("mainmenu_cursor.cur"));
    const WindowsIconFile white = read_windows_icon(read_asset("room_cursor.cur"));
    EXPECT_EQ(grey.mask_set, white.mask_set);
    // Compares just where index 0 lies, which is black where drawn and also the value under a set
    // mask. The blades may differ in shade, but not in outline.
    for (std::size_t p = 0; p < grey.colour_indices.size(); ++p)
        EXPECT_EQ(grey.colour_indices[p] == 0, white.colour_indices[p] == 0) << "pixel " << p;
}

TEST(Cursors, HotspotsSitOnTheSwordTipAndTheFingerTop) {
    const WindowsIconFile sword = read_windows_icon(read_asset("mainmenu_cursor.cur"));
    EXPECT_FALSE(sword.mask_set[0]) << "the blade's tip is the top-left pixel";
    const WindowsIconFile hand = read_windows_icon(read_asset("inventory_cursor.cur"));
    // The first 32 entries are the top row of the mask.
    EXPECT_TRUE(std::all_of(hand.mask_set.begin(), hand.mask_set.begin() + 32, [](bool m) {
        return m;
    })) << "nothing above the finger top";
    // Row 1, column 12, the hotspot given for this cursor in the catalogue.
    EXPECT_FALSE(hand.mask_set[1 * 32 + 12]);
}

TEST(RoomBackground, DoorLeafEdgesLieOnTheDoorHotspot) {
    const tools::JpegSamples room = tools::decompress_jpeg(read_asset("room_background.jpg"));
    // Adds up 330 samples, three colours in each of 110 rows within the height of the door, so
    // that an upright edge running the whole way outweighs any small detail.
    auto column_brightness = [&](int x) {
        long sum = 0;
        for (int y = 240; y < 350; ++y)
            for (int c = 0; c < 3; ++c)
                sum +=
                    room.samples[(std::size_t(y) * std::size_t(room.width) + std::size_t(x)) * 3 +
                                 std::size_t(c)];
        return double(sum);
    };
    // The sharpest change of brightness near each side of the hotspot
    // (151, 233, 73 x 124) is where the surround meets the left leaf and where
    // the two leaves meet.
    auto sharpest_edge = [&](int from, int to) {
        int edge = from;
        double biggest = 0;
        // The change at x is measured from x - 1, so the answer is the first column on the far
        // side of an edge. Among equal changes the leftmost wins, and an even stretch gives back
        // from.
        for (int x = from; x <= to; ++x) {
            const double change = std::abs(column_brightness(x) - column_brightness(x - 1));
            if (change > biggest) {
                biggest = change;
                edge = x;
            }
        }
        return edge;
    };
    EXPECT_EQ(sharpest_edge(140, 160), 151);
    // The hotspot starts at 151 and is 73 wide, so 151 + 73 = 224 is the first column past it.
    EXPECT_NEAR(sharpest_edge(215, 232), 224, 1);
}

// The room's background as the game decodes it.
struct RoomPicture {
    // Decoded whenever a RoomPicture is made, so each test below builds one and reads all its
    // pixels from it.
    tools::JpegSamples room = tools::decompress_jpeg(read_asset("room_background.jpg"));
    std::uint32_t at(int x, int y) const {
        // Three bytes a pixel, row after row from the top: in the 640-wide room, pixel (2, 1)
        // starts at (640 + 2) * 3 = 1926. The point has to lie inside the picture.
        const std::size_t p = (std::size_t(y) * std::size_t(room.width) + std::size_t(x)) * 3;
        return std::uint32_t(room.samples[p]) << 16 | std::uint32_t(room.samples[p + 1]) << 8 |
               room.samples[p + 2];
    }
};

struct Area {
    int left, top, right, bottom; // right and bottom exclusive
};

int red_of(std::uint32_t c) {
    return int(c >> 16 & 0xFF);
}
int green_of(std::uint32_t c) {
    return int(c >> 8 & 0xFF);
}
int blue_of(std::uint32_t c) {
    return int(c & 0xFF);
}
// Pale pink stucco and its stone dressings, lit warm or cool: red leads, blue
// at most a little above it. Glass, cyan or blue, is not.
bool stucco(std::uint32_t c) {
    // Red 150, green 120, blue 155 passes, as 150 > 132 and 160 >= 155; with green at 140 it would
    // be too grey to count.
    return red_of(c) > green_of(c) + 12 && red_of(c) + 10 >= blue_of(c);
}
bool grass(std::uint32_t c) {
    // Red 40, green 60, blue 55 passes, so a green with a good deal of blue in it is still lawn.
    // Grey stone fails, since its green does not lead.
    return green_of(c) > red_of(c) + 10 && green_of(c) >= blue_of(c);
}

// The lightness of the pixels of `areas` that `keep` accepts, lightest last.
template <typename Keep>
std::vector<double> lightnesses(const RoomPicture& picture, std::initializer_list<Area> areas,
                                Keep keep) {
    std::vector<double> found;
    for (const Area& area : areas)
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (keep(picture.at(x, y)))
                    found.push_back(lightness(picture.at(x, y)));
    // percentile reads by position and relies on this order.
    std::sort(found.begin(), found.end());
    return found;
}
double percentile(const std::vector<double>& sorted, double fraction) {
    // Takes the value at the rank rounded down: of 100 values the median is entry 0.5 * 99 = 49.5,
    // so 49. With an empty list size() - 1 wraps round to a huge number, and at throws and fails
    // the test.
    return sorted.at(std::size_t(fraction * double(sorted.size() - 1)));
}
// For areas where each pixel counts, whatever its colour.
bool any(std::uint32_t) {
    return true;
}

// At night the pale pink wall away from the lanterns lies in dim moonlight:
// the lower facade right of the door, between its string course and plinth,
// windows left out.
TEST(RoomBackground, LowerFacadeAwayFromTheLanternsIsMoonlit) {
    const RoomPicture picture;
    const std::vector<double> wall = lightnesses(picture, {{310, 234, 640, 342}}, stucco);
    // Out of 330 x 108 = 35,640 pixels in the rectangle, so that the median below cannot rest on a
    // few that happen to look pink.
    ASSERT_GT(wall.size(), 5'000u) << "the wall is still pink";
    EXPECT_LE(percentile(wall, 0.5), 65.0);
}

// Lit windows are the brightest thing on a house at night: the ground-floor
// glass is lighter than all but a tenth of the stucco, lantern pools
// included, and every window's glass lighter than the moonlit wall.
TEST(RoomBackground, LitWindowsOutshineTheWall) {
    const RoomPicture picture;
    // The full width of the front over both storeys, so the pools of light by the lanterns raise
    // the mark that the windows have to beat.
    const std::vector<double> wall = lightnesses(picture, {{0, 130, 640, 357}}, stucco);
    const Area ground_floor[] = {
        {31, 243, 89, 335}, {347, 243, 405, 335}, {459, 243, 517, 335}, {569, 243, 627, 335}};
    const Area upstairs[] = {{31, 149, 89, 211},
                             {191, 143, 253, 205},
                             {347, 149, 405, 211},
                             {459, 149, 517, 211},
                             {569, 149, 627, 211}};
    for (const Area& glass : ground_floor) {
        SCOPED_TRACE("ground-floor window at x " + std::to_string(glass.left));
        // Each window is measured by itself, so a dark one cannot hide behind the others. The
        // median lets frames and glazing bars take up part of the area.
        EXPECT_GT(percentile(lightnesses(picture, {glass}, any), 0.5), percentile(wall, 0.9));
    }
    for (const Area& glass : upstairs) {
        SCOPED_TRACE("upper window at x " + std::to_string(glass.left));
        // Held to the wall's median and not to its lightest tenth, so upstairs glass may be dimmer
        // than that below.
        EXPECT_GT(percentile(lightnesses(picture, {glass}, any), 0.5), percentile(wall, 0.5));
    }
}

// The lawn at night: dark, its green gone cool. Measured either side of the
// stoop, from the wall to the flagstones.
TEST(RoomBackground, LawnLiesDarkAndCool) {
    const RoomPicture picture;
    // Columns 85 to 344 are left out between the two areas, as the stoop stands there.
    const std::initializer_list<Area> lawn{{0, 360, 85, 387}, {345, 360, 640, 387}};
    const std::vector<double> lawn_lightness = lightnesses(picture, lawn, any);
    EXPECT_LE(percentile(lawn_lightness, 0.5), 28.0);
    // Plain sums will do for a ratio, as both run over the same pixels.
    double red = 0, blue = 0;
    for (const Area& area : lawn)
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                red += red_of(picture.at(x, y));
                blue += blue_of(picture.at(x, y));
            }
    EXPECT_GT(blue, red * 1.3) << "a cool tint";
    // More than three quarters of the pixels must pass as grass, so a lawn turned plain blue to
    // meet the check above would fail here.
    EXPECT_GT(lightnesses(picture, lawn, grass).size(), lawn_lightness.size() * 3 / 4)
        << "and still green";
}

// The hall behind the door is unlit, so that its glass agrees with the black
// opening the door leaves when it swings in.
TEST(RoomBackground, DoorGlassIsAsDarkAsTheOpenDoorway) {
    const RoomPicture picture;
    // Both patches lie within the door's hotspot and go into one list, so the median is that of
    // the two together.
    EXPECT_LE(
        percentile(lightnesses(picture, {{159, 241, 185, 256}, {190, 262, 216, 275}}, any), 0.5),
        15.0);
}

// The walk's last side frames stand on the path, and the frame at the door
// on the mat on the stoop: under each foot, down from it to the walk's floor
// line, lies stone and no lawn, and on the way a step's edge, a bright nosing
// over a riser in its shadow. The stoop reaches beyond the mat at both ends.
TEST(RoomBackground, StepAndPathCarryTheLastFramesOfTheWalk) {
    const RoomPicture picture;
    struct Placed {
        const char* file;
        // Where the frame's top-left corner lies in the room.
        int left, top;
    };
    // The side frames are placed at 344 and are 94 rows high: 344 + 93 = 437.
    constexpr int walk_floor = 437; // the side frames' bottom row
    for (const Placed& placed :
         {Placed{"walk_up.gif", 160, 304}, Placed{"walk_together.gif", 159, 344},
          Placed{"walk_half.gif", 143, 344}}) {
        SCOPED_TRACE(placed.file);
        // The frame's lowest opaque row, and the columns the feet fill in it.
        const Bytes bytes = read_asset(placed.file);
        const GifLayout gif = read_gif_layout(bytes);
        const std::vector<std::uint8_t> indices = read_gif_indices(bytes);
        int lowest = 0;
        std::vector<int> feet;
        for (int y = 0; y < gif.height; ++y)
            for (int x = 0; x < gif.width; ++x)
                if (indices[std::size_t(y * gif.width + x)] != gif.transparent_index) {
                    // Rows are scanned downwards, so a lower opaque row throws away the columns
                    // collected above it. At the end feet holds the columns of the lowest row
                    // alone, from left to right.
                    if (y > lowest)
                        feet.clear();
                    lowest = y;
                    feet.push_back(x);
                }
        // The middle of the feet is taken from the first and last entries below, so there must be
        // some.
        ASSERT_FALSE(feet.empty());
        for (int x : feet) {
            const int column = placed.left + x;
            // A side frame already reaches row 437, which leaves rows 438 and 439 to look at; the
            // back view stands higher, and its columns are followed from the mat down to the path.
            for (int y = placed.top + lowest + 1; y <= walk_floor + 2; ++y)
                ASSERT_FALSE(grass(picture.at(column, y)))
                    << "lawn under the foot at " << column << ", " << y;
        }
        // Just the back view passes: its lowest row is 386 at most, above 417, while the side
        // frames end at 437 with no step beneath them.
        if (placed.top + lowest < walk_floor - 20) {
            const int column = placed.left + (feet.front() + feet.back()) / 2;
            bool riser = false;
            // Stops short of the floor line, so that the fourth row below y is 436 at the lowest,
            // and ends at the first edge found, which keeps riser true.
            for (int y = placed.top + lowest + 1; y < walk_floor - 4 && !riser; ++y) {
                // Taken as true and then struck out by any of the next four rows that is not at
                // least 15 darker than this one. A thin dark joint between stones therefore does
                // not pass for a step.
                riser = true;
                for (int below = 1; below <= 4; ++below)
                    riser = riser && lightness(picture.at(column, y)) -
                                             lightness(picture.at(column, y + below)) >=
                                         15.0;
            }
            EXPECT_TRUE(riser) << "no step's edge between the door and the path";
        }
    }
    // The mat lies at 128..244 x 360..386.
    for (int y = 362; y < 387; ++y)
        for (int x : {120, 124, 248, 300, 320})
            EXPECT_FALSE(grass(picture.at(x, y))) << "lawn beside the mat at " << x << ", " << y;
}

// The icon theme's pictures: at every size the navy letters lie inside the
// tile's bevel (one pixel at the hand-pixelled 16 and 24, a thirty-second of
// the tile above), and on the large tiles stand back from the edges.
TEST(ThemeIcon, LettersLieInsideTheBevel) {
    for (int size : {16, 24, 48, 64, 128, 256}) {
        SCOPED_TRACE(std::to_string(size) + " pixels");
        const assettool::Image icon = assettool::paint_theme_icon(size, {});
        ASSERT_EQ(icon.width, size);
        // One pixel up to 48, then 2 at 64, 4 at 128 and 8 at 256.
        const int bevel = std::max(1, size / 32);
        // Starts with the edges crossed over, so the first ink pixel sets all four. With no ink at
        // all right - left stays negative, and the check on the width fails.
        int left = size, top = size, right = -1, bottom = -1;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Drops the top byte and keeps the plain colour. Navy such as 0x000080 then counts
                // as ink: its luminance is about 0.016 and its blue, 128, is well over 20.
                const std::uint32_t colour = icon.at(x, y) & 0xFFFFFF;
                // Navy: dark and deep blue, unlike the bevel's grey-blue shadow.
                const bool ink = relative_luminance(colour) < 0.05 &&
                                 blue_of(colour) > 1.8 * red_of(colour) + 20;
                if (!ink)
                    continue;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        ASSERT_GE(right - left, size / 2) << "DLN spans the tile";
        EXPECT_GE(std::min(left, top), bevel);
        // right and bottom are the last inked column and row, so at 64 pixels, with a bevel of 2,
        // they may be 61 at most.
        EXPECT_LT(std::max(right, bottom), size - bevel);
        if (size >= 128) {
            // The margins at the right and bottom are counted from the last pixel, size - 1, to
            // match those at the left and top. At 128 pixels each must be at least 12, and at 256
            // at least 25.
            EXPECT_GE(std::min({left, top, size - 1 - right, size - 1 - bottom}), size / 10)
                << "a margin of metal round the letters";
        }
    }
}

} // namespace
} // namespace dl::assetfiles

// SPDX-License-Identifier: MIT
#include "formats/picture.h"
#include "tests/formats/checks.h"
#include "tests/formats/fixtures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dl::formats::testing {
namespace {

constexpr int tile = 16; // one 4:2:0 MCU, so flat tiles survive the DCT nearly exactly

// Y, Cb, Cr triples chosen to reach every corner of the colour space.
const std::vector<Rgb> ycbcr_tiles{{200, 128, 128}, {76, 85, 255},   {150, 44, 21},  {29, 255, 107},
                                   {120, 60, 200},  {235, 140, 110}, {16, 128, 128}, {90, 200, 60}};

Rgb tile_sample(int x, int y, int width) {
    const int tiles_across = (width + tile - 1) / tile;
    return ycbcr_tiles[std::size_t(x / tile + y / tile * tiles_across) % ycbcr_tiles.size()];
}

std::vector<Rgb> tiled_samples(int width, int height) {
    std::vector<Rgb> samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            samples.push_back(tile_sample(x, y, width));
        }
    }
    return samples;
}

// The JFIF conversion from Y, Cb, Cr to R, G, B.
Rgb jfif_rgb(Rgb ycc) {
    const double y = ycc[0], cb = ycc[1] - 128.0, cr = ycc[2] - 128.0;
    const auto channel = [](double value) {
        return std::uint8_t(std::clamp(std::lround(value), 0L, 255L));
    };
    return {channel(y + 1.402 * cr), channel(y - 0.344136 * cb - 0.714136 * cr),
            channel(y + 1.772 * cb)};
}

int channel_distance(std::uint32_t got, Rgb want) {
    int distance = 0;
    for (int shift = 16, i = 0; i < 3; shift -= 8, ++i) {
        distance = std::max(distance, std::abs(int(got >> shift & 0xFF) - want[i]));
    }
    return distance;
}

Picture decode_jpeg(const Bytes& bytes) {
    return decode_picture(bytes, AssetKind::jpeg, "test picture");
}

struct Layout {
    const char* name;
    int width;
    int height;
    JpegOptions options;
};

// Shaped like the game's pictures: 4:4:4 with a restart marker after every row
// of blocks, editor metadata and the Adobe segment; 4:2:0 without restarts;
// sizes that leave partial blocks at the right and bottom edges.
const Layout layouts[] = {
    {"menu background 4:4:4, restarts, APP13, Adobe, 96 dpi",
     48,
     32,
     {.restart_rows = 1, .adobe_marker = true, .photoshop_segment = true, .dots_per_inch = 96}},
    {"logo 406 x 117, partial blocks",
     406,
     117,
     {.restart_rows = 1, .adobe_marker = true, .photoshop_segment = true}},
    {"inventory doormat 70 x 38, partial blocks",
     70,
     38,
     {.restart_rows = 1, .adobe_marker = true, .photoshop_segment = true}},
    {"room background 4:2:0, no restarts, 300 dpi",
     64,
     48,
     {.subsample_420 = true, .dots_per_inch = 300}},
    {"4:2:0, 70 x 38, partial blocks", 70, 38, {.subsample_420 = true}},
};

TEST(JpegDecoder, DecodesToTheJfifConversionOfItsSamples) {
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        JpegOptions options = layout.options;
        options.samples_are_ycbcr = true;
        const Picture picture = decode_jpeg(encode_jpeg(
            layout.width, layout.height, tiled_samples(layout.width, layout.height), options));
        ASSERT_EQ(picture.width, layout.width);
        ASSERT_EQ(picture.height, layout.height);
        // Tile centres, plus the last pixel, which lies in a partial block when
        // the size is not a multiple of 8.
        std::vector<std::pair<int, int>> probes{{layout.width - 1, layout.height - 1}};
        for (int y = tile / 2; y < layout.height; y += tile) {
            for (int x = tile / 2; x < layout.width; x += tile) {
                probes.emplace_back(x, y);
            }
        }
        for (const auto& [x, y] : probes) {
            const Rgb want = jfif_rgb(tile_sample(x, y, layout.width));
            const std::uint32_t got = picture.at(x, y);
            EXPECT_LE(channel_distance(got, want), 3) << "pixel " << position(x, y) << ": expected "
                                                      << hex(argb(want)) << ", got " << hex(got);
            EXPECT_EQ(got >> 24, 0xFFu) << "pixel " << position(x, y) << " is not opaque";
        }
    }
}

int count_restart_markers(const Bytes& jpeg) {
    int count = 0;
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) {
        count += jpeg[i] == 0xFF && jpeg[i + 1] >= 0xD0 && jpeg[i + 1] <= 0xD7;
    }
    return count;
}

TEST(JpegDecoder, RestartMarkersChangeNoPixel) {
    for (const bool subsample : {false, true}) {
        SCOPED_TRACE(subsample ? "4:2:0" : "4:4:4");
        const int width = 70, height = 38;
        // Colours that differ from tile to tile, so a DC prediction carried
        // over a restart marker would shift whole blocks.
        const std::vector<Rgb> samples = tiled_samples(width, height);
        const Bytes with_restarts =
            encode_jpeg(width, height, samples, {.subsample_420 = subsample, .restart_rows = 1});
        const Bytes without = encode_jpeg(width, height, samples, {.subsample_420 = subsample});
        ASSERT_GE(count_restart_markers(with_restarts), 2);
        ASSERT_EQ(count_restart_markers(without), 0);
        const Picture reference = decode_jpeg(without);
        EXPECT_TRUE(has_pixels(decode_jpeg(with_restarts), width, height, reference.argb));
    }
}

// Puts `fill` extra 0xFF bytes before every marker after the start of image:
// those between segments and the restart and end markers in the scan data.
Bytes with_fill_before_markers(const Bytes& jpeg, int fill) {
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    std::size_t i = 2;
    bool in_scan = false;
    while (i < jpeg.size()) {
        const bool marker =
            jpeg[i] == 0xFF && i + 1 < jpeg.size() && jpeg[i + 1] != 0x00 && jpeg[i + 1] != 0xFF;
        if (!marker) {
            out.push_back(jpeg[i++]);
            continue;
        }
        out.insert(out.end(), std::size_t(fill), 0xFF);
        const std::uint8_t code = jpeg[i + 1];
        const bool has_length = !in_scan || code == 0xDA;
        const std::size_t length = has_length ? 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]) : 2;
        out.insert(out.end(), jpeg.begin() + i, jpeg.begin() + i + length);
        i += length;
        in_scan = in_scan || code == 0xDA;
    }
    return out;
}

TEST(JpegDecoder, AcceptsFillBytesBeforeMarkers) {
    const int width = 48, height = 32;
    const Bytes plain = encode_jpeg(width, height, tiled_samples(width, height),
                                    {.restart_rows = 1, .photoshop_segment = true});
    const Bytes filled = with_fill_before_markers(plain, 3);
    // Fill before the restart markers and before the segments around them.
    ASSERT_GT(filled.size(), plain.size() + 3 * count_restart_markers(plain));
    EXPECT_TRUE(has_pixels(decode_jpeg(filled), width, height, decode_jpeg(plain).argb));
}

Bytes with_frame_size(Bytes jpeg, int width, int height) {
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = std::uint8_t(height >> 8);
            jpeg[i + 6] = std::uint8_t(height);
            jpeg[i + 7] = std::uint8_t(width >> 8);
            jpeg[i + 8] = std::uint8_t(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no baseline frame header";
    return jpeg;
}

TEST(JpegDecoder, RefusesWhatTheGameNeverCarries) {
    const std::vector<Rgb> samples = tiled_samples(16, 16);
    const Bytes baseline = encode_jpeg(16, 16, samples);
    const struct {
        const char* name;
        Bytes file;
        const char* expected_phrase;
    } cases[] = {
        {"progressive", encode_jpeg(16, 16, samples, {.progressive = true}), "progressive"},
        {"arithmetic-coded", encode_jpeg(16, 16, samples, {.arithmetic = true}), "arithmetic"},
        {"5000 pixels wide", with_frame_size(baseline, 5000, 16), "larger than 4096"},
        {"5000 pixels high", with_frame_size(baseline, 16, 5000), "larger than 4096"},
        {"empty file", {}, "JPEG"},
        {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}, "JPEG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(refuses(c.file, AssetKind::jpeg, "frmSplash logo", c.expected_phrase));
    }
}

} // namespace
} // namespace dl::formats::testing

// SPDX-License-Identifier: MIT
// The toolkit's own drawing: pictures, views, scaling with transparency, and
// text in the faces and sizes the windows were laid out for.
#include "ui/surface.h"
#include "ui/text.h"

#include <gtest/gtest.h>

namespace dl::ui {
namespace {

constexpr std::uint32_t white = 0xFFFFFFFF, red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF,
                        clear = 0x00000000;

Surface picture_of(int width, int height, std::vector<std::uint32_t> argb) {
    return Surface(formats::Picture{.width = width, .height = height, .argb = std::move(argb)});
}

std::vector<std::uint32_t> column(const Surface& s, int x) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < s.height(); ++y)
        pixels.push_back(s.pixel(x, y));
    return pixels;
}

TEST(Surface, AViewDrawsIntoItsPartOfTheWholeAndNoFurther) {
    Surface whole(6, 4);
    fill(whole, whole.bounds(), {255, 255, 255}, whole.bounds());
    Surface part(whole, {2, 1, 3, 2});
    ASSERT_EQ(part.bounds(), (platform::PixelRect{0, 0, 3, 2}));
    fill(part, {-5, -5, 50, 50}, {255, 0, 0}, {-5, -5, 50, 50});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(whole.pixel(x, y), inside ? red : white) << x << "," << y;
        }
    EXPECT_EQ(part.view().pitch, 6) << "a view's rows are the whole's rows";
}

TEST(Surface, PicturesScaleByThePixelUnderEachCentreAndKeepTheirMask) {
    const Surface tall = picture_of(1, 4, {red, clear, green, blue});
    const Surface short_one = picture_of(1, 2, {red, blue});
    struct Case {
        const char* what;
        const Surface& picture;
        int height;
        std::vector<std::uint32_t> seen;
    };
    const Case cases[] = {
        {"at its own size", tall, 4, {red, white, green, blue}},
        {"squashed to half: the second of each pair, a clear one showing the background",
         tall,
         2,
         {white, blue}},
        {"stretched to twice: each row twice", short_one, 4, {red, red, blue, blue}},
    };
    for (const Case& c : cases) {
        Surface target(1, c.height);
        fill(target, target.bounds(), {255, 255, 255}, target.bounds());
        draw_picture(target, c.picture, target.bounds(), target.bounds());
        EXPECT_EQ(column(target, 0), c.seen) << c.what;
    }
}

TEST(Surface, APictureIsClippedWithoutShiftingWhatShows) {
    const Surface picture = picture_of(4, 1, {red, green, blue, red});
    Surface target(4, 1);
    draw_picture(target, picture, {-1, 0, 4, 1}, {1, 0, 2, 1});
    EXPECT_EQ(target.pixel(0, 0), clear);
    EXPECT_EQ(target.pixel(1, 0), blue);
    EXPECT_EQ(target.pixel(2, 0), red);
    EXPECT_EQ(target.pixel(3, 0), clear);

    const Surface narrow = picture_of(2, 1, {red, blue});
    Surface stretched(4, 1);
    draw_picture(stretched, narrow, {-2, 0, 6, 1}, {1, 0, 2, 1});
    // Stretched three times, from two pixels left of the target: the red
    // half lies under the clip's left, the blue half shows in it.
    EXPECT_EQ(stretched.pixel(0, 0), clear);
    EXPECT_EQ(stretched.pixel(1, 0), blue);
    EXPECT_EQ(stretched.pixel(2, 0), blue);
    EXPECT_EQ(stretched.pixel(3, 0), clear);
}

// Widths and heights in pixels that the stored rectangles were fitted to: a
// line as high as the face's ascent and descent, each rounded up, and as
// wide as its glyphs' whole-pixel hinted advances.
TEST(Text, MeasuresAsTheWindowsWereLaidOut) {
    Fonts fonts;
    struct Case {
        const char* what;
        Font& font;
        std::string_view text;
        int width;
        int height;
    };
    const Case cases[] = {
        {"the key speech in bold Arial at 12 pt", fonts.font({"Arial", 12, 700}),
         "Hmm...A key!  Maybe this will work in the door...", 357, 19},
        {"the locked speech in bold Arial at 12 pt", fonts.font({"Arial", 12, 700}),
         "Locked...What a surprise!", 192, 19},
        {"the splash's prompt in the default font", fonts.default_font(),
         "(Press any key to Continue)", 134, 13},
        {"the default font's face at 13 pixels keeps a size of its own",
         fonts.font({"Arial", 9.75f, 400}), "(Press any key to Continue)", 162, 15},
        {"nothing is nothing wide", fonts.default_font(), "", 0, 13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_width(c.font, c.text), c.width) << c.what;
        EXPECT_EQ(line_height(c.font), c.height) << c.what;
    }
}

// No pair is kerned: a line is as wide as its glyphs one by one, and a
// title's glyphs, kept apart, only ever make it wider.
TEST(Text, ALineIsAsWideAsItsGlyphsAdvances) {
    Fonts fonts;
    const auto glyph_by_glyph = [](Font& font, std::string_view text) {
        int sum = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            sum += text_width(font, text.substr(i, 1));
        return sum;
    };
    for (std::string_view text : {"AVATAR To Wa", "Locked...What a surprise!"}) {
        EXPECT_EQ(text_width(fonts.default_font(), text),
                  glyph_by_glyph(fonts.default_font(), text))
            << text;
        Font& speech = fonts.font({"Arial", 12, 700});
        EXPECT_EQ(text_width(speech, text), glyph_by_glyph(speech, text)) << text;
        EXPECT_GE(text_width(fonts.title_font(), text), glyph_by_glyph(fonts.title_font(), text))
            << text;
    }
}

// Drawn N times as large, a line measures N times its design size exactly,
// and its ink lies where the design size's does, N times further.
TEST(Text, AtNTimesTheSizeMeasuresNTimesAsMuch) {
    Fonts design;
    Font& small = design.font({"Arial", 12, 700});
    const std::string_view text = "Hmm...A key!  Maybe this will work in the door...";
    const TextCoverage one = small.rasterise(text);
    for (int n : {2, 3, 4}) {
        Fonts larger(n);
        Font& large = larger.font({"Arial", 12, 700});
        EXPECT_EQ(text_width(large, text), n * 357) << n << "x";
        EXPECT_EQ(line_height(large), n * 19) << n << "x";
        const TextCoverage many = large.rasterise(text);
        EXPECT_EQ(many.width, n * one.width) << n << "x";
        EXPECT_NEAR(many.ink.x, n * one.ink.x, n) << n << "x";
        EXPECT_NEAR(many.ink.width, n * one.ink.width, 2 * n) << n << "x";
        EXPECT_NEAR(many.ink.y, n * one.ink.y, n) << n << "x";
        EXPECT_NEAR(many.ink.height, n * one.ink.height, 2 * n) << n << "x";
    }
}

TEST(Text, IsDrawnAntiAliasedInItsColourInsideItsClip) {
    Fonts fonts;
    Surface target(40, 16);
    fill(target, target.bounds(), {255, 255, 255}, target.bounds());
    const platform::PixelRect clip{0, 0, 12, 16};
    draw_text(target, fonts.default_font().rasterise("Hmm"), {1, 1}, {255, 0, 0}, clip);
    int full = 0, partial = 0;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const Rgb seen = target.rgb(x, y);
            if (seen == Rgb{255, 255, 255})
                continue;
            EXPECT_TRUE(clip.contains({x, y})) << x << "," << y << " is outside the clip";
            // Each drawn pixel lies between the ink and the paper (the
            // blend weighs in 8-bit steps, which may lose two levels).
            EXPECT_GE(seen.r, 253) << x << "," << y;
            EXPECT_EQ(seen.g, seen.b) << x << "," << y;
            ++(seen == Rgb{255, 0, 0} ? full : partial);
        }
    EXPECT_GT(full, 0) << "the stems are solid ink";
    EXPECT_GT(partial, 0) << "the edges are blended";
}

} // namespace
} // namespace dl::ui

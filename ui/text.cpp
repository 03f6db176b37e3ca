#include "ui/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace dl::ui {

namespace {

// Opens up to `wanted` descriptors and closes them again: 0 when they could
// all be had, else why the next could not.
int descriptor_shortage(std::size_t wanted) {
    std::vector<int> probes;
    int shortage = 0;
    while (probes.size() < wanted) {
        const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (probe < 0) {
            shortage = errno;
            break;
        }
        probes.push_back(probe);
    }
    for (int probe : probes)
        close(probe);
    return shortage;
}

// With few file descriptors left fontconfig cannot read its caches and finds
// no font, or a wrong one, and SDL_ttf opens none: say that instead of that a
// font is missing. Fontconfig holds a few files at once while it looks.
void fail_if_out_of_descriptors(const std::string& doing) {
    constexpr std::size_t descriptors_fontconfig_needs = 8;
    const int shortage = descriptor_shortage(descriptors_fontconfig_needs);
    if (shortage == EMFILE || shortage == ENFILE)
        throw FontMissing("cannot " + doing + ": " + std::strerror(shortage));
}

// Faces that fontconfig may give for a name the game uses and that keep its
// metrics, so captions fit the rectangles they were laid out for.
bool acceptable_family(std::string_view requested, std::string_view found) {
    if (found == requested)
        return true;
    return requested == "Arial" && found == "Liberation Sans";
}

// Every face the game names, regular and bold.
constexpr std::string_view faces_the_game_names[] = {"Arial", default_font_face};

std::string find_font_file(std::string_view face, bool bold) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(std::string(face).c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file, family;
    if (match) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
            file = reinterpret_cast<const char*>(value);
        if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
            family = reinterpret_cast<const char*>(value);
        FcPatternDestroy(match);
    }
    if (file.empty() || !acceptable_family(face, family)) {
        fail_if_out_of_descriptors("look for the font " + std::string(face));
        throw FontMissing("cannot find the font " + std::string(face) +
                          (face == "Arial" ? " (or Liberation Sans, from fonts-liberation2)" : "") +
                          (family.empty() ? "" : "; the closest installed face is " + family));
    }
    return file;
}

// Fontconfig's answer for a face, asked once in the program, whether by the
// start-up's lookup thread or by a font being opened.
std::string font_file(std::string_view face, bool bold) {
    static std::mutex lock;
    static std::map<std::pair<std::string, bool>, std::string> files;
    const std::lock_guard hold(lock);
    auto key = std::pair(std::string(face), bold);
    if (auto found = files.find(key); found != files.end())
        return found->second;
    return files.emplace(key, find_font_file(face, bold)).first->second;
}

std::string freetype_failure(FT_Error error) {
    return "FreeType error " + std::to_string(error);
}

// FreeType counts in 1/64 pixels.
int round_pixels(FT_Pos value) {
    return int((value + 32) >> 6);
}

// Font units at `pixels` to the em, rounded up to whole pixels.
int ceil_pixels(long units, int pixels, int units_per_em) {
    return int((units * pixels + units_per_em - 1) / units_per_em);
}

// The face's own ascent and descent in font units: the ones its OS/2 table
// gives for the screen, which reach over every glyph of the face, or else
// its horizontal header's.
std::pair<long, long> ascent_and_descent(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
        return {os2->usWinAscent, os2->usWinDescent};
    return {face->ascender, -face->descender};
}

FT_Size new_size(FT_Face face, const std::string& file, int pixels) {
    FT_Size size = nullptr;
    if (FT_Error error = FT_New_Size(face, &size))
        throw FontMissing("cannot size the font file " + file + ": " + freetype_failure(error));
    FT_Activate_Size(size);
    if (FT_Error error = FT_Set_Char_Size(face, 0, FT_F26Dot6(pixels) * 64, 0, 0)) {
        FT_Done_Size(size);
        throw FontMissing("cannot size the font file " + file + ": " + freetype_failure(error));
    }
    return size;
}

// The characters of UTF-8 text; a malformed sequence reads as U+FFFD.
std::vector<std::uint32_t> code_points(std::string_view text) {
    constexpr std::uint32_t replacement = 0xFFFD;
    std::vector<std::uint32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = std::uint8_t(text[i++]);
        const int trailing = lead < 0x80    ? 0
                             : lead >= 0xF0 ? 3
                             : lead >= 0xE0 ? 2
                             : lead >= 0xC0 ? 1
                                            : -1;
        if (trailing < 0) {
            points.push_back(replacement);
            continue;
        }
        std::uint32_t point = trailing == 0 ? lead : lead & (0x3F >> trailing);
        bool whole = true;
        for (int k = 0; k < trailing; ++k) {
            if (i >= text.size() || (std::uint8_t(text[i]) & 0xC0) != 0x80) {
                whole = false;
                break;
            }
            point = point << 6 | (std::uint8_t(text[i++]) & 0x3F);
        }
        points.push_back(whole ? point : replacement);
    }
    return points;
}

} // namespace

struct Font::PlacedGlyph {
    const Glyph* glyph;
    int x; // the pen's pixel column
};

struct Font::Line {
    std::vector<PlacedGlyph> glyphs;
    int width = 0;           // drawn pixels
    platform::PixelRect ink; // relative to the first pen position on the line's top
};

std::future<void> prepare_font_lookup() {
    // Short of descriptors, fontconfig's files on a thread would take those
    // the display connection needs meanwhile, and the game could no longer
    // tell why it failed: then fontconfig starts at the first lookup, alone.
    constexpr std::size_t descriptors_both_need = 32;
    if (descriptor_shortage(descriptors_both_need) != 0) {
        std::promise<void> nothing_to_wait_for;
        nothing_to_wait_for.set_value();
        return nothing_to_wait_for.get_future();
    }
    // A failure here is found again, and reported, by the lookup itself.
    // When no thread can be had (one process allowed), the lookup runs at
    // the wait instead.
    return std::async(std::launch::async | std::launch::deferred, [] {
        FcInit();
        for (std::string_view face : faces_the_game_names)
            for (bool bold : {false, true}) {
                try {
                    font_file(face, bold);
                } catch (const FontMissing&) {
                }
            }
    });
}

int font_pixels(float points) {
    return int(std::lround(points * 96.0f / 72.0f));
}

Font::Font(FT_Face face, const std::string& file, int pixels, int scale, bool keeps_glyphs_apart)
    : face_(face), scale_(scale), keeps_glyphs_apart_(keeps_glyphs_apart) {
    // Two sizes even at the design size: a size hinted for black and white
    // and then for grey runs the face's set-up program again at each change.
    design_size_ = new_size(face_, file, pixels);
    try {
        drawn_size_ = new_size(face_, file, pixels * scale);
    } catch (...) {
        FT_Done_Size(design_size_);
        throw;
    }
    const auto [ascent, descent] = ascent_and_descent(face_);
    ascent_ = ceil_pixels(ascent, pixels, face_->units_per_EM);
    height_ = ascent_ + ceil_pixels(descent, pixels, face_->units_per_EM);
}

Font::~Font() {
    FT_Done_Size(drawn_size_);
    FT_Done_Size(design_size_);
}

const Font::Glyph& Font::glyph(std::uint32_t index) {
    if (auto it = glyphs_.find(index); it != glyphs_.end())
        return it->second;
    Glyph glyph;
    // Its advance is the whole-pixel one that the face's full hinting (the
    // hinting for black-and-white text, which also fits widths to the pixel
    // grid) gives at the design size: what the stored rectangles were
    // measured in.
    FT_Activate_Size(design_size_);
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) == 0)
        glyph.design_advance = round_pixels(face_->glyph->advance.x);
    // Drawn at its own size with its strokes hinted to the pixel rows only,
    // it has an advance of its own, rounded to whole pixels.
    FT_Activate_Size(drawn_size_);
    const FT_GlyphSlot slot = face_->glyph;
    const bool loaded = FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) == 0;
    if (loaded)
        glyph.drawn_advance = round_pixels(slot->advance.x);
    if (loaded && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = int(bitmap.width);
        glyph.rows = bitmap.width > 0 ? int(bitmap.rows) : 0;
        glyph.coverage.assign(std::size_t(glyph.width) * glyph.rows, 0);
        for (int y = 0; y < glyph.rows; ++y) {
            const unsigned char* source = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
            std::uint8_t* row = &glyph.coverage[std::size_t(y) * glyph.width];
            for (int x = 0; x < glyph.width; ++x)
                row[x] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                             ? (source[x / 8] >> (7 - x % 8) & 1) * 255
                             : source[x];
        }
    }
    return glyphs_.emplace(index, std::move(glyph)).first->second;
}

// A pixel that a glyph covers at least half is ink the eye sees; two
// glyphs whose such pixels meet, also at a corner, read as one.
constexpr std::uint8_t half_covered = 0x80;

// How far right a glyph's left edge at `x` must move for its ink to clear
// what `reach` holds, the rightmost ink column of each row (by its row from
// the line's top) of the glyphs before it, by one pixel: one clear column
// between them in every row, also diagonally. Records the glyph's own reach
// where it then stands.
int Font::step_clear(const Glyph& g, int x, int top, std::map<int, int>& reach) {
    int step = 0;
    for (int y = 0; y < g.rows; ++y) {
        const std::uint8_t* row = &g.coverage[std::size_t(y) * g.width];
        const auto first =
            std::find_if(row, row + g.width, [](auto a) { return a >= half_covered; });
        if (first == row + g.width)
            continue;
        for (int neighbour = top + y - 1; neighbour <= top + y + 1; ++neighbour)
            if (auto it = reach.find(neighbour); it != reach.end())
                step = std::max(step, it->second + 2 - (x + g.left + int(first - row)));
    }
    for (int y = 0; y < g.rows; ++y) {
        const std::uint8_t* row = &g.coverage[std::size_t(y) * g.width];
        for (int column = g.width - 1; column >= 0; --column)
            if (row[column] >= half_covered) {
                int& rightmost =
                    reach.try_emplace(top + y, x + step + g.left + column).first->second;
                rightmost = std::max(rightmost, x + step + g.left + column);
                break;
            }
    }
    return step;
}

Font::Line Font::lay_out(std::string_view text) {
    Line line;
    const int baseline = ascent_ * scale_;
    // First at the drawn size's own advances, each glyph moved on where it
    // would touch the ink before it, when the font keeps its glyphs apart.
    int pen = 0, measured = 0;
    std::map<int, int> reach;
    for (std::uint32_t point : code_points(text)) {
        const Glyph& g = glyph(FT_Get_Char_Index(face_, point));
        if (keeps_glyphs_apart_)
            pen += step_clear(g, pen, baseline - g.top, reach);
        line.glyphs.push_back({&g, pen});
        pen += g.drawn_advance;
        measured += g.design_advance * scale_;
    }
    line.width = pen;
    // A font that measures as the layout did spreads its glyphs evenly over
    // the width their design-size advances give, so that the line fills the
    // box fitted to it exactly, at every size.
    if (!keeps_glyphs_apart_) {
        if (pen > 0)
            for (PlacedGlyph& placed : line.glyphs)
                placed.x = int((std::int64_t(placed.x) * measured + pen / 2) / pen);
        line.width = measured;
    }
    int left = 0, right = 0, top = 0, bottom = 0;
    for (const PlacedGlyph& placed : line.glyphs) {
        const Glyph& g = *placed.glyph;
        if (g.rows == 0)
            continue;
        left = std::min(left, placed.x + g.left);
        right = std::max(right, placed.x + g.left + g.width);
        top = std::min(top, baseline - g.top);
        bottom = std::max(bottom, baseline - g.top + g.rows);
    }
    line.ink = {left, top, right - left, bottom - top};
    return line;
}

int Font::width(std::string_view text) {
    return lay_out(text).width;
}

TextCoverage Font::rasterise(std::string_view text) {
    const Line line = lay_out(text);
    const platform::PixelRect ink = line.ink;
    TextCoverage result{line.width, height(), ink,
                        std::vector<std::uint8_t>(std::size_t(ink.width) * ink.height)};
    // Overlapping glyphs combine their coverage bit by bit (an OR), which
    // keeps the look text had when SDL_ttf drew it.
    const int baseline = ascent_ * scale_;
    for (const PlacedGlyph& placed : line.glyphs) {
        const Glyph& g = *placed.glyph;
        const int x0 = placed.x + g.left - ink.x, y0 = baseline - g.top - ink.y;
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x)
                result.alpha[std::size_t(y0 + y) * ink.width + x0 + x] |=
                    g.coverage[std::size_t(y) * g.width + x];
    }
    return result;
}

Fonts::Fonts(int scale) : scale_(scale) {
    if (FT_Error error = FT_Init_FreeType(&library_))
        throw platform::PlatformError("cannot start the text renderer: " + freetype_failure(error));
}

Fonts::~Fonts() {
    open_fonts_.clear();
    for (const auto& [file, face] : faces_)
        FT_Done_Face(face);
    FT_Done_FreeType(library_);
}

void Fonts::check_installed() {
    for (std::string_view face : faces_the_game_names)
        for (bool bold : {false, true})
            open(face, face == default_font_face ? default_font_pixels : 13, bold);
}

Font& Fonts::open(std::string_view face, int pixels, bool bold, bool keeps_glyphs_apart) {
    auto key = std::tuple(std::string(face), pixels, bold, keeps_glyphs_apart);
    if (auto it = open_fonts_.find(key); it != open_fonts_.end())
        return *it->second;
    const std::string file = font_file(face, bold);
    auto font = std::make_unique<Font>(face_of(file), file, pixels, scale_, keeps_glyphs_apart);
    return *open_fonts_.emplace(key, std::move(font)).first->second;
}

FT_Face Fonts::face_of(const std::string& file) {
    if (auto it = faces_.find(file); it != faces_.end())
        return it->second;
    FT_Face face = nullptr;
    if (FT_Error error = FT_New_Face(library_, file.c_str(), 0, &face)) {
        fail_if_out_of_descriptors("open the font file " + file);
        throw FontMissing("cannot open the font file " + file + ": " + freetype_failure(error));
    }
    return faces_.emplace(file, face).first->second;
}

Font& Fonts::font(const FontDescription& description) {
    if (description.face.empty())
        return default_font();
    return open(description.face, font_pixels(description.points), description.weight >= 700);
}

Font& Fonts::default_font() {
    return open(default_font_face, default_font_pixels, false);
}

Font& Fonts::title_font() {
    return open(default_font_face, default_font_pixels, true, true);
}

int text_width(Font& font, std::string_view text) {
    return font.width(text);
}

int line_height(Font& font) {
    return font.height();
}

std::vector<std::string> layout_lines(Font& font, std::string_view caption, int width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = caption.find('\n', start);
        std::string_view paragraph = caption.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Wrap the paragraph at the last space that still fits.
        while (text_width(font, paragraph) > width) {
            std::size_t cut = std::string_view::npos;
            for (std::size_t space = paragraph.find(' '); space != std::string_view::npos;
                 space = paragraph.find(' ', space + 1)) {
                if (text_width(font, paragraph.substr(0, space)) > width)
                    break;
                cut = space;
            }
            if (cut == std::string_view::npos)
                cut = paragraph.find(' '); // the first word alone is too wide
            if (cut == std::string_view::npos)
                break;
            lines.emplace_back(paragraph.substr(0, cut));
            paragraph.remove_prefix(cut + 1);
        }
        lines.emplace_back(paragraph);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

const std::vector<TextCoverage>& RenderedText::lines(Font& font, std::string_view caption,
                                                     std::optional<int> wrap_width) {
    if (font_ == &font && caption_ == caption && wrap_width_ == wrap_width)
        return lines_;
    font_ = &font;
    caption_ = caption;
    wrap_width_ = wrap_width;
    lines_.clear();
    if (!wrap_width) {
        lines_.push_back(font.rasterise(caption));
        return lines_;
    }
    for (const std::string& line : layout_lines(font, caption, *wrap_width))
        lines_.push_back(font.rasterise(line));
    return lines_;
}

} // namespace dl::ui

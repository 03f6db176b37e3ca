#include "ui/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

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

// FreeType counts in 1/64 pixels.
int floor_pixels(FT_Pos value) {
    return int((value & -64) / 64);
}
int ceil_pixels(FT_Pos value) {
    return floor_pixels(value + 63);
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

std::string freetype_failure(FT_Error error) {
    return "FreeType error " + std::to_string(error);
}

} // namespace

struct Font::PlacedGlyph {
    const Glyph* glyph;
    int x; // the pen's pixel column
};

struct Font::Line {
    std::vector<PlacedGlyph> glyphs;
    platform::PixelRect box; // relative to the first pen position on the line's top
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

Font::Font(FT_Face face, const std::string& file, int pixels, bool emboldened) : face_(face) {
    if (FT_Error error = FT_New_Size(face_, &size_))
        throw FontMissing("cannot size the font file " + file + ": " + freetype_failure(error));
    FT_Activate_Size(size_);
    if (FT_Error error = FT_Set_Char_Size(face_, 0, FT_F26Dot6(pixels) * 64, 0, 0)) {
        FT_Done_Size(size_);
        throw FontMissing("cannot size the font file " + file + ": " + freetype_failure(error));
    }
    const FT_Size_Metrics& metrics = size_->metrics;
    ascent_ = ceil_pixels(FT_MulFix(face_->ascender, metrics.y_scale));
    height_ = ceil_pixels(FT_MulFix(face_->ascender - face_->descender, metrics.y_scale));
    overhang_ = emboldened ? metrics.y_ppem / 10 : 0;
    // Kerning pairs are scaled as a text shaper scales them: through the
    // face's scale in 1/64 pixels per em, rounded once.
    const std::int64_t units = face_->units_per_EM;
    const std::int64_t per_em = (std::int64_t(metrics.x_scale) * units + (1 << 15)) >> 16;
    kern_scale_ = (per_em << 16) / units;
}

Font::~Font() {
    FT_Done_Size(size_);
}

const Font::Glyph& Font::glyph(std::uint32_t index) {
    if (auto it = glyphs_.find(index); it != glyphs_.end())
        return it->second;
    Glyph glyph;
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) == 0 &&
        FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.advance = slot->advance.x;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        // An emboldened glyph's box is wider even where it has no pixels.
        glyph.width = int(bitmap.width) + overhang_;
        glyph.rows = bitmap.width > 0 ? int(bitmap.rows) : 0;
        glyph.coverage.assign(std::size_t(glyph.width) * glyph.rows, 0);
        for (int y = 0; y < glyph.rows; ++y) {
            const unsigned char* source = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
            std::uint8_t* row = &glyph.coverage[std::size_t(y) * glyph.width];
            for (int x = 0; x < int(bitmap.width); ++x)
                row[x] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                             ? (source[x / 8] >> (7 - x % 8) & 1) * 255
                             : source[x];
            // Emboldening adds each pixel's left neighbour to it, once per
            // column of overhang, from the right so each step reads the last.
            for (int pass = 0; pass < overhang_; ++pass)
                for (int x = glyph.width - 1; x > 0; --x)
                    row[x] = std::uint8_t(std::min(255, row[x] + row[x - 1]));
        }
    }
    return glyphs_.emplace(index, std::move(glyph)).first->second;
}

Font::Line Font::lay_out(std::string_view text) {
    FT_Activate_Size(size_);
    Line line;
    int left = 0, right = 0, top = 0, bottom = height_;
    FT_Pos pen = 0;
    FT_UInt previous = 0;
    for (std::uint32_t point : code_points(text)) {
        const FT_UInt index = FT_Get_Char_Index(face_, point);
        FT_Vector kerning{};
        if (previous && index && FT_HAS_KERNING(face_) &&
            FT_Get_Kerning(face_, previous, index, FT_KERNING_UNSCALED, &kerning) == 0)
            pen += FT_Pos((kerning.x * kern_scale_ + (1 << 15)) >> 16);
        const Glyph& g = glyph(index);
        const int x = floor_pixels(pen);
        line.glyphs.push_back({&g, x});
        left = std::min(left, x + g.left);
        right = std::max(right, x + g.left + g.width);
        top = std::min(top, ascent_ - g.top);
        bottom = std::max(bottom, ascent_ - g.top + g.rows);
        pen += g.advance;
        previous = index;
    }
    right = std::max(right, floor_pixels(pen));
    line.box = {left, top, right - left, bottom - top};
    return line;
}

int Font::width(std::string_view text) {
    return lay_out(text).box.width;
}

TextCoverage Font::rasterise(std::string_view text) {
    const Line line = lay_out(text);
    if (line.box.width <= 0)
        return {};
    TextCoverage result{line.box.width, line.box.height,
                        std::vector<std::uint8_t>(std::size_t(line.box.width) * line.box.height)};
    // Overlapping glyphs combine their coverage bit by bit (an OR), which
    // keeps the look text had when SDL_ttf drew it.
    for (const PlacedGlyph& placed : line.glyphs) {
        const Glyph& g = *placed.glyph;
        const int x0 = placed.x + g.left - line.box.x, y0 = ascent_ - g.top - line.box.y;
        for (int y = std::max(0, -y0); y < g.rows && y0 + y < result.height; ++y)
            for (int x = std::max(0, -x0); x < g.width && x0 + x < result.width; ++x)
                result.alpha[std::size_t(y0 + y) * result.width + x0 + x] |=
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

Font& Fonts::open(std::string_view face, int pixels, bool bold, bool emboldened) {
    auto key = std::tuple(std::string(face), pixels, bold, emboldened);
    if (auto it = open_fonts_.find(key); it != open_fonts_.end())
        return *it->second;
    const std::string file = font_file(face, bold);
    auto font = std::make_unique<Font>(face_of(file), file, pixels * scale_, emboldened);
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

Font& Fonts::emboldened_default_font() {
    return open(default_font_face, default_font_pixels, false, true);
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

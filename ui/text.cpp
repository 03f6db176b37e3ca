#include "ui/text.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace dl::ui {

namespace {

// With few file descriptors left fontconfig cannot read its caches and finds
// no font, or a wrong one, and SDL_ttf opens none: say that instead of that a
// font is missing. Fontconfig holds a few files at once while it looks.
void fail_if_out_of_descriptors(const std::string& doing) {
    constexpr std::size_t descriptors_fontconfig_needs = 8;
    std::vector<int> probes;
    int shortage = 0;
    while (probes.size() < descriptors_fontconfig_needs) {
        const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (probe < 0) {
            shortage = errno;
            break;
        }
        probes.push_back(probe);
    }
    for (int probe : probes)
        close(probe);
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

} // namespace

int font_pixels(float points) {
    return int(std::lround(points * 96.0f / 72.0f));
}

Fonts::Fonts() {
    // Counted: each set of fonts keeps the renderer up while it lives.
    if (TTF_Init() != 0)
        throw PlatformError(std::string("cannot start the text renderer: ") + TTF_GetError());
}

Fonts::~Fonts() {
    for (auto& [key, font] : open_fonts_)
        TTF_CloseFont(font);
    TTF_Quit();
}

void Fonts::check_installed() {
    for (bool bold : {false, true}) {
        open("Arial", 13, bold);
        open(default_font_face, default_font_pixels, bold);
    }
}

TTF_Font& Fonts::open(std::string_view face, int pixels, bool bold) {
    auto key = std::tuple(std::string(face), pixels, bold);
    if (auto it = open_fonts_.find(key); it != open_fonts_.end())
        return *it->second;
    auto file_key = std::pair(std::string(face), bold);
    auto file = files_.find(file_key);
    if (file == files_.end())
        file = files_.emplace(file_key, find_font_file(face, bold)).first;
    // At SDL_ttf's 72 dots per inch a size in points is a size in pixels.
    TTF_Font* font = TTF_OpenFont(file->second.c_str(), pixels);
    if (!font)
        fail_if_out_of_descriptors("open the font file " + file->second);
    if (!font)
        throw FontMissing("cannot open the font file " + file->second + ": " + TTF_GetError());
    TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
    open_fonts_.emplace(key, font);
    return *font;
}

TTF_Font& Fonts::font(const FontDescription& description) {
    if (description.face.empty())
        return default_font();
    return open(description.face, font_pixels(description.points), description.weight >= 700);
}

TTF_Font& Fonts::default_font() {
    return open(default_font_face, default_font_pixels, false);
}

int text_width(TTF_Font& font, std::string_view text) {
    int width = 0, height = 0;
    if (text.empty())
        return 0;
    TTF_SizeUTF8(&font, std::string(text).c_str(), &width, &height);
    return width;
}

int line_height(TTF_Font& font) {
    return TTF_FontHeight(&font);
}

std::vector<std::string> layout_lines(TTF_Font& font, std::string_view caption, int width) {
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

} // namespace dl::ui

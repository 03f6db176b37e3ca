// SPDX-License-Identifier: MIT
#include "platform/typeface.h"

#include "platform/platform.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace dl::platform {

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

// Fontconfig holds a few files at once while it loads its configuration and
// looks.
constexpr std::size_t descriptors_fontconfig_needs = 8;

// With few file descriptors left fontconfig cannot read its caches and finds
// no font, or a wrong one, and FreeType opens none: say that instead of that
// a font is missing.
void fail_if_out_of_descriptors(const std::string& doing) {
    const int shortage = descriptor_shortage(descriptors_fontconfig_needs);
    if (shortage == EMFILE || shortage == ENFILE)
        throw FontMissing("cannot " + doing + ": " + std::strerror(shortage));
}

// Whether fontconfig could read `path` without waiting: nothing there, a
// regular file, or a folder (whose *.conf entries it reads in turn). A FIFO
// would hold the start until someone writes to it, a device such as
// /dev/zero would never end.
bool readable_without_waiting(const std::filesystem::path& path, bool look_inside = true) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return true; // missing, or not ours to read: fontconfig passes over it
    if (S_ISREG(status.st_mode))
        return true;
    if (!S_ISDIR(status.st_mode))
        return false;
    if (!look_inside)
        return true;
    std::error_code unreadable;
    for (const auto& entry : std::filesystem::directory_iterator(path, unreadable))
        if (entry.path().extension() == ".conf" && !readable_without_waiting(entry.path(), false))
            return false;
    return true;
}

// The user's own configuration that fontconfig's system configuration
// includes (Debian's 50-user.conf): under XDG_CONFIG_HOME, and the older
// files in the home folder.
bool user_configuration_readable_without_waiting() {
    const char* home = std::getenv("HOME");
    const char* config_home = std::getenv("XDG_CONFIG_HOME");
    std::vector<std::filesystem::path> places;
    // Set, even empty, it is fontconfig's, joined with a slash as it does.
    if (config_home)
        places.emplace_back(std::string(config_home) + "/fontconfig");
    else if (home && *home)
        places.emplace_back(std::filesystem::path(home) / ".config/fontconfig");
    if (home && *home) {
        places.emplace_back(std::filesystem::path(home) / ".fonts.conf");
        places.emplace_back(std::filesystem::path(home) / ".fonts.conf.d");
    }
    for (const auto& place : places) {
        const bool folder_of_them = place.filename() == "fontconfig";
        if (folder_of_them ? !readable_without_waiting(place / "fonts.conf") ||
                                 !readable_without_waiting(place / "conf.d")
                           : !readable_without_waiting(place))
            return false;
    }
    return true;
}

// Fontconfig's configuration, loaded once by whichever lookup comes first.
// Where the user's own files would hold the start, fontconfig goes without
// everything of the home folder's and the game starts with the system's
// fonts. Fontconfig says on stderr why its configuration failed to load;
// short of descriptors the game says so itself, in its own one line, so
// fontconfig is asked to keep quiet. False when it could not start.
bool start_fontconfig() {
    static std::mutex lock;
    static bool started = false;
    const std::lock_guard hold(lock);
    if (started)
        return true;
    if (!user_configuration_readable_without_waiting())
        FcConfigEnableHome(FcFalse);
    FcConfig* config = FcConfigCreate();
    if (!config)
        return false;
    if (FcConfigParseAndLoad(config, nullptr, FcFalse) == FcFalse) {
        FcConfigDestroy(config);
        if (descriptor_shortage(descriptors_fontconfig_needs) != 0)
            return false;
        // A configuration that is missing or broken: fontconfig's own
        // fallback, and its own word on it.
        started = FcInit() == FcTrue;
        return started;
    }
    started = FcConfigSetCurrent(config) == FcTrue;
    FcConfigDestroy(config); // fontconfig holds its own reference now
    return started;
}

// Faces that fontconfig may give for a name the game uses and that keep its
// metrics, so captions fit the rectangles they were laid out for.
bool acceptable_family(std::string_view requested, std::string_view found) {
    if (found == requested)
        return true;
    return requested == "Arial" && found == "Liberation Sans";
}

std::string find_font_file(std::string_view face, bool bold) {
    if (!start_fontconfig()) {
        fail_if_out_of_descriptors("look for the font " + std::string(face));
        throw FontMissing("cannot look for the font " + std::string(face) +
                          ": fontconfig would not start");
    }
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

} // namespace

// The face's size at the design size, which measures, and the one it is
// drawn at: the same one when it is drawn at the design size.
struct Typeface::Sizes {
    FT_Face face = nullptr;
    FT_Size design = nullptr; // made the face's current one before each use
    FT_Size drawn = nullptr;  // `scale` times the design size

    ~Sizes() {
        if (drawn && drawn != design)
            FT_Done_Size(drawn);
        if (design)
            FT_Done_Size(design);
    }
};

Typeface::Typeface(std::unique_ptr<Sizes> sizes, int ascent, int height)
    : sizes_(std::move(sizes)), ascent_(ascent), height_(height) {}

Typeface::~Typeface() = default;

std::uint32_t Typeface::glyph_index(std::uint32_t code_point) const {
    return FT_Get_Char_Index(sizes_->face, code_point);
}

Glyph Typeface::glyph(std::uint32_t index) const {
    const FT_Face face = sizes_->face;
    const FT_GlyphSlot slot = face->glyph;
    Glyph glyph;
    // Its advance is the whole-pixel one that the face's full hinting (the
    // hinting for black-and-white text, which also fits widths to the pixel
    // grid) gives at the design size: what the stored rectangles were
    // measured in.
    constexpr FT_Int32 full_hinting = FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO;
    FT_Activate_Size(sizes_->design);
    bool loaded = FT_Load_Glyph(face, index, full_hinting) == 0;
    if (loaded)
        glyph.design_advance = round_pixels(slot->advance.x);
    // It is drawn with the same hinting, rendered in grey: at the design size
    // its strokes then stand within the advance it is laid out by. Drawn
    // larger, it has an advance of its own at that size.
    if (sizes_->drawn != sizes_->design) {
        FT_Activate_Size(sizes_->drawn);
        loaded = FT_Load_Glyph(face, index, full_hinting) == 0;
    }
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
    return glyph;
}

struct Typefaces::Renderer {
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces; // by file

    Renderer() {
        if (FT_Error error = FT_Init_FreeType(&library))
            throw PlatformError("cannot start the text renderer: " + freetype_failure(error));
    }
    ~Renderer() {
        for (const auto& [file, face] : faces)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
    }

    FT_Face face_of(const std::string& file) {
        if (auto it = faces.find(file); it != faces.end())
            return it->second;
        FT_Face face = nullptr;
        if (FT_Error error = FT_New_Face(library, file.c_str(), 0, &face)) {
            fail_if_out_of_descriptors("open the font file " + file);
            throw FontMissing("cannot open the font file " + file + ": " + freetype_failure(error));
        }
        return faces.emplace(file, face).first->second;
    }
};

Typefaces::Typefaces() : renderer_(std::make_unique<Renderer>()) {}

Typefaces::~Typefaces() = default;

std::unique_ptr<Typeface> Typefaces::open(std::string_view family, bool bold, int pixels,
                                          int scale) {
    const std::string file = font_file(family, bold);
    auto sizes = std::make_unique<Typeface::Sizes>();
    sizes->face = renderer_->face_of(file);
    sizes->design = new_size(sizes->face, file, pixels);
    sizes->drawn = scale == 1 ? sizes->design : new_size(sizes->face, file, pixels * scale);
    const auto [ascent, descent] = ascent_and_descent(sizes->face);
    const int units_per_em = sizes->face->units_per_EM;
    const int ascent_pixels = ceil_pixels(ascent, pixels, units_per_em);
    const int height_pixels = ascent_pixels + ceil_pixels(descent, pixels, units_per_em);
    return std::unique_ptr<Typeface>(new Typeface(std::move(sizes), ascent_pixels, height_pixels));
}

std::future<void> prepare_font_lookup(std::span<const std::string_view> families) {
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
    return std::async(std::launch::async | std::launch::deferred, [families] {
        for (std::string_view face : families)
            for (bool bold : {false, true}) {
                try {
                    font_file(face, bold);
                } catch (const FontMissing&) {
                }
            }
    });
}

} // namespace dl::platform

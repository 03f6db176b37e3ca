// SPDX-License-Identifier: MIT
// Writes the main menu's stored music object: the container's 24-byte record
// followed by the compound file that holds the media player's "MIDI Sequence"
// object, laid out sector by sector as the original container saved it. Also
// writes a PNG of the object's picture to look at.
//   menu_object OBJECT.bin PREVIEW.png PREVIEW_4X.png
#include "formats/compound_file.h"
#include "tools/music/byte_writer.h"

#include <cairo.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

using dl::tools::ByteWriter;

using dl::formats::compound_file::end_of_chain;
using dl::formats::compound_file::fat_sector_mark;
using dl::formats::compound_file::free_sector;
using dl::formats::compound_file::mini_sector_size;
constexpr std::uint32_t no_stream = dl::formats::DirectoryEntry::none;

// A version 3 file: its sectors are as large as its header.
constexpr std::uint32_t sector_size = dl::formats::compound_file::header_size;
constexpr std::uint32_t sector_count = 39;
// The header fills one sector's space before sector 0, hence the extra one: 512 * 40 = 20,480
// bytes.
constexpr std::uint32_t compound_file_size = sector_size * (1 + sector_count);

// The fixed place of each part, as sector numbers that do not count the header. The directory is
// split: its first half is in sector 1 and its second in sector 38, after the presentation.
constexpr std::uint32_t fat_sector = 0;
constexpr std::uint32_t directory_sector = 1;
constexpr std::uint32_t directory_tail_sector = 38;
constexpr std::uint32_t mini_fat_sector = 2;
constexpr std::uint32_t mini_stream_sector = 3;
constexpr std::uint32_t presentation_first_sector = 4;
constexpr std::uint32_t presentation_last_sector = 37;

// File times in 100 ns steps since 1601-01-01 UTC. The object was saved at
// 1996-08-30 18:50:16; the container's record notes it was made a few minutes
// before, at 18:46:41.
constexpr std::uint64_t filetime_of_unix(std::uint64_t unix_seconds) {
    // 11,644,473,600 is the number of seconds from 1601 to 1970, where Unix time starts.
    return (unix_seconds + 11644473600ull) * 10000000ull;
}
constexpr std::uint64_t saved_time = filetime_of_unix(841431016);
// 215 seconds are 3 minutes 35, which takes 18:50:16 back to 18:46:41.
constexpr std::uint64_t made_time = filetime_of_unix(841431016 - 215);

// {00022603-0000-0000-C000-000000000046}, the media player's MIDI sequence.
void write_class_id(ByteWriter& out) {
    // The first three fields of a class id are stored as little-endian numbers, the last eight
    // bytes in the order they are written.
    out.u32(0x00022603);
    out.u16(0);
    out.u16(0);
    for (std::uint8_t b : {0xC0, 0, 0, 0, 0, 0, 0, 0x46})
        out.u8(b);
}

// 4 + 16 = 20 bytes, which fit one mini sector.
std::vector<std::uint8_t> ole_stream() {
    ByteWriter out;
    out.u32(0x02000001);
    out.zeros(16); // embedded, update option, reserved, no moniker
    return out.data();
}

// Comes to 86 bytes, so it needs two 64-byte mini sectors. A change in the names' lengths changes
// that size, and the chains in compound_file() are written out by hand.
std::vector<std::uint8_t> comp_obj_stream() {
    ByteWriter out;
    for (std::uint8_t b : {0x01, 0x00, 0xFE, 0xFF})
        out.u8(b);
    out.u32(0x00000A03);
    out.u32(0xFFFFFFFF);
    write_class_id(out);
    for (std::string_view name : {"MIDI Sequence", "mplayer", "midfile"}) {
        // The stored length counts the terminating zero: "MIDI Sequence" has 13 characters and is
        // written as 14.
        out.u32(static_cast<std::uint32_t>(name.size() + 1));
        out.text(name, true);
    }
    out.u32(0x71B239F4);
    out.zeros(12);
    return out.data();
}

std::vector<std::uint8_t> ole10_native_stream() {
    ByteWriter out;
    // The number of bytes after this field: 96 in all, less these 4. The three strings end at
    // offset 66 and the padding fills the rest.
    out.u32(92);
    out.text("MPlayer", true);
    out.text("C:\\DRIFT\\mainmenu.mid", true);
    out.text("Sequencer,62,-1,-1,0;0,mainmenu", true);
    out.pad_to(96);
    return out.data();
}

// ---- The object's picture -------------------------------------------------

constexpr int picture_width = 96;
constexpr int picture_height = 59;
constexpr int band_top = 44;

// Lower-case letters for the caption, one string per row, '#' for ink. At this
// size hand-set letters read better than a scaled font.
struct Glyph {
    char letter;
    // The strings of one glyph must be equally long, because its width is taken from the first row
    // and used for all seven.
    std::array<const char*, 7> rows;
};
constexpr Glyph caption_glyphs[] = {
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}},
    {'a', {"....", "....", ".##.", "...#", ".###", "#..#", ".###"}},
    {'i', {"#", ".", "#", "#", "#", "#", "#"}},
    {'n', {"....", "....", "###.", "#..#", "#..#", "#..#", "#..#"}},
    {'e', {"....", "....", ".##.", "#..#", "####", "#...", ".###"}},
    {'u', {"....", "....", "#..#", "#..#", "#..#", "#..#", ".###"}},
};

// A letter without a glyph throws, so a new caption may need new entries in the table.
const Glyph& glyph_for(char letter) {
    for (const Glyph& glyph : caption_glyphs)
        if (glyph.letter == letter)
            return glyph;
    throw std::logic_error(std::string("no caption glyph for ") + letter);
}

int glyph_width(const Glyph& glyph) {
    return static_cast<int>(std::string_view(glyph.rows[0]).size());
}

void set_caption(cairo_t* cr, std::string_view caption, int top) {
    // Starts at -1 because the last letter needs no gap after it. For "mainmenu" the letters take
    // 31 pixels and the gaps 7, so the width is 38 and x starts at (96 - 38) / 2 = 29.
    int width = -1;
    for (char letter : caption)
        width += glyph_width(glyph_for(letter)) + 1;
    int x = (picture_width - width) / 2;
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (char letter : caption) {
        const Glyph& glyph = glyph_for(letter);
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < glyph_width(glyph); ++column)
                if (glyph.rows[row][column] == '#')
                    cairo_rectangle(cr, x + column, top + row, 1, 1);
        x += glyph_width(glyph) + 1;
    }
    cairo_fill(cr);
}

// A sheet of paper with a turned-down corner and a few bars of music on it.
void draw_document_icon(cairo_t* cr, double left, double top) {
    const double width = 24, height = 30, fold = 7;
    // Builds the path afresh for the shadow and again for the page, as filling the shadow uses up
    // its path. The half-pixel offsets centre a one-pixel line on a pixel row or column instead of
    // smearing it over two.
    auto page_outline = [&] {
        cairo_move_to(cr, left + 0.5, top + 0.5);
        cairo_line_to(cr, left + width - fold + 0.5, top + 0.5);
        cairo_line_to(cr, left + width + 0.5, top + fold + 0.5);
        cairo_line_to(cr, left + width + 0.5, top + height + 0.5);
        cairo_line_to(cr, left + 0.5, top + height + 0.5);
        cairo_close_path(cr);
    };
    // shadow
    cairo_save(cr);
    // Moves the outline built next; the restore below puts the page itself back at its own
    // position.
    cairo_translate(cr, 2, 2);
    page_outline();
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_fill(cr);
    cairo_restore(cr);

    page_outline();
    cairo_pattern_t* paper = cairo_pattern_create_linear(left, top, left + width, top + height);
    cairo_pattern_add_color_stop_rgb(paper, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(paper, 1, 0.86, 0.88, 0.93);
    cairo_set_source(cr, paper);
    // Keeps the path so that the stroke below can outline the same shape.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this one can be dropped at once.
    cairo_pattern_destroy(paper);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    // the turned-down corner
    cairo_move_to(cr, left + width - fold + 0.5, top + 0.5);
    cairo_line_to(cr, left + width - fold + 0.5, top + fold + 0.5);
    cairo_line_to(cr, left + width + 0.5, top + fold + 0.5);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);

    // the staff
    const double staff_left = left + 3, staff_right = left + width - 3;
    const double staff_top = top + 11;
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.45);
    for (int line = 0; line < 5; ++line) {
        cairo_move_to(cr, staff_left, staff_top + 3 * line + 0.5);
        cairo_line_to(cr, staff_right + 1, staff_top + 3 * line + 0.5);
    }
    cairo_stroke(cr);

    // two beamed quavers and a crotchet
    struct Note {
        double x, y;
    };
    // Heights follow the staff's spacing of 3: 9 puts a note on the fourth line, 6 on the middle
    // one and 7.5 in the space between them.
    const Note notes[] = {
        {left + 7, staff_top + 9}, {left + 12, staff_top + 6}, {left + 18, staff_top + 7.5}};
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const Note& note : notes) {
        cairo_save(cr);
        cairo_translate(cr, note.x, note.y + 0.5);
        cairo_scale(cr, 1.6, 1.1);
        cairo_arc(cr, 0, 0, 1.5, 0, 6.2832);
        // The path keeps the ellipse made under the scaling. Restoring before the stem is drawn
        // keeps the scale from distorting the stem's position and thickness.
        cairo_restore(cr);
        cairo_fill(cr);
        cairo_move_to(cr, note.x + 2.5, note.y);
        cairo_line_to(cr, note.x + 2.5, staff_top - 3);
        cairo_stroke(cr);
    }
    // The beam runs from the left edge of the first stem to the right edge of the second: 12 - 7 +
    // 1 = 6 wide. The third note stays on its own.
    cairo_rectangle(cr, notes[0].x + 2, staff_top - 4, notes[1].x - notes[0].x + 1, 2);
    cairo_fill(cr);
}

// Paints from back to front: white ground, grey band, document, caption. The caller owns the
// returned surface.
cairo_surface_t* draw_picture() {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture_width, picture_height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_rectangle(cr, 0, band_top, picture_width, picture_height - band_top);
    cairo_set_source_rgb(cr, 0xC0 / 255.0, 0xC0 / 255.0, 0xC0 / 255.0);
    cairo_fill(cr);
    // With its shadow the page spans x from 35 to about 61, centred on 48, and it ends above the
    // grey band.
    draw_document_icon(cr, 35, 6);
    set_caption(cr, "mainmenu", band_top + 4);
    cairo_destroy(cr);
    // Pending drawing has to reach the pixel memory before device_independent_bitmap() reads it
    // directly.
    cairo_surface_flush(surface);
    return surface;
}

// The picture as a bottom-up 24-bit DIB: header, then rows of blue, green, red.
std::vector<std::uint8_t> device_independent_bitmap(cairo_surface_t* surface) {
    // Rows are rounded up to a multiple of four bytes. 96 * 3 = 288 already is one, so the padding
    // below adds nothing at this width.
    constexpr std::uint32_t row_bytes = (picture_width * 3 + 3) / 4 * 4;
    ByteWriter out;
    out.u32(40);
    out.i32(picture_width);
    // A positive height means that the bottom row comes first, which is why the loop below counts
    // y down.
    out.i32(picture_height);
    out.u16(1);
    out.u16(24);
    out.u32(0); // uncompressed
    out.u32(row_bytes * picture_height);
    out.zeros(16); // no resolution, all colours used
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = picture_height - 1; y >= 0; --y) {
        const std::size_t row_start = out.size();
        for (int x = 0; x < picture_width; ++x) {
            std::uint32_t pixel;
            // Reads the pixel as one native 32-bit number, as cairo stores it, so the shifts find
            // the colours on either byte order. The top byte is unused in this format.
            std::memcpy(&pixel, pixels + y * stride + x * 4, 4);
            out.u8(pixel & 0xFF);
            out.u8((pixel >> 8) & 0xFF);
            out.u8((pixel >> 16) & 0xFF);
        }
        out.pad_to(row_start + row_bytes);
    }
    return out.data();
}

// A metafile that sets up a 96 x 59 window and stretches the bitmap over it.
std::vector<std::uint8_t> metafile(const std::vector<std::uint8_t>& dib) {
    constexpr std::uint16_t set_window_org = 0x020B;
    constexpr std::uint16_t set_window_ext = 0x020C;
    constexpr std::uint16_t set_stretch_blt_mode = 0x0107;
    constexpr std::uint16_t stretch_dib = 0x0F43;
    constexpr std::uint32_t source_copy = 0x00CC0020;
    constexpr std::uint16_t colour_on_colour = 3;

    // The records are built first because the header in front of them states their total size and
    // the largest record. Both are counted in 16-bit words: the first record's 5 words are 4 bytes
    // of size, 2 of function and 4 of parameters.
    ByteWriter records;
    records.u32(5);
    records.u16(set_window_org);
    records.i16(0);
    records.i16(0);
    records.u32(5);
    records.u16(set_window_ext);
    // Metafile records store their parameters in reverse order, so height precedes width.
    records.i16(picture_height);
    records.i16(picture_width);
    records.u32(4);
    records.u16(set_stretch_blt_mode);
    records.u16(colour_on_colour);
    // 28 bytes come before the bitmap in this record: size 4, function 2, raster operation 4,
    // colour usage 2 and eight values of 2. With a bitmap of 40 + 288 * 59 = 17,032 bytes that
    // makes 17,060 / 2 = 8530 words.
    const std::uint32_t stretch_words = static_cast<std::uint32_t>(28 + dib.size()) / 2;
    records.u32(stretch_words);
    records.u16(stretch_dib);
    records.u32(source_copy);
    records.u16(0); // colours are RGB values
    for (std::int16_t value :
         {picture_height, picture_width, 0, 0, picture_height, picture_width, 0, 0})
        records.i16(value); // source height, width, y, x; destination height, width, y, x
    records.bytes(dib);
    records.u32(3);
    records.u16(0); // end of the metafile

    ByteWriter out;
    out.u16(1); // in memory
    out.u16(9);
    out.u16(0x0300);
    // The header's own 18 bytes count too: (18 + 17,094) / 2 = 8556 words.
    out.u32(static_cast<std::uint32_t>((18 + records.size()) / 2));
    out.u16(0);
    // The bitmap record is by far the largest one.
    out.u32(stretch_words);
    out.u16(0);
    out.bytes(records.data());
    return out.data();
}

// Puts ten 4-byte fields before the metafile, so 17,112 bytes become the 17,152 that
// compound_file() insists on.
std::vector<std::uint8_t> presentation_stream(const std::vector<std::uint8_t>& wmf) {
    ByteWriter out;
    out.u32(0xFFFFFFFF);
    out.u32(3); // metafile picture
    out.u32(4); // no target device
    out.u32(1); // content
    out.i32(-1);
    out.u32(2);
    out.u32(0);
    // The picture's size in hundredths of a millimetre: at 96 pixels to the inch, 96 pixels are
    // 2540 and 59 pixels are 1561.
    out.u32(2540);
    out.u32(1561);
    out.u32(static_cast<std::uint32_t>(wmf.size()));
    out.bytes(wmf);
    return out.data();
}

// ---- The compound file -----------------------------------------------------

enum class Kind : std::uint8_t { empty = 0, stream = 2, root = 5 };
enum class Colour : std::uint8_t { red = 0, black = 1 };

struct Entry {
    std::u16string name;
    Kind kind = Kind::empty;
    Colour colour = Colour::red;
    // Indices into the directory's entries, so reordering the entries means renumbering these
    // links.
    std::uint32_t left = no_stream, right = no_stream, child = no_stream;
    bool has_class_id = false;
    std::uint64_t modified = 0;
    // For a stream below the 4096-byte cutoff this is a mini sector number, otherwise an ordinary
    // sector number.
    std::uint32_t start = 0;
    std::uint32_t size = 0;
};

// Writes exactly 128 bytes, so four entries fill a sector.
void write_entry(ByteWriter& out, const Entry& entry) {
    const std::size_t start = out.size();
    for (char16_t c : entry.name)
        out.u16(c);
    // Zeros fill the 64-byte name field and end the name. More than 32 characters throw, and 31 is
    // the most that leaves room for the terminator.
    out.pad_to(start + 64);
    // Counted in bytes with the terminator: "Root Entry" gives 2 * (10 + 1) = 22.
    out.u16(entry.name.empty() ? 0 : static_cast<std::uint16_t>(2 * (entry.name.size() + 1)));
    out.u8(static_cast<std::uint8_t>(entry.kind));
    out.u8(static_cast<std::uint8_t>(entry.colour));
    out.u32(entry.left);
    out.u32(entry.right);
    out.u32(entry.child);
    if (entry.has_class_id)
        write_class_id(out);
    else
        out.zeros(16);
    out.u32(0); // state bits
    out.u64(0); // created
    out.u64(entry.modified);
    out.u32(entry.start);
    out.u64(entry.size);
}

std::vector<std::uint8_t> compound_file(const std::vector<std::uint8_t>& presentation) {
    const auto ole = ole_stream();
    const auto comp_obj = comp_obj_stream();
    const auto native = ole10_native_stream();
    if (presentation.size() != 17152)
        throw std::logic_error("the presentation stream must be 17,152 bytes");

    // In the red-black tree of the root's children, names order by length
    // first: Ole < CompObj < OlePres000 < Ole10Native. CompObj is the black
    // root of the tree, Ole and OlePres000 its black children, and
    // Ole10Native a red leaf on OlePres000's right.
    const std::array<Entry, 8> entries{{
        {u"Root Entry", Kind::root, Colour::black, no_stream, no_stream, 2, true, saved_time,
         mini_stream_sector, 320},
        {u"\x01Ole", Kind::stream, Colour::black, no_stream, no_stream, no_stream, false, 0, 0,
         static_cast<std::uint32_t>(ole.size())},
        {u"\x01"
         "CompObj",
         Kind::stream, Colour::black, 1, 3, no_stream, false, 0, 1,
         static_cast<std::uint32_t>(comp_obj.size())},
        {u"\x02OlePres000", Kind::stream, Colour::black, no_stream, 4, no_stream, false, 0,
         presentation_first_sector, static_cast<std::uint32_t>(presentation.size())},
        {u"\x01Ole10Native", Kind::stream, Colour::red, no_stream, no_stream, no_stream, false, 0,
         3, static_cast<std::uint32_t>(native.size())},
        {},
        {},
        {},
    }};

    ByteWriter out;
    // header
    for (std::uint8_t b : dl::formats::compound_file::signature)
        out.u8(b);
    out.zeros(16);
    out.u16(0x003E);
    out.u16(3);
    out.u16(0xFFFE);
    out.u16(9);
    out.u16(6);
    out.zeros(6);
    out.u32(0); // directory sectors: always 0 in version 3
    out.u32(1); // FAT sectors
    out.u32(directory_sector);
    out.u32(0);
    out.u32(dl::formats::compound_file::mini_stream_cutoff);
    out.u32(mini_fat_sector);
    out.u32(1);
    out.u32(end_of_chain); // no DIFAT
    out.u32(0);
    out.u32(fat_sector);
    while (out.size() < sector_size)
        out.u32(free_sector);

    auto sector_start = [](std::uint32_t sector) { return sector_size * (sector + 1); };

    // sector 0: the FAT
    std::array<std::uint32_t, sector_size / 4> fat;
    fat.fill(free_sector);
    fat[fat_sector] = fat_sector_mark;
    fat[directory_sector] = directory_tail_sector;
    fat[directory_tail_sector] = end_of_chain;
    fat[mini_fat_sector] = end_of_chain;
    fat[mini_stream_sector] = end_of_chain;
    for (std::uint32_t s = presentation_first_sector; s < presentation_last_sector; ++s)
        fat[s] = s + 1;
    fat[presentation_last_sector] = end_of_chain;
    for (std::uint32_t next : fat)
        out.u32(next);

    // sector 1: the first four directory entries
    for (int n = 0; n < 4; ++n)
        write_entry(out, entries[n]);

    // sector 2: the mini FAT
    std::array<std::uint32_t, sector_size / 4> mini_fat;
    mini_fat.fill(free_sector);
    mini_fat[0] = end_of_chain;
    mini_fat[1] = 2;
    mini_fat[2] = end_of_chain;
    mini_fat[3] = 4;
    mini_fat[4] = end_of_chain;
    for (std::uint32_t next : mini_fat)
        out.u32(next);

    // sector 3: the mini stream, each small stream from a mini sector boundary
    for (const auto* stream : {&ole, &comp_obj, &native}) {
        out.bytes(*stream);
        out.pad_to((out.size() + mini_sector_size - 1) / mini_sector_size * mini_sector_size);
    }
    out.pad_to(sector_start(mini_stream_sector) + 320);
    out.pad_to(sector_start(presentation_first_sector));

    // sectors 4 to 37: the presentation
    out.bytes(presentation);
    out.pad_to(sector_start(directory_tail_sector));

    // sector 38: the rest of the directory
    for (int n = 4; n < 8; ++n)
        write_entry(out, entries[n]);
    if (out.size() != compound_file_size)
        throw std::logic_error("the compound file came out at " + std::to_string(out.size()));
    return out.data();
}

std::vector<std::uint8_t> object_data(const std::vector<std::uint8_t>& compound) {
    ByteWriter out;
    // The record's own length: 2 + 4 + 8 + 8 + 2 = 24 bytes.
    out.u16(24);
    out.u32(static_cast<std::uint32_t>(compound.size()));
    out.u64(made_time);
    out.u64(saved_time);
    out.u16(0);
    out.bytes(compound);
    return out.data();
}

// The picture as the player sees it, and four times larger with its pixels
// kept square, to judge it by.
void write_previews(cairo_surface_t* picture, const std::string& natural,
                    const std::string& large) {
    cairo_surface_t* scaled =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4 * picture_width, 4 * picture_height);
    cairo_t* cr = cairo_create(scaled);
    cairo_scale(cr, 4, 4);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    const bool written =
        cairo_surface_write_to_png(picture, natural.c_str()) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_write_to_png(scaled, large.c_str()) == CAIRO_STATUS_SUCCESS;
    // Released before the check so that a throw does not leak it. The picture itself stays with
    // the caller.
    cairo_surface_destroy(scaled);
    if (!written)
        throw std::runtime_error("cannot write " + natural + " or " + large);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: menu_object OBJECT.bin PREVIEW.png PREVIEW_4X.png\n";
        return 2;
    }
    try {
        cairo_surface_t* picture = draw_picture();
        const auto wmf = metafile(device_independent_bitmap(picture));
        // Catches a changed picture size or record layout before the compound file is built around
        // it.
        if (wmf.size() != 17112)
            throw std::logic_error("the metafile came out at " + std::to_string(wmf.size()));
        // The object is written before the previews, so a failed preview still leaves it on disk
        // although the exit code is 1.
        dl::tools::write_file(argv[1], object_data(compound_file(presentation_stream(wmf))));
        write_previews(picture, argv[2], argv[3]);
        cairo_surface_destroy(picture);
    } catch (const std::exception& error) {
        std::cerr << "menu_object: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

// SPDX-License-Identifier: MIT
#include "tests/assetfiles/format_readers.h"

#include <algorithm>
#include <fstream>
#include <gif_lib.h>
#include <iterator>
#include <stdexcept>

namespace dl::assetfiles {

// Turns asset files into plain structs that tests can compare field by field. Bytes loaded from
// disk go to one parser per format, and each parser wraps them in a Reader, whose bounds check
// turns truncated input into a std::runtime_error. The JPEG and GIF layout parsers walk a single
// offset from block to block, while the icon parser follows offsets stored in the file. GIF pixels
// take a separate route through giflib, since the layout parser steps over compressed data without
// decoding it.
Bytes read_asset(const std::string& file) {
    std::ifstream in(std::string(DL_ASSET_DIR) + "/" + file, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing asset file " + file);
    // The stream-buffer iterators pass on raw bytes, whitespace included, and an empty file gives
    // an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// Bounds-checked big- and little-endian reads.
class Reader {
  public:
    // Only a view is kept, so the caller's bytes must outlive the Reader.
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint8_t u8(std::size_t at) const {
        // The multi-byte reads and text() all go through this check, so the parsers can compute
        // offsets from file contents without testing them first. The limit is the whole input, not
        // the segment being parsed.
        if (at >= bytes_.size())
            throw std::runtime_error("read past the end at " + std::to_string(at));
        return bytes_[at];
    }
    // The bytes promote to int before the shift, so the result is 0 to 65535 and never negative.
    int be16(std::size_t at) const { return u8(at) << 8 | u8(at + 1); }
    int le16(std::size_t at) const { return u8(at) | u8(at + 1) << 8; }
    std::uint32_t le32(std::size_t at) const {
        // The halves become unsigned before the shift by 16; a high half of 0x8000 or more would
        // not fit a signed int.
        return std::uint32_t(le16(at)) | std::uint32_t(le16(at + 2)) << 16;
    }
    std::uint32_t be32(std::size_t at) const {
        return std::uint32_t(be16(at)) << 16 | std::uint32_t(be16(at + 2));
    }
    std::string text(std::size_t at, std::size_t length) const {
        std::string out;
        for (std::size_t i = 0; i < length; ++i)
            out += char(u8(at + i));
        return out;
    }
    std::size_t size() const { return bytes_.size(); }

  private:
    std::span<const std::uint8_t> bytes_;
};

constexpr int soi = 0xD8, eoi = 0xD9, sos = 0xDA, sof0 = 0xC0, dht = 0xC4, dqt = 0xDB, dri = 0xDD;
constexpr int app0 = 0xE0, app13 = 0xED, app14 = 0xEE;

// Walks the resource blocks from start to end, which delimit one segment's payload. Each block is
// a four-letter signature, a two-byte id, a padded name, a four-byte length and padded data.
// Twelve bytes is the smallest possible block, hence the loop's bound.
void read_photoshop_resources(const Reader& in, std::size_t start, std::size_t end,
                              JpegLayout& layout) {
    // The explicit length keeps the terminating zero in the comparison; built from the literal
    // alone, the string would stop at 13 characters and never equal the 14 read.
    if (in.text(start, 14) != std::string("Photoshop 3.0\0", 14))
        return;
    layout.editor_metadata = true;
    std::size_t at = start + 14;
    while (at + 12 <= end && in.text(at, 4) == "8BIM") {
        const int id = in.be16(at + 4);
        const int name_length = in.u8(at + 6);
        // The name's length byte and its letters together are padded to an even size. An empty
        // name takes 2 bytes, so data is at + 8; a three-letter name takes 4, and a four-letter
        // one takes 6.
        std::size_t data = at + 6 + ((name_length + 2) & ~1);
        const std::uint32_t length = in.be32(data);
        data += 4;
        // The preview resource: a 28-byte header, then a JPEG file.
        if (id == 0x040C && length > 30 && in.u8(data + 28) == 0xFF && in.u8(data + 29) == soi)
            layout.metadata_preview = true;
        // The stored length leaves out the padding byte: data of length 5 occupies 6 bytes.
        at = data + ((length + 1) & ~1u);
    }
}

} // namespace

// Each pass of the loop starts on a marker and leaves the offset on the next one. Fields of a
// repeated segment are overwritten, whereas tables, components, scans and markers accumulate.
JpegLayout read_jpeg_layout(std::span<const std::uint8_t> bytes) {
    const Reader in(bytes);
    JpegLayout layout;
    if (in.be16(0) != 0xFFD8)
        throw std::runtime_error("no SOI marker");
    layout.markers.push_back(soi);
    std::size_t at = 2;
    while (at < in.size()) {
        if (in.u8(at) != 0xFF)
            throw std::runtime_error("expected a marker at " + std::to_string(at));
        // Extra 0xFF bytes may precede a marker. The count restarts at each marker, so the value
        // stored at EOI covers just the padding directly before it.
        std::size_t fill = 0;
        while (in.u8(at + 1) == 0xFF) {
            ++at;
            ++fill;
        }
        const int marker = in.u8(at + 1);
        layout.markers.push_back(marker);
        if (marker == eoi) {
            layout.fill_bytes_before_end = fill;
            if (at + 2 != in.size())
                throw std::runtime_error("bytes after EOI");
            break;
        }
        const int length = in.be16(at + 2);
        // The length counts its own two bytes but not the marker's, so the segment ends at + 2 +
        // length and its payload starts at + 4.
        const std::size_t body = at + 4, end = at + 2 + std::size_t(length);
        switch (marker) {
        case app0:
            if (in.text(body, 5) == std::string("JFIF\0", 5)) {
                layout.jfif_major = in.u8(body + 5);
                layout.jfif_minor = in.u8(body + 6);
                layout.density_unit = in.u8(body + 7);
                layout.x_density = in.be16(body + 8);
                layout.y_density = in.be16(body + 10);
                layout.thumbnail_width = in.u8(body + 12);
                layout.thumbnail_height = in.u8(body + 13);
            }
            break;
        case app13:
            read_photoshop_resources(in, body, end, layout);
            break;
        case app14:
            if (in.text(body, 5) == "Adobe") {
                layout.adobe = true;
                // The transform byte follows the five letters and three 16-bit fields.
                layout.adobe_transform = in.u8(body + 11);
            }
            break;
        case dqt:
            // One segment may hold several tables, each a byte of precision and id followed by 64
            // values of one or two bytes. With 8-bit values a length of 67 holds one table and 132
            // holds two.
            for (std::size_t t = body; t < end; t += 1 + ((in.u8(t) >> 4) ? 128 : 64))
                ++layout.quant_tables;
            break;
        case sof0:
            layout.precision = in.u8(body);
            layout.height = in.be16(body + 1);
            layout.width = in.be16(body + 3);
            for (int c = 0; c < in.u8(body + 5); ++c) {
                // Each component takes three bytes: id, the two sampling factors packed as
                // nibbles, and table number. A sampling byte of 0x21 means 2 horizontally and 1
                // vertically.
                const std::size_t p = body + 6 + std::size_t(c) * 3;
                layout.components.push_back(
                    {in.u8(p), in.u8(p + 1) >> 4, in.u8(p + 1) & 15, in.u8(p + 2)});
            }
            break;
        case dht:
            for (std::size_t t = body; t < end;) {
                HuffmanTable table{in.u8(t) >> 4, in.u8(t) & 15, {}};
                int values = 0;
                // The sum of the 16 counts is the number of symbol bytes that follow, which is the
                // only way to find the next table. Counts adding up to 12 make a table of 17 + 12
                // = 29 bytes.
                for (int i = 0; i < 16; ++i)
                    values += table.code_counts[std::size_t(i)] = in.u8(t + 1 + std::size_t(i));
                layout.huffman_tables.push_back(table);
                t += 17 + std::size_t(values);
            }
            break;
        case dri:
            layout.restart_interval = in.be16(body);
            break;
        default:
            break;
        }
        // For SOS this is the first entropy-coded byte, from which the scan below continues.
        at = end;
        if (marker == sos) {
            ++layout.scans;
            layout.scan_components = in.u8(body);
            // Entropy-coded data runs to the next marker that is neither a
            // stuffed zero nor a restart marker.
            while (true) {
                if (in.u8(at) != 0xFF) {
                    ++at;
                    continue;
                }
                // A 0xFF followed by another 0xFF also ends the scan data, leaving the padding for
                // the outer loop to count. Data that runs out before a marker makes u8 throw,
                // which ends this otherwise unbounded loop.
                const int next = in.u8(at + 1);
                if (next == 0x00) {
                    at += 2;
                } else if (next >= 0xD0 && next <= 0xD7) {
                    ++layout.restart_markers;
                    at += 2;
                } else {
                    break;
                }
            }
        }
    }
    return layout;
}

bool uses_standard_huffman_tables(const JpegLayout& layout) {
    // Annex K of the JPEG standard: code counts per length of the example tables.
    const std::array<int, 16> standard[2][2] = {
        {{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
         {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
        {{0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D},
         {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77}}};
    // The id is tested first so that it can serve as an index. Only code counts are compared, as
    // HuffmanTable keeps no symbols.
    for (const HuffmanTable& table : layout.huffman_tables)
        if (table.id > 1 || table.code_counts != standard[table.table_class][table.id])
            return false;
    // Without this, a file that defines no tables would pass, the loop having nothing to reject.
    return !layout.huffman_tables.empty();
}

// Reads the fixed 13-byte header, then the global palette, then blocks up to the trailer. With
// several images or graphic controls, the counters add up and the other fields describe the last
// one.
GifLayout read_gif_layout(std::span<const std::uint8_t> bytes) {
    const Reader in(bytes);
    GifLayout layout;
    layout.signature = in.text(0, 6);
    layout.screen_width = in.le16(6);
    layout.screen_height = in.le16(8);
    const int packed = in.u8(10);
    layout.global_table = packed & 0x80;
    // Depth is stored minus one, and table size as a power of two. A packed byte of 0xF7 gives a
    // global table, resolution 7 + 1 = 8, unsorted, and 2 << 7 = 256 entries, the most the palette
    // array needs to hold.
    layout.colour_resolution = ((packed >> 4) & 7) + 1;
    layout.sorted = packed & 0x08;
    layout.global_table_entries = layout.global_table ? 2 << (packed & 7) : 0;
    layout.background = in.u8(11);
    layout.aspect = in.u8(12);
    std::size_t at = 13;
    for (int i = 0; i < layout.global_table_entries; ++i, at += 3)
        layout.palette[std::size_t(i)] =
            std::uint32_t(in.u8(at)) << 16 | std::uint32_t(in.u8(at + 1)) << 8 | in.u8(at + 2);
    // Expects the offset on a sub-block's length byte and moves it past the zero length that
    // closes the chain.
    auto skip_sub_blocks = [&] {
        while (int length = in.u8(at))
            at += 1 + std::size_t(length);
        ++at;
    };
    while (at < in.size()) {
        const int introducer = in.u8(at++);
        if (introducer == 0x3B) {
            layout.ends_with_trailer = at == in.size();
            break;
        }
        if (introducer == 0x21) {
            const int label = in.u8(at++);
            // The offset stays on the size byte while the fields are read, because skip_sub_blocks
            // must start there.
            if (label == 0xF9 && in.u8(at) == 4) {
                ++layout.graphic_controls;
                const int flags = in.u8(at + 1);
                layout.disposal = (flags >> 2) & 7;
                layout.user_input = flags & 2;
                layout.transparency = flags & 1;
                layout.delay = in.le16(at + 2);
                layout.transparent_index = in.u8(at + 4);
            } else {
                ++layout.other_extensions;
            }
            skip_sub_blocks();
        } else if (introducer == 0x2C) {
            ++layout.images;
            layout.left = in.le16(at);
            layout.top = in.le16(at + 2);
            layout.width = in.le16(at + 4);
            layout.height = in.le16(at + 6);
            const int flags = in.u8(at + 8);
            layout.local_table = flags & 0x80;
            layout.interlaced = flags & 0x40;
            at += 9;
            // The local palette is stepped over, not stored: a size field of 1 means 4 entries, or
            // 12 bytes.
            if (layout.local_table)
                at += 3 * std::size_t(2 << (flags & 7));
            layout.lzw_minimum_code_size = in.u8(at++);
            skip_sub_blocks();
        } else {
            throw std::runtime_error("unknown GIF block " + std::to_string(introducer));
        }
    }
    return layout;
}

std::vector<std::uint8_t> read_gif_indices(std::span<const std::uint8_t> bytes) {
    struct Source {
        std::span<const std::uint8_t> bytes;
        std::size_t at = 0;
    } source{bytes};
    // It captures nothing, so it converts to the function pointer giflib takes; its state travels
    // through UserData instead. At the end of the bytes it returns a short count, down to 0.
    auto read = [](GifFileType* gif, GifByteType* out, int length) {
        auto* from = static_cast<Source*>(gif->UserData);
        const std::size_t n = std::min(std::size_t(length), from->bytes.size() - from->at);
        std::copy_n(from->bytes.begin() + long(from->at), n, out);
        from->at += n;
        return int(n);
    };
    int error = 0;
    GifFileType* gif = DGifOpen(&source, read, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK || gif->ImageCount != 1)
        throw std::runtime_error("giflib cannot read the GIF");
    const SavedImage& image = gif->SavedImages[0];
    // The indices are copied out before DGifCloseFile, which frees the raster that image refers
    // to.
    std::vector<std::uint8_t> indices(image.RasterBits,
                                      image.RasterBits + std::size_t(image.ImageDesc.Width) *
                                                             std::size_t(image.ImageDesc.Height));
    DGifCloseFile(gif, &error);
    return indices;
}

// Reads the first directory entry, follows its offset to the bitmap header, then unpacks palette,
// colour rows and mask in stored order. The unpacking assumes a 32 x 32 image whose depth is 1, 2,
// 4 or 8 bits, so that no index straddles two bytes.
WindowsIconFile read_windows_icon(std::span<const std::uint8_t> bytes) {
    const Reader in(bytes);
    WindowsIconFile file;
    file.type = in.le16(2);
    file.images = in.le16(4);
    file.width = in.u8(6);
    file.height = in.u8(7);
    file.colour_count = in.u8(8);
    file.reserved = in.u8(9);
    file.field4 = in.le16(10);
    file.field6 = in.le16(12);
    file.image_size = in.le32(14);
    file.image_offset = in.le32(18);
    const std::size_t header = file.image_offset;
    file.header_size = int(in.le32(header));
    file.bitmap_width = int(in.le32(header + 4));
    // Kept as stored; by the format's convention it counts colour and mask rows together, 64 for a
    // 32-pixel icon.
    file.bitmap_height = int(in.le32(header + 8));
    file.planes = in.le16(header + 12);
    file.bits_per_pixel = in.le16(header + 14);
    file.compression = int(in.le32(header + 16));
    file.image_size_field = in.le32(header + 20);
    const int bits = file.bits_per_pixel;
    std::size_t at = header + std::size_t(file.header_size);
    // Entries are blue, green, red and an unused byte, reordered here to 0xRRGGBB. A 4-bit image
    // has 16 entries, 64 bytes in all.
    for (int i = 0; i < (1 << bits); ++i, at += 4)
        file.palette.push_back(std::uint32_t(in.u8(at + 2)) << 16 |
                               std::uint32_t(in.u8(at + 1)) << 8 | in.u8(at));
    // Rows are stored bottom first, each padded to four bytes.
    constexpr int side = 32;
    // Rounds the row's bits up to whole 32-bit words: 4 bits per pixel gives 159 / 32 * 4 = 16
    // bytes.
    const std::size_t colour_row = std::size_t((side * bits + 31) / 32 * 4);
    file.colour_indices.assign(side * side, 0);
    file.mask_set.assign(side * side, false);
    for (int row = 0; row < side; ++row) {
        const int y = side - 1 - row;
        for (int x = 0; x < side; ++x) {
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 5 has bit offset 20, so
            // it is in byte 2 with shift 8 - 4 - 4 = 0, the low nibble.
            const int bit_offset = x * bits;
            const int byte =
                in.u8(at + std::size_t(row) * colour_row + std::size_t(bit_offset / 8));
            file.colour_indices[std::size_t(y * side + x)] =
                (byte >> (8 - bits - bit_offset % 8)) & ((1 << bits) - 1);
        }
    }
    // The one-bit mask follows the colour rows directly, in rows of 4 bytes, also bottom first.
    at += colour_row * side;
    for (int row = 0; row < side; ++row) {
        const int y = side - 1 - row;
        for (int x = 0; x < side; ++x)
            file.mask_set[std::size_t(y * side + x)] =
                (in.u8(at + std::size_t(row) * 4 + std::size_t(x / 8)) >> (7 - x % 8)) & 1;
    }
    // The mask takes 32 * 4 = 128 bytes and must reach exactly to the end, so trailing data or a
    // bitmap of another size is rejected here.
    if (at + side * 4 != in.size())
        throw std::runtime_error("the icon file does not end after its mask");
    return file;
}

} // namespace dl::assetfiles

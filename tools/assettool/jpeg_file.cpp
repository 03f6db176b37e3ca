// SPDX-License-Identifier: MIT
#include "tools/assettool/jpeg_file.h"

#include "tools/assettool/paint.h"
#include "tools/jpeg_memory/jpeg_memory.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace dl::assettool {

namespace {

struct CompressSettings {
    int quality_scale = 50; // libjpeg's linear scale: smaller is finer
    int chroma_scale = 0;   // 0: the same as quality_scale
    int dots_per_inch = 72;
    bool jfif_1_02 = false;
    bool full_chroma = false; // 4:4:4 instead of 4:2:0
    bool optimise_tables = false;
    bool restart_every_row = false;
    bool adobe_marker = false;
};

void set_up(jpeg_compress_struct& cinfo, const CompressSettings& settings, int width) {
    jpeg_set_linear_quality(&cinfo, settings.quality_scale, TRUE);
    if (settings.chroma_scale) {
        // The chrominance example table of the JPEG standard (Annex K), in natural order.
        static const unsigned int chroma_table[64] = {
            17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
            99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
            99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
        jpeg_add_quant_table(&cinfo, 1, chroma_table, settings.chroma_scale, TRUE);
    }
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.JFIF_major_version = 1;
    cinfo.JFIF_minor_version = settings.jfif_1_02 ? 2 : 1;
    cinfo.density_unit = 1;
    cinfo.X_density = UINT16(settings.dots_per_inch);
    cinfo.Y_density = UINT16(settings.dots_per_inch);
    if (settings.full_chroma) {
        for (int c = 0; c < 3; ++c) {
            cinfo.comp_info[c].h_samp_factor = 1;
            cinfo.comp_info[c].v_samp_factor = 1;
        }
    }
    cinfo.optimize_coding = settings.optimise_tables ? TRUE : FALSE;
    // With 1x1 sampling an MCU is one block, so a row of blocks is this many MCUs.
    cinfo.restart_interval = settings.restart_every_row ? unsigned((width + 7) / 8) : 0;
    // Written by hand after the start so that it follows the editor metadata,
    // as editors order them.
    cinfo.write_Adobe_marker = FALSE;
}

Bytes compress(const Image& image, const CompressSettings& settings) {
    tools::JpegSamples samples{image.width, image.height, {}};
    samples.samples.reserve(std::size_t(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Argb c = image.at(x, y);
            samples.samples.insert(
                samples.samples.end(),
                {std::uint8_t(red(c)), std::uint8_t(green(c)), std::uint8_t(blue(c))});
        }
    return tools::compress_jpeg(
        samples, JCS_RGB,
        [&](jpeg_compress_struct& cinfo) { set_up(cinfo, settings, image.width); },
        [&](jpeg_compress_struct& cinfo) {
            if (settings.adobe_marker) {
                // "Adobe", version 100, no flags, colour transform 1 (YCbCr).
                const JOCTET adobe[12] = {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 1};
                jpeg_write_marker(&cinfo, JPEG_APP0 + 14, adobe, sizeof adobe);
            }
        });
}

// The finest quality scale whose file `fits` accepts, tried from finest to
// coarsest (files shrink as the scale grows).
template <typename Fits>
EncodedJpeg finest_that_fits(const Image& image, CompressSettings settings, Fits fits) {
    for (int scale = 1; scale <= 400; ++scale) {
        settings.quality_scale = scale;
        Bytes candidate = compress(image, settings);
        if (!fits(candidate))
            continue;
        EncodedJpeg best{std::move(candidate), scale, scale, 0};
        // One step finer in brightness with a coarser colour table often lands
        // nearer the target than the whole step does.
        for (int chroma = scale; scale > 1 && chroma <= 4 * scale + 20; ++chroma) {
            settings.quality_scale = scale - 1;
            settings.chroma_scale = chroma;
            Bytes finer = compress(image, settings);
            if (!fits(finer))
                continue;
            if (finer.size() > best.bytes.size())
                best = {std::move(finer), scale - 1, chroma, 0};
            break;
        }
        return best;
    }
    throw std::runtime_error("no JPEG quality fits the target size");
}

void put_u16(Bytes& out, unsigned v) {
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

void put_u32(Bytes& out, std::uint32_t v) {
    put_u16(out, v >> 16);
    put_u16(out, v & 0xFFFF);
}

void put_text(Bytes& out, std::string_view text) {
    std::copy(text.begin(), text.end(), std::back_inserter(out));
}

// One image resource block: "8BIM", id, empty name, size, data padded to even.
void put_resource(Bytes& out, unsigned id, const Bytes& data) {
    put_text(out, "8BIM");
    put_u16(out, id);
    put_u16(out, 0); // empty Pascal name, padded to two bytes
    put_u32(out, std::uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2)
        out.push_back(0);
}

Bytes preview_resource(const Image& image) {
    // Editors keep their previews within 160 pixels; a small picture gets a half-size one.
    const int longest = std::max(image.width, image.height);
    const int limit = std::min(160, longest / 2);
    const int width = std::max(1, image.width * limit / longest);
    const int height = std::max(1, image.height * limit / longest);
    CompressSettings settings;
    settings.quality_scale = 80;
    const Bytes preview = compress(shrink(image, width, height), settings);
    Bytes data;
    const std::uint32_t row_bytes = std::uint32_t((width * 24 + 31) / 32 * 4);
    put_u32(data, 1); // JPEG, RGB
    put_u32(data, std::uint32_t(width));
    put_u32(data, std::uint32_t(height));
    put_u32(data, row_bytes);
    put_u32(data, row_bytes * std::uint32_t(height));
    put_u32(data, std::uint32_t(preview.size()));
    put_u16(data, 24);
    put_u16(data, 1);
    data.insert(data.end(), preview.begin(), preview.end());
    return data;
}

Bytes xmp_packet(int dots_per_inch, std::size_t padding) {
    const std::string dpi = std::to_string(dots_per_inch);
    std::string packet = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
                         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                         "<rdf:Description rdf:about=\"\" "
                         "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\">"
                         "<tiff:XResolution>" +
                         dpi + "/1</tiff:XResolution><tiff:YResolution>" + dpi +
                         "/1</tiff:YResolution><tiff:ResolutionUnit>2</tiff:ResolutionUnit>"
                         "</rdf:Description></rdf:RDF></x:xmpmeta>\n";
    // XMP packets carry whitespace padding so that editors can grow them in place.
    for (std::size_t i = 0; i < padding; ++i)
        packet += (i % 100 == 99) ? '\n' : ' ';
    packet += "<?xpacket end=\"w\"?>";
    return Bytes(packet.begin(), packet.end());
}

// The APP13 segment, marker included.
Bytes editor_metadata(const Image& image, int dots_per_inch, std::size_t xmp_padding) {
    Bytes resources;
    put_text(resources, std::string_view("Photoshop 3.0\0", 14));
    Bytes resolution;
    for (int axis = 0; axis < 2; ++axis) {
        put_u32(resolution, std::uint32_t(dots_per_inch) << 16); // 16.16 fixed point
        put_u16(resolution, 1);                                  // pixels per inch
        put_u16(resolution, 1);                                  // shown in inches
    }
    put_resource(resources, 0x03ED, resolution);
    put_resource(resources, 0x040C, preview_resource(image));
    put_resource(resources, 0x0424, xmp_packet(dots_per_inch, xmp_padding));
    if (resources.size() + 2 > 0xFFFF)
        throw std::runtime_error("editor metadata does not fit one APP13 segment");
    Bytes segment{0xFF, 0xED};
    put_u16(segment, unsigned(resources.size() + 2));
    segment.insert(segment.end(), resources.begin(), resources.end());
    return segment;
}

} // namespace

EncodedJpeg encode_camera_jpeg(const Image& image, int dots_per_inch, std::size_t target_size) {
    CompressSettings settings;
    settings.dots_per_inch = dots_per_inch;
    EncodedJpeg out = finest_that_fits(
        image, settings, [&](const Bytes& candidate) { return candidate.size() <= target_size; });
    // A marker may be preceded by any number of 0xFF fill bytes.
    out.padding = target_size - out.bytes.size();
    out.bytes.insert(out.bytes.end() - 2, out.padding, 0xFF);
    return out;
}

EncodedJpeg encode_editor_jpeg(const Image& image, int dots_per_inch, std::size_t target_size) {
    CompressSettings settings;
    settings.dots_per_inch = dots_per_inch;
    settings.jfif_1_02 = true;
    settings.full_chroma = true;
    settings.optimise_tables = true;
    settings.restart_every_row = true;
    settings.adobe_marker = true;
    const std::size_t bare_metadata = editor_metadata(image, dots_per_inch, 0).size();
    // Resource blocks are padded to even lengths, so only an even gap can be filled exactly.
    EncodedJpeg out = finest_that_fits(image, settings, [&](const Bytes& candidate) {
        const std::size_t used = candidate.size() + bare_metadata;
        return used <= target_size && (target_size - used) % 2 == 0;
    });
    out.padding = target_size - out.bytes.size() - bare_metadata;
    const Bytes metadata = editor_metadata(image, dots_per_inch, out.padding);
    // After SOI (2 bytes) and the JFIF APP0 segment (18 bytes).
    out.bytes.insert(out.bytes.begin() + 20, metadata.begin(), metadata.end());
    if (out.bytes.size() != target_size)
        throw std::runtime_error("editor JPEG came out " + std::to_string(out.bytes.size()) +
                                 " bytes");
    return out;
}

Image decode_jpeg(std::span<const std::uint8_t> bytes) {
    const tools::JpegSamples decoded = tools::decompress_jpeg(bytes);
    Image out(decoded.width, decoded.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const std::uint8_t* sample = &decoded.samples[(std::size_t(y) * out.width + x) * 3];
            out.at(x, y) = rgb(sample[0], sample[1], sample[2]);
        }
    return out;
}

} // namespace dl::assettool

// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the decoders of the picture kinds FUZZED_KINDS,
// which the build sets per target. Anything but a DecodeError, or a picture that
// breaks the promises of picture.h, is a crash.

#include "formats/picture.h"

#include <cstddef>
#include <cstdint>

namespace {

bool keeps_its_promises(const dl::formats::Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.argb.size() != std::size_t(picture.width) * std::size_t(picture.height)) {
        return false;
    }
    for (const std::uint32_t pixel : picture.argb) {
        const std::uint32_t alpha = pixel >> 24;
        if (alpha != 0xFF && pixel != 0) {
            return false;
        }
    }
    return picture.hotspot_x >= 0 && picture.hotspot_x < picture.width && picture.hotspot_y >= 0 &&
           picture.hotspot_y < picture.height;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using enum dl::formats::AssetKind;
    for (const dl::formats::AssetKind kind : {FUZZED_KINDS}) {
        try {
            const dl::formats::Picture picture =
                dl::formats::decode_picture({data, size}, kind, "fuzzed input");
            if (!keeps_its_promises(picture)) {
                __builtin_trap();
            }
        } catch (const dl::formats::DecodeError&) {
        }
    }
    return 0;
}

// SPDX-License-Identifier: MIT
#include "formats/decoders.h"

namespace dl::formats {

// Chooses the decoder by `kind` alone, without looking at the bytes; cursors and icons share one
// decoder, which is told the kind, and any other value ends in a DecodeError.
Picture decode_picture(std::span<const std::uint8_t> bytes, AssetKind kind,
                       std::string_view asset_name) {
    switch (kind) {
    case AssetKind::jpeg:
        return detail::decode_jpeg(bytes, asset_name);
    case AssetKind::gif:
        return detail::decode_gif(bytes, asset_name);
    case AssetKind::cursor:
    case AssetKind::icon:
        return detail::decode_cursor_icon(bytes, kind, asset_name);
    }
    detail::fail(asset_name, "unknown picture kind");
}

} // namespace dl::formats

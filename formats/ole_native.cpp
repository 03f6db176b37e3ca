// SPDX-License-Identifier: MIT
#include "formats/ole_native.h"

#include "formats/compound_file.h"
#include "formats/little_endian.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace dl::formats {

namespace {

// Takes the zero-terminated string at the front of `rest` and moves past it.
std::string take_string(std::span<const std::uint8_t>& rest, std::string_view what) {
    const auto end = std::find(rest.begin(), rest.end(), 0);
    // Without this check the step past the terminator below would leave the span.
    if (end == rest.end())
        throw DamagedObject("the native data's " + std::string(what) + " has no end");
    std::string text(rest.begin(), end);
    rest = rest.subspan(text.size() + 1);
    return text;
}

// The whole text must be one number that fits an int: an empty text, a leading space, trailing
// characters or an overflow all throw DamagedObject. A minus sign is accepted.
int parse_number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw DamagedObject("the media player's option \"" + std::string(text) +
                            "\" is not a number");
    return value;
}

MediaPlayerOptions parse_options(std::string_view text) {
    // The device leads, the caption ends; between them four numbers split by
    // commas and a fifth after a semicolon.
    const auto first_comma = text.find(',');
    // The caption is what follows the last comma, so it cannot hold one itself: in
    // "D,1,2,3,4;5,a,b" the fifth number would read "5,a" and be refused.
    const auto last_comma = text.rfind(',');
    const auto semicolon = text.find(';');
    // This order also keeps the length of `numbers` below from wrapping.
    if (first_comma == std::string_view::npos || semicolon == std::string_view::npos ||
        !(first_comma < semicolon && semicolon < last_comma))
        throw DamagedObject("the media player's options \"" + std::string(text) +
                            "\" are not DEVICE,N,N,N,N;N,CAPTION");
    MediaPlayerOptions options;
    options.device = text.substr(0, first_comma);
    options.caption = text.substr(last_comma + 1);
    std::string_view numbers = text.substr(first_comma + 1, last_comma - first_comma - 1);
    for (std::size_t n = 0; n < options.numbers.size(); ++n) {
        // From "10,20,30,40;50" the first three rounds cut at commas, the fourth cuts "40" at the
        // semicolon, and the last takes all that remains, "50".
        const char separator = n == 3 ? ';' : ',';
        const auto end = n == 4 ? numbers.size() : numbers.find(separator);
        if (end == std::string_view::npos)
            throw DamagedObject("the media player's options \"" + std::string(text) +
                                "\" do not hold five numbers");
        options.numbers[n] = parse_number(numbers.substr(0, end));
        // Nothing follows the fifth number, so `end + 1` would be one more than is left to remove.
        numbers.remove_prefix(std::min(numbers.size(), end + 1));
    }
    return options;
}

} // namespace

MediaPlayerNativeData parse_media_player_native_data(std::span<const std::uint8_t> stream) {
    const std::uint64_t length = read_little_endian(stream, 0, 4);
    // The subtraction cannot wrap: reading the length has already thrown if the stream is shorter
    // than four bytes.
    if (length > stream.size() - 4)
        throw DamagedObject("the native data claims " + std::to_string(length) +
                            " bytes but its stream holds " + std::to_string(stream.size() - 4));
    // Bytes beyond the stated length are ignored, as are those after the third string. Each
    // take_string shortens `rest`, so the three calls must keep the order of the stream.
    std::span<const std::uint8_t> rest = stream.subspan(4, length);
    MediaPlayerNativeData data;
    data.server = take_string(rest, "server name");
    data.file_path = take_string(rest, "file path");
    data.options = parse_options(take_string(rest, "options"));
    return data;
}

} // namespace dl::formats

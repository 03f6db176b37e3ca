// SPDX-License-Identifier: MIT
#include "formats/compound_file.h"
#include "formats/ole_native.h"
#include "formats/stored_object.h"
#include "tests/formats/stored_object_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace dl::formats {
namespace {

using namespace std::string_literals;

// Lays out a stream as the parser reads it: a four-byte length, then the strings. Just the first
// length byte is filled and the other three stay zero, so the strings may take at most 255 bytes.
// "MPlayer" becomes 7, 0, 0, 0 and seven letters.
std::vector<std::uint8_t> native_stream(const std::string& strings) {
    std::vector<std::uint8_t> stream(4 + strings.size());
    stream[0] = static_cast<std::uint8_t>(strings.size());
    std::copy(strings.begin(), strings.end(), stream.begin() + 4);
    return stream;
}

TEST(MediaPlayerNativeData, StoredObjectNamesTheMenuMusic) {
    // The container's record has to be split off first, because CompoundFile takes the compound
    // file alone.
    const CompoundFile object(split_stored_object(testing::menu_object_data()).compound_file);
    const auto native = parse_media_player_native_data(object.read_stream(u"\x01Ole10Native"));
    EXPECT_EQ(native.server, "MPlayer");
    EXPECT_EQ(native.file_path, "C:\\DRIFT\\mainmenu.mid");
    EXPECT_EQ(native.options.device, "Sequencer");
    EXPECT_EQ(native.options.numbers, (std::array<int, 5>{62, -1, -1, 0, 0}));
    EXPECT_EQ(native.options.caption, "mainmenu");
}

TEST(MediaPlayerNativeData, NumbersAreCarriedAsTheyAre) {
    // The s suffix keeps the embedded zero bytes; a plain literal would end at the first one. Four
    // numbers stand before the semicolon and one after it, and they land in one array in that
    // order.
    const auto native = parse_media_player_native_data(
        native_stream("MPlayer\0D:\\a.mid\0CDAudio,7,300,-20,1;9,a\0"s));
    EXPECT_EQ(native.options.device, "CDAudio");
    EXPECT_EQ(native.options.numbers, (std::array<int, 5>{7, 300, -20, 1, 9}));
    EXPECT_EQ(native.options.caption, "a");
}

struct BadNative {
    const char* name;
    std::vector<std::uint8_t> stream;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadNative. Failures then print the case's name.
void PrintTo(const BadNative& bad, std::ostream* out) {
    *out << bad.name;
}

class BadNativeData : public ::testing::TestWithParam<BadNative> {};

TEST_P(BadNativeData, IsRejected) {
    EXPECT_THROW(parse_media_player_native_data(GetParam().stream), DamagedObject);
}

// Overwrites the low length byte in its own copy. The case below has 24 bytes of strings and
// claims 200.
std::vector<std::uint8_t> with_length(std::vector<std::uint8_t> stream, std::uint8_t length) {
    stream[0] = length;
    return stream;
}

// The names become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    MediaPlayerNativeData, BadNativeData,
    ::testing::Values(
        BadNative{"TooShortForItsLength", {92, 0}},
        BadNative{"LengthPastTheStream",
                  with_length(native_stream("MPlayer\0x\0S,1,2,3,4;5,c\0"s), 200)},
        BadNative{"StringWithoutEnd", native_stream("MPlayer")},
        BadNative{"NoOptions", native_stream("MPlayer\0C:\\x.mid\0"s)},
        BadNative{"FourNumbers", native_stream("MPlayer\0x\0Sequencer,1,2,3;4,c\0"s)},
        BadNative{"SixNumbers", native_stream("MPlayer\0x\0Sequencer,1,2,3,4;5,6,c\0"s)},
        BadNative{"NoSemicolon", native_stream("MPlayer\0x\0Sequencer,1,2,3,4,5,c\0"s)},
        BadNative{"NotANumber", native_stream("MPlayer\0x\0Sequencer,1,2,x,4;5,c\0"s)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace dl::formats

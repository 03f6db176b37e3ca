// SPDX-License-Identifier: MIT
#include "formats/compound_file.h"
#include "formats/stored_object.h"
#include "tests/formats/stored_object_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace dl::formats {
namespace {

using testing::menu_compound_file;
using testing::menu_object_data;
using Kind = DirectoryEntry::Kind;
using Colour = DirectoryEntry::Colour;

// Checks the parsing of a stored OLE object against one known sample, first intact and then
// damaged. The intact tests go from the outside in: the 24-byte record, the compound file's header
// and sector table, its directory, then the bytes of each stream. Raw offsets are read with le16
// and le32 beside the parsed results, which pins the sample's layout apart from the parser. The
// damage tests build on that layout: they overwrite one field in a copy and expect DamagedObject
// with a fitting reason.
constexpr std::uint32_t none = DirectoryEntry::none;
// 1996-08-30 18:50:16 UTC as a FILETIME.
constexpr std::uint64_t saved_at = 124859046160000000ull;
// Kept in the byte order of the file. The same 16 bytes come back inside the CompObj stream, so
// the root entry and that stream must agree on the class.
constexpr std::array<std::uint8_t, 16> midi_sequence_class{
    0x03, 0x26, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// The top byte is widened to unsigned before its shift, since a byte of 0x80 or more would
// otherwise be shifted into the sign bit of an int.
std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::uint16_t le16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
// Copies by the view's length, so zero bytes inside the text are kept.
std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(StoredMenuObject, RecordFramesTheCompoundFile) {
    const auto& data = menu_object_data();
    // 20480 bytes are 40 blocks of 512: the compound file's header and then sectors 0 to 38.
    ASSERT_EQ(data.size(), 24u + 20480u);
    EXPECT_EQ(le16(data, 0), 24);
    EXPECT_EQ(le32(data, 2), 20480u);
    EXPECT_EQ(data[22], 0);
    EXPECT_EQ(data[23], 0);
    const StoredObject stored = split_stored_object(data);
    EXPECT_EQ(stored.saved, saved_at);
    EXPECT_LT(stored.created, stored.saved);
    // FILETIME counts steps of 100 ns, ten million to the second, so this bound lies 86400 seconds
    // before the save.
    EXPECT_GT(stored.created, saved_at - 86400ull * 10000000ull) << "made the same day";
    // Comparing addresses shows that the result is a view into `data` and not a copy, so `data`
    // has to outlive it.
    EXPECT_EQ(stored.compound_file.data(), data.data() + 24);
    EXPECT_EQ(stored.compound_file.size(), 20480u);
}

TEST(StoredMenuObject, HeaderDescribesVersion3WithItsSectors) {
    const auto file = menu_compound_file();
    EXPECT_EQ(le16(file, 24), 0x003E);
    EXPECT_EQ(le16(file, 26), 3);
    // The sector sizes are stored as powers of two: 9 gives 512 and 6 gives 64.
    EXPECT_EQ(le16(file, 30), 9) << "512-byte sectors";
    EXPECT_EQ(le16(file, 32), 6) << "64-byte mini sectors";
    EXPECT_EQ(le32(file, 44), 1u) << "FAT sectors";
    EXPECT_EQ(le32(file, 48), 1u) << "first directory sector";
    EXPECT_EQ(le32(file, 56), 4096u) << "mini stream cutoff";
    EXPECT_EQ(le32(file, 60), 2u) << "first mini FAT sector";
    EXPECT_EQ(le32(file, 64), 1u) << "mini FAT sectors";
    EXPECT_EQ(le32(file, 68), 0xFFFFFFFEu) << "no DIFAT";
    EXPECT_EQ(le32(file, 72), 0u);
    EXPECT_EQ(le32(file, 76), 0u) << "the FAT is sector 0";
    // The FAT: itself, the directory 1 -> 38, the mini FAT, the mini stream,
    // the presentation 4 -> ... -> 37.
    auto fat = [&](std::uint32_t sector) { return le32(file, 512 + 4 * sector); };
    // The FAT marks its own sector with 0xFFFFFFFD, the end of a chain with 0xFFFFFFFE and a free
    // slot with 0xFFFFFFFF.
    EXPECT_EQ(fat(0), 0xFFFFFFFDu);
    EXPECT_EQ(fat(1), 38u);
    EXPECT_EQ(fat(38), 0xFFFFFFFEu);
    EXPECT_EQ(fat(2), 0xFFFFFFFEu);
    EXPECT_EQ(fat(3), 0xFFFFFFFEu);
    // Sectors 4 to 37 are 34 sectors, or 17408 bytes, which is the least that holds the
    // presentation's 17152.
    for (std::uint32_t sector = 4; sector < 37; ++sector)
        EXPECT_EQ(fat(sector), sector + 1) << "sector " << sector;
    EXPECT_EQ(fat(37), 0xFFFFFFFEu);
    // The file ends with sector 38, so the first slot after it is free.
    EXPECT_EQ(fat(39), 0xFFFFFFFFu);
}

// One directory row as it should be parsed. The unit of `start` depends on the stream: below the
// 4096-byte cutoff it counts 64-byte mini sectors, otherwise 512-byte sectors. The root's own
// start and size describe the mini stream, here 320 bytes from sector 3. Those are five mini
// sectors: one for Ole, two for CompObj and two for Ole10Native.
struct ExpectedEntry {
    std::u16string name;
    Kind kind;
    std::uint32_t left, right, child;
    std::uint32_t start;
    std::uint64_t size;
};

TEST(StoredMenuObject, DirectoryHoldsTheFiveEntriesAndThreeEmptyOnes) {
    const auto file = menu_compound_file();
    const CompoundFile object(file);
    const ExpectedEntry expected[] = {
        {u"Root Entry", Kind::root, none, none, 2, 3, 320},
        {u"\x01Ole", Kind::stream, none, none, none, 0, 20},
        {u"\x01"
         u"CompObj",
         Kind::stream, 1, 3, none, 1, 86},
        {u"\x02OlePres000", Kind::stream, none, 4, none, 4, 17152},
        {u"\x01Ole10Native", Kind::stream, none, none, none, 3, 96},
        {u"", Kind::empty, none, none, none, 0, 0},
        {u"", Kind::empty, none, none, none, 0, 0},
        {u"", Kind::empty, none, none, none, 0, 0},
    };
    const auto& entries = object.entries();
    // Checked with ASSERT because the loop indexes `expected` by the number of parsed entries.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t n = 0; n < entries.size(); ++n) {
        SCOPED_TRACE("entry " + std::to_string(n));
        const DirectoryEntry& got = entries[n];
        EXPECT_TRUE(got.name == expected[n].name);
        EXPECT_EQ(got.kind, expected[n].kind);
        EXPECT_EQ(got.left, expected[n].left);
        EXPECT_EQ(got.right, expected[n].right);
        EXPECT_EQ(got.child, expected[n].child);
        EXPECT_EQ(got.start, expected[n].start);
        EXPECT_EQ(got.size, expected[n].size);
        EXPECT_EQ(got.class_id, (n == 0 ? midi_sequence_class : std::array<std::uint8_t, 16>{}));
        EXPECT_EQ(got.created, 0u);
        EXPECT_EQ(got.modified, n == 0 ? saved_at : 0u);
    }
    // The directory's second half is in sector 38.
    EXPECT_EQ(le16(file, 512 * 39 + 64), 2 * 12 + 2) << "Ole10Native's name length";
}

// The root's children must make a red-black tree: a black root, no red node
// with a red child, and as many black nodes on every path down.
int black_height(const std::vector<DirectoryEntry>& entries, std::uint32_t id, bool parent_red) {
    // A missing child counts as one black node, so a leaf and an absent branch can be compared.
    if (id == none)
        return 1;
    // at() throws on a link outside the directory, which guards the plain indexing below it.
    const bool red = entries.at(id).colour == Colour::red;
    EXPECT_FALSE(red && parent_red) << "red entry " << id << " under a red one";
    const int left = black_height(entries, entries[id].left, red);
    const int right = black_height(entries, entries[id].right, red);
    EXPECT_EQ(left, right) << "unequal black heights under entry " << id;
    // A red node adds nothing to the height. In the sample, entry 3 has only a right child, 4, so
    // 4 has to be red and 3 black. That side then counts 2, and entry 1 on the other side must be
    // black to count 2 as well.
    return left + (red ? 0 : 1);
}

TEST(StoredMenuObject, ChildrenFormARedBlackTree) {
    const auto file = menu_compound_file();
    const CompoundFile object(file);
    const auto& entries = object.entries();
    // black_height does not judge the colour of the node it starts from, so the black root of the
    // tree is checked here.
    EXPECT_EQ(entries[entries[0].child].colour, Colour::black);
    black_height(entries, entries[0].child, false);
}

TEST(StoredMenuObject, OleStreamMarksAnEmbeddedObject) {
    const auto file = menu_compound_file();
    const CompoundFile object(file);
    const std::vector<std::uint8_t> expected{0x01, 0x00, 0x00, 0x02, 0, 0, 0, 0, 0, 0,
                                             0,    0,    0,    0,    0, 0, 0, 0, 0, 0};
    // Comparing whole vectors also checks the length, 20 bytes, against the size in the directory.
    EXPECT_EQ(object.read_stream(u"\x01Ole"), expected);
}

TEST(StoredMenuObject, CompObjStreamNamesTheMidiSequenceClass) {
    const auto file = menu_compound_file();
    const CompoundFile object(file);
    // The explicit length of 86 is needed because the text holds zero bytes, and a view made from
    // the bare literal would stop at the first one. The length before each string counts its
    // closing zero: 0x0E is 14, for the 13 characters of "MIDI Sequence" and the zero.
    const std::vector<std::uint8_t> expected =
        bytes_of(std::string_view("\x01\x00\xFE\xFF"
                                  "\x03\x0A\x00\x00"
                                  "\xFF\xFF\xFF\xFF"
                                  "\x03\x26\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46"
                                  "\x0E\x00\x00\x00"
                                  "MIDI Sequence\0"
                                  "\x08\x00\x00\x00"
                                  "mplayer\0"
                                  "\x08\x00\x00\x00"
                                  "midfile\0"
                                  "\xF4\x39\xB2\x71"
                                  "\0\0\0\0\0\0\0\0\0\0\0\0",
                                  86));
    // The name is split after \x01 because a hex escape takes in all hex digits that follow, and
    // the C of CompObj is one.
    EXPECT_EQ(object.read_stream(u"\x01"
                                 u"CompObj"),
              expected);
}

TEST(StoredMenuObject, NativeStreamNamesTheFileAndOptions) {
    const auto file = menu_compound_file();
    const CompoundFile object(file);
    // The first four bytes give the length of what follows: 0x5C is 92, and 92 plus 4 makes the 96
    // bytes of the stream. The strings end at byte 66, and zeros fill the rest.
    std::vector<std::uint8_t> expected =
        bytes_of(std::string_view("\x5C\0\0\0"
                                  "MPlayer\0"
                                  "C:\\DRIFT\\mainmenu.mid\0"
                                  "Sequencer,62,-1,-1,0;0,mainmenu\0",
                                  66));
    expected.resize(96, 0);
    EXPECT_EQ(object.read_stream(u"\x01Ole10Native"), expected);
}

TEST(StoredMenuObject, PresentationIsAMetafileOfTheIconPicture) {
    const auto file = menu_compound_file();
    const CompoundFile object(file);
    const auto pres = object.read_stream(u"\x02OlePres000");
    ASSERT_EQ(pres.size(), 17152u);
    // Ten fields of four bytes put the metafile at offset 40. The last field is its size, and
    // 17112 plus 40 gives the 17152 bytes of the stream.
    const std::uint32_t header[] = {0xFFFFFFFF, 3, 4, 1, 0xFFFFFFFF, 2, 0, 2540, 1561, 17112};
    for (std::size_t n = 0; n < std::size(header); ++n)
        EXPECT_EQ(le32(pres, 4 * n), header[n]) << "field at " << 4 * n;

    const std::size_t wmf = 40;
    EXPECT_EQ(le16(pres, wmf + 0), 1) << "in memory";
    EXPECT_EQ(le16(pres, wmf + 2), 9) << "header words";
    EXPECT_EQ(le16(pres, wmf + 4), 0x0300);
    // The 8556 words are the 9 of the header plus the records checked below: 5, 5, 4, 8530 and 3.
    EXPECT_EQ(le32(pres, wmf + 6), 17112u / 2) << "size in words";
    EXPECT_EQ(le16(pres, wmf + 10), 0) << "objects";
    EXPECT_EQ(le32(pres, wmf + 12), 8530u) << "largest record";

    // Records: size in words, function, parameters (last first).
    std::size_t at = wmf + 18;
    // Reads at the current `at`, which is captured by reference. The caller must move it on by
    // twice the record's word count, or the next check reads the wrong bytes.
    auto expect_record = [&](std::uint32_t words, std::uint16_t function, const char* what) {
        EXPECT_EQ(le32(pres, at), words) << what;
        EXPECT_EQ(le16(pres, at + 4), function) << what;
    };
    expect_record(5, 0x020B, "SetWindowOrg");
    EXPECT_EQ(le16(pres, at + 6), 0);
    EXPECT_EQ(le16(pres, at + 8), 0);
    at += 10;
    expect_record(5, 0x020C, "SetWindowExt");
    // The height comes before the width, as parameters are stored in reverse.
    EXPECT_EQ(le16(pres, at + 6), 59);
    EXPECT_EQ(le16(pres, at + 8), 96);
    at += 10;
    expect_record(4, 0x0107, "SetStretchBltMode");
    EXPECT_EQ(le16(pres, at + 6), 3);
    at += 8;
    expect_record(8530, 0x0F43, "StretchDIBits");
    EXPECT_EQ(le32(pres, at + 6), 0x00CC0020u) << "source copy";
    // The bitmap starts after 28 bytes of record head and parameters. Those 14 words, 20 for the
    // bitmap header and 8496 for 59 rows of 288 bytes make up the record's 8530.
    const std::size_t dib = at + 28;
    EXPECT_EQ(le32(pres, dib), 40u);
    EXPECT_EQ(le32(pres, dib + 4), 96u);
    EXPECT_EQ(le32(pres, dib + 8), 59u);
    EXPECT_EQ(le16(pres, dib + 14), 24);
    at += 2 * 8530;
    expect_record(3, 0x0000, "end");
    // The end record's 6 bytes must close the stream exactly, with nothing left over.
    EXPECT_EQ(at + 6, pres.size());

    // Bottom-up rows of 288 bytes: the bottom row is the grey band, the top
    // one the white field, and something is drawn on them.
    const std::size_t pixels = dib + 40;
    auto pixel = [&](int x, int y) {
        // Row 58 is stored first, at offset 0, and row 0 last. At 24 bits, 96 pixels take 288
        // bytes, already a multiple of four, so rows have no padding.
        const std::size_t p = pixels + (58 - y) * 288 + 3 * x;
        return std::array<int, 3>{pres[p], pres[p + 1], pres[p + 2]};
    };
    EXPECT_EQ(pixel(0, 0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(pixel(0, 58), (std::array<int, 3>{0xC0, 0xC0, 0xC0}));
    int dark = 0;
    // Green is enough to tell drawing from background, as the white field has 255 there and the
    // grey band 192.
    for (int y = 0; y < 59; ++y)
        for (int x = 0; x < 96; ++x)
            dark += pixel(x, y)[1] < 64;
    EXPECT_GT(dark, 100) << "the icon and caption";
}

// ---- Damaged objects -------------------------------------------------------

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    // Writes the low byte first, the order le32 reads. The four bytes from `at` must already
    // exist, since the vector is not grown.
    for (int n = 0; n < 4; ++n)
        bytes[at + n] = static_cast<std::uint8_t>(value >> (8 * n));
}
constexpr std::size_t fat_slot(std::uint32_t sector) {
    // The FAT is sector 0, right after the 512-byte header, so the slot of sector 37 is at 660.
    return 512 + 4 * sector;
}
constexpr std::size_t mini_fat_slot(std::uint32_t mini_sector) {
    // The mini FAT is sector 2, which starts at 512 * 3.
    return 1536 + 4 * mini_sector;
}
// Entries 0 to 3 are in sector 1, 4 to 7 in sector 38.
constexpr std::size_t entry_at(std::uint32_t id) {
    return id < 4 ? 1024 + 128 * id : 512 * 39 + 128 * (id - 4);
}
// Byte offsets inside a 128-byte directory entry, to be added to entry_at. The size of entry 3 is
// at 1024 + 384 + 120, or 1528.
constexpr std::size_t start_field = 116, size_field = 120, right_field = 72;

// One way to spoil the sample. `damage` edits the copy in place, and `name` becomes part of the
// test's name, so it must be unique and hold only letters and digits.
struct Damage {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* complaint; // part of the error's text
};

// googletest finds this through the namespace of Damage, so it has to stay beside the type.
// Failures then show the case's name instead of raw bytes.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedCopy : public ::testing::TestWithParam<Damage> {};

// Reading every stream is what the music object does, and more.
void read_everything(const std::vector<std::uint8_t>& file) {
    // Construction and reading are both inside this function, so the damage counts as found
    // whichever of them throws.
    const CompoundFile object(file);
    for (auto name : {u"\x01Ole",
                      u"\x01"
                      u"CompObj",
                      u"\x02OlePres000", u"\x01Ole10Native"})
        object.read_stream(name);
}

TEST_P(DamagedCopy, IsRejectedWithAReason) {
    // Each case works on its own copy, so one case's damage does not reach the next.
    auto file = menu_compound_file();
    GetParam().damage(file);
    try {
        read_everything(file);
        ADD_FAILURE() << "the damaged copy was read";
    } catch (const DamagedObject& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().complaint), std::string::npos)
            << "expected \"" << GetParam().complaint << "\", got \"" << error.what() << "\"";
    }
}

// The values are chosen against the sample's layout. Cutting the file to 20 blocks leaves sectors
// 0 to 18, while the directory goes on in 38. A presentation of 18176 bytes exceeds the 17408 in
// its chain, and 200 bytes exceed the two mini sectors, 128 bytes, of Ole10Native. Linking mini
// sector 4 back to 3 closes that stream's chain into a ring. The last case changes the second
// character of a name, so the lookup finds no match.
INSTANTIATE_TEST_SUITE_P(
    CompoundFile, DamagedCopy,
    ::testing::Values(
        Damage{"TruncatedHeader", [](auto& f) { f.resize(300); }, "shorter than its header"},
        Damage{"NotACompoundFile", [](auto& f) { f[0] = 'M'; }, "not a compound file"},
        Damage{"BadSectorSize", [](auto& f) { f[30] = 10; }, "sectors of 2^10"},
        Damage{"FileCutInsideTheStreams", [](auto& f) { f.resize(512 * 20); }, "outside"},
        Damage{"PresentationChainLoops", [](auto& f) { put32(f, fat_slot(37), 4); }, "loops"},
        Damage{"DirectoryChainLoops", [](auto& f) { put32(f, fat_slot(38), 1); },
               "directory chain loops"},
        Damage{"MiniChainLoops", [](auto& f) { put32(f, mini_fat_slot(4), 3); }, "loops"},
        Damage{"StreamSizePastItsSectors",
               [](auto& f) { put32(f, entry_at(3) + size_field, 17152 + 1024); }, "claims"},
        Damage{"MiniStreamSizePastItsMiniSectors",
               [](auto& f) { put32(f, entry_at(4) + size_field, 200); }, "claims"},
        Damage{"RootSizePastTheMiniStreamSector",
               [](auto& f) { put32(f, entry_at(0) + size_field, 4000); }, "mini stream claims"},
        Damage{"EntryStartsOutsideTheFile",
               [](auto& f) { put32(f, entry_at(3) + start_field, 500); },
               "outside the compound file"},
        Damage{"EntryStartsOutsideTheMiniStream",
               [](auto& f) { put32(f, entry_at(4) + start_field, 99); }, "outside the mini stream"},
        Damage{"LinkOutsideTheDirectory", [](auto& f) { put32(f, entry_at(3) + right_field, 40); },
               "outside the directory"},
        Damage{"TreeLinksBackOnItself", [](auto& f) { put32(f, entry_at(4) + right_field, 2); },
               "loops"},
        Damage{"NoOle10Native", [](auto& f) { f[entry_at(4) + 2] = 'X'; }, "no stream"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoredObjectRecord, RejectsARecordThatDoesNotFit) {
    auto data = menu_object_data();
    // The record's own header takes 24 bytes, so 20 cannot hold even that.
    EXPECT_THROW(split_stored_object(std::span(data).first(20)), DamagedObject);
    data[2] = 0xFF; // claims more than it holds
    EXPECT_THROW(split_stored_object(data), DamagedObject);
    // 20480 is 0x5000, so a zero low byte restores the true length, and only the header size set
    // next is wrong.
    data[2] = 0x00;
    data[0] = 16;
    EXPECT_THROW(split_stored_object(data), DamagedObject);
}

} // namespace
} // namespace dl::formats

// SPDX-License-Identifier: MIT
#include "formats/compound_file.h"

#include "formats/little_endian.h"

#include <algorithm>
#include <string>

namespace dl::formats {

namespace {

using compound_file::end_of_chain;
using compound_file::free_sector;
using compound_file::header_size;
// The slots run from offset 76 to the header's end: 76 + 109 * 4 = 512.
constexpr std::uint32_t header_fat_slots = 109;

std::uint16_t u16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(read_little_endian(bytes, offset, 2));
}
std::uint32_t u32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(read_little_endian(bytes, offset, 4));
}

// For error messages only: the quotes are part of the result, and control or non-ASCII characters
// become '?', so two different names can print alike. Lookups compare the UTF-16 names themselves.
std::string printable(std::u16string_view name) {
    std::string text;
    for (char16_t c : name)
        text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    return "\"" + text + "\"";
}

// `bytes` must be one whole 128-byte entry, since the last field read ends at 120 + 8. The links
// and the start sector are stored unchecked; find_child and the chain walks check them when they
// are followed.
DirectoryEntry parse_entry(std::span<const std::uint8_t> bytes, bool version_3) {
    DirectoryEntry entry;
    const std::uint16_t name_bytes = u16(bytes, 64);
    if (name_bytes > 64 || name_bytes % 2 != 0)
        throw DamagedObject("a directory entry's name length is " + std::to_string(name_bytes));
    // The length counts the terminating null, which is left out: a length of 10 reads offsets 0,
    // 2, 4 and 6, giving four characters. Lengths 0 and 2 both give an empty name.
    for (std::uint16_t at = 0; at + 2 < name_bytes; at += 2)
        entry.name.push_back(static_cast<char16_t>(u16(bytes, at)));
    // Only the values that Kind declares pass, so the cast can't produce a kind that later
    // comparisons don't know.
    switch (const std::uint8_t kind = bytes[66]) {
    case 0:
    case 1:
    case 2:
    case 5:
        entry.kind = static_cast<DirectoryEntry::Kind>(kind);
        break;
    default:
        throw DamagedObject("directory entry " + printable(entry.name) + " has unknown kind " +
                            std::to_string(kind));
    }
    entry.colour = bytes[67] == 0 ? DirectoryEntry::Colour::red : DirectoryEntry::Colour::black;
    entry.left = u32(bytes, 68);
    entry.right = u32(bytes, 72);
    entry.child = u32(bytes, 76);
    std::copy_n(bytes.begin() + 80, 16, entry.class_id.begin());
    entry.created = read_little_endian(bytes, 100, 8);
    entry.modified = read_little_endian(bytes, 108, 8);
    entry.start = u32(bytes, 116);
    // Version 3 files keep only 32 bits of size; old writers left junk above.
    entry.size = version_3 ? u32(bytes, 120) : read_little_endian(bytes, 120, 8);
    return entry;
}

} // namespace

// The steps depend on each other: the sector size and count locate the FAT, the FAT chains lead to
// the directory and the mini FAT, and the directory's root entry leads to the mini stream. Damage
// met in any of them throws, so a constructed reader has all its tables loaded.
CompoundFile::CompoundFile(std::span<const std::uint8_t> file) : file_(file) {
    if (file.size() < header_size)
        throw DamagedObject("the compound file is " + std::to_string(file.size()) +
                            " bytes, shorter than its header");
    if (!std::equal(std::begin(compound_file::signature), std::end(compound_file::signature),
                    file.begin()))
        throw DamagedObject("the object is not a compound file");
    if (u16(file, 28) != 0xFFFE)
        throw DamagedObject("the compound file's byte order mark is wrong");

    const std::uint16_t version = u16(file, 26);
    const std::uint16_t sector_shift = u16(file, 30);
    // Only two pairs pass: version 3 with 512-byte sectors and version 4 with 4096-byte ones. Both
    // sizes are multiples of 4 and of 128, so the loops over table words and directory entries
    // never end on a partial one.
    if ((version != 3 || sector_shift != 9) && (version != 4 || sector_shift != 12))
        throw DamagedObject("a version " + std::to_string(version) +
                            " compound file cannot have sectors of 2^" +
                            std::to_string(sector_shift) + " bytes");
    sector_size_ = 1u << sector_shift;
    if (u16(file, 32) != 6)
        throw DamagedObject("the compound file's mini sectors are not 64 bytes");
    mini_sector_size_ = compound_file::mini_sector_size;
    mini_stream_cutoff_ = u32(file, 56);
    if (mini_stream_cutoff_ != compound_file::mini_stream_cutoff)
        throw DamagedObject("the compound file's mini stream cutoff is not 4096");
    // The header fills the first sector's place; sector 0 comes after it.
    if (file.size() < sector_size_)
        throw DamagedObject("the compound file is shorter than one sector");
    // Counts whole sectors only, leaving out the header's place; a partial one at the end can't be
    // addressed. With 512-byte sectors, a file of 2600 bytes has (2600 - 512) / 512 = 4.
    sector_count_ = static_cast<std::uint32_t>((file.size() - sector_size_) / sector_size_);

    const std::uint32_t fat_sectors = u32(file, 44);
    if (u32(file, 72) != 0 || (u32(file, 68) != end_of_chain && u32(file, 68) != free_sector))
        throw DamagedObject(
            "the compound file has DIFAT sectors, which no object this small needs");
    if (fat_sectors == 0 || fat_sectors > header_fat_slots || fat_sectors > sector_count_)
        throw DamagedObject("the compound file claims " + std::to_string(fat_sectors) +
                            " FAT sectors");
    // The sectors' words are appended in slot order, so that fat_[id] holds the successor of
    // sector `id`. The limit checked above keeps 76 + 4 * n inside the header.
    for (std::uint32_t n = 0; n < fat_sectors; ++n) {
        const auto fat_sector = sector(u32(file, 76 + 4 * n));
        for (std::uint32_t at = 0; at < sector_size_; at += 4)
            fat_.push_back(u32(fat_sector, at));
    }

    // Needs the complete FAT, and guarantees a first entry of kind root, which the code below
    // relies on.
    read_directory(u32(file, 48));

    const std::uint32_t first_mini_fat = u32(file, 60);
    // Without a mini FAT the table stays empty, and mini_chain then rejects any start but the end
    // mark.
    if (first_mini_fat != end_of_chain) {
        const auto bytes = read_chain(first_mini_fat, "mini FAT");
        for (std::size_t at = 0; at < bytes.size(); at += 4)
            mini_fat_.push_back(u32(bytes, at));
    }
    const DirectoryEntry& root = entries_.front();
    if (root.size > 0) {
        mini_stream_ = read_chain(root.start, "mini stream");
        if (root.size > mini_stream_.size())
            throw DamagedObject("the mini stream claims " + std::to_string(root.size) +
                                " bytes but its sectors hold " +
                                std::to_string(mini_stream_.size()));
        // Drops the padding of the last sector, so that mini_chain counts only mini sectors within
        // the claimed size: 1000 bytes held in two 512-byte sectors leave 1000 / 64 = 15 usable
        // ones.
        mini_stream_.resize(root.size);
    }
}

// The + 1 steps over the header's place: with 512-byte sectors, sector 2 covers bytes 1536 to
// 2047. The result is a view into the caller's file, not a copy.
std::span<const std::uint8_t> CompoundFile::sector(std::uint32_t id) const {
    if (id >= sector_count_)
        throw DamagedObject("sector " + std::to_string(id) + " lies outside the compound file");
    return file_.subspan(sector_size_ * (std::size_t{id} + 1), sector_size_);
}

// Every chain is walked at most as many steps as there are sectors: a longer
// one must pass some sector twice.
std::vector<std::uint32_t> CompoundFile::chain(std::uint32_t start, std::string_view what) const {
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = start; id != end_of_chain; id = fat_[id]) {
        // Must come before the loop's step reads fat_[id]. It also catches the free and FAT-sector
        // marks, which are far larger than any index into the table.
        if (id >= sector_count_ || id >= fat_.size())
            throw DamagedObject("the " + std::string(what) + " chain runs to sector " +
                                std::to_string(id) + ", outside the compound file");
        if (ids.size() == sector_count_)
            throw DamagedObject("the " + std::string(what) + " chain loops");
        ids.push_back(id);
    }
    return ids;
}

// The same walk as chain(), but ids count 64-byte pieces of the mini stream and successors come
// from the mini FAT.
std::vector<std::uint32_t> CompoundFile::mini_chain(std::uint32_t start) const {
    const std::size_t mini_sectors = mini_stream_.size() / mini_sector_size_;
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = start; id != end_of_chain; id = mini_fat_[id]) {
        if (id >= mini_sectors || id >= mini_fat_.size())
            throw DamagedObject("a mini stream chain runs to mini sector " + std::to_string(id) +
                                ", outside the mini stream");
        if (ids.size() == mini_sectors)
            throw DamagedObject("a mini stream chain loops");
        ids.push_back(id);
    }
    return ids;
}

// Returns whole sectors, padding included; a caller that knows the exact size must trim the
// result.
std::vector<std::uint8_t> CompoundFile::read_chain(std::uint32_t start,
                                                   std::string_view what) const {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t id : chain(start, what)) {
        const auto data = sector(id);
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    return bytes;
}

void CompoundFile::read_directory(std::uint32_t first_sector) {
    const auto bytes = read_chain(first_sector, "directory");
    // Empty entries are kept too, because the tree's links are positions in this list. One
    // 512-byte sector holds four entries.
    for (std::size_t at = 0; at < bytes.size(); at += compound_file::directory_entry_size)
        entries_.push_back(
            parse_entry(std::span(bytes).subspan(at, compound_file::directory_entry_size),
                        sector_size_ == 512));
    if (entries_.empty() || entries_.front().kind != DirectoryEntry::Kind::root)
        throw DamagedObject("the compound file's directory has no root entry");
}

// The root's children form a binary tree through their left and right links;
// a damaged tree may loop, so every entry is visited at most once.
std::uint32_t CompoundFile::find_child(std::u16string_view name) const {
    // Searches the whole tree instead of relying on its sort order, so misplaced entries are still
    // found. The match is exact, including case. A storage's own children are not entered, but the
    // storage itself can be the match, so the caller must check the kind.
    std::vector<bool> seen(entries_.size());
    std::vector<std::uint32_t> to_visit{entries_.front().child};
    while (!to_visit.empty()) {
        const std::uint32_t id = to_visit.back();
        to_visit.pop_back();
        if (id == DirectoryEntry::none)
            continue;
        if (id >= entries_.size())
            throw DamagedObject("the directory links to entry " + std::to_string(id) +
                                ", outside the directory");
        if (seen[id])
            throw DamagedObject("the directory's tree loops through entry " + std::to_string(id));
        seen[id] = true;
        const DirectoryEntry& entry = entries_[id];
        if (entry.kind == DirectoryEntry::Kind::empty || entry.kind == DirectoryEntry::Kind::root)
            throw DamagedObject("the directory's tree links to an entry that is no child");
        if (entry.name == name)
            return id;
        to_visit.push_back(entry.left);
        to_visit.push_back(entry.right);
    }
    throw DamagedObject("the object has no stream " + printable(name));
}

std::vector<std::uint8_t> CompoundFile::read_stream(std::u16string_view name) const {
    const DirectoryEntry& entry = entries_[find_child(name)];
    if (entry.kind != DirectoryEntry::Kind::stream)
        throw DamagedObject(printable(name) + " is not a stream");
    std::vector<std::uint8_t> bytes;
    // The size alone decides where `start` points: 4095 bytes lie in mini sectors, 4096 in
    // ordinary ones.
    if (entry.size < mini_stream_cutoff_) {
        for (std::uint32_t id : mini_chain(entry.start)) {
            const auto data =
                std::span(mini_stream_).subspan(id * mini_sector_size_, mini_sector_size_);
            bytes.insert(bytes.end(), data.begin(), data.end());
        }
    } else {
        bytes = read_chain(entry.start, printable(name));
    }
    // Must precede the resize, which would otherwise fill the missing bytes with zeros. A 100-byte
    // stream takes two mini sectors, 128 bytes, and is then cut to 100.
    if (entry.size > bytes.size())
        throw DamagedObject("stream " + printable(name) + " claims " + std::to_string(entry.size) +
                            " bytes but its sectors hold " + std::to_string(bytes.size()));
    bytes.resize(entry.size);
    return bytes;
}

} // namespace dl::formats

// SPDX-License-Identifier: MIT
// A reader for the OLE compound files ("structured storage") in which object
// containers keep their objects: a small file system of sectors chained
// through a FAT, with a directory of named streams and a mini stream for the
// small ones. Everything it reads is checked against the file, so a damaged
// object is rejected with DamagedObject instead of being read out of bounds.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dl::formats {

// The numbers of the compound file's layout that its reader checks and the
// build's writer of the menu's object writes.
namespace compound_file {
inline constexpr std::uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
inline constexpr std::uint32_t header_size = 512; // and the sectors' size in version 3
inline constexpr std::uint32_t mini_sector_size = 64;
inline constexpr std::uint32_t mini_stream_cutoff = 4096;
inline constexpr std::uint32_t directory_entry_size = 128;
// What the FAT holds for a sector that is in no chain, that ends one, and
// that is itself a sector of the FAT.
inline constexpr std::uint32_t free_sector = 0xFFFFFFFF;
inline constexpr std::uint32_t end_of_chain = 0xFFFFFFFE;
inline constexpr std::uint32_t fat_sector_mark = 0xFFFFFFFD;
} // namespace compound_file

// Raised when a stored object is not what it should be; the text says where.
class DamagedObject : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct DirectoryEntry {
    enum class Kind : std::uint8_t { empty = 0, storage = 1, stream = 2, root = 5 };
    enum class Colour : std::uint8_t { red = 0, black = 1 };
    static constexpr std::uint32_t none = 0xFFFFFFFF;

    std::u16string name;
    Kind kind = Kind::empty;
    Colour colour = Colour::red;
    std::uint32_t left = none;
    std::uint32_t right = none;
    std::uint32_t child = none;
    std::array<std::uint8_t, 16> class_id{};
    std::uint64_t created = 0;  // FILETIME: 100 ns steps since 1601 UTC
    std::uint64_t modified = 0; // FILETIME
    std::uint32_t start = 0;    // first sector, or first mini sector
    std::uint64_t size = 0;
};

class CompoundFile {
  public:
    // Reads the header, the FAT, the directory and the mini FAT of `file`,
    // which must outlive this reader.
    explicit CompoundFile(std::span<const std::uint8_t> file);
    // A temporary would be gone before the first stream is read.
    explicit CompoundFile(std::vector<std::uint8_t>&&) = delete;

    const std::vector<DirectoryEntry>& entries() const { return entries_; }

    // The stream called `name` among the root storage's children.
    std::vector<std::uint8_t> read_stream(std::u16string_view name) const;

  private:
    std::span<const std::uint8_t> sector(std::uint32_t id) const;
    std::vector<std::uint32_t> chain(std::uint32_t start, std::string_view what) const;
    std::vector<std::uint32_t> mini_chain(std::uint32_t start) const;
    std::vector<std::uint8_t> read_chain(std::uint32_t start, std::string_view what) const;
    std::uint32_t find_child(std::u16string_view name) const;
    void read_directory(std::uint32_t first_sector);

    std::span<const std::uint8_t> file_;
    std::uint32_t sector_size_ = 0;
    std::uint32_t mini_sector_size_ = 0;
    std::uint32_t mini_stream_cutoff_ = 0;
    std::uint32_t sector_count_ = 0;
    std::vector<std::uint32_t> fat_;
    std::vector<std::uint32_t> mini_fat_;
    std::vector<std::uint8_t> mini_stream_;
    std::vector<DirectoryEntry> entries_;
};

} // namespace dl::formats

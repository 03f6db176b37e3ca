// SPDX-License-Identifier: MIT
// Little-endian byte building for the files the music tools write.
#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dl::tools {

// Collects bytes for a binary file in a growing vector, which write_file() can then put on disk.
// The integer writers all end in one loop that emits the low byte first, whatever the byte order
// of the machine. Content is only ever appended, so calls must come in file order, and size() is
// the offset at which the next byte will land.
class ByteWriter {
  public:
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u16(std::uint16_t value) { little_endian(value, 2); }
    void u32(std::uint32_t value) { little_endian(value, 4); }
    void u64(std::uint64_t value) { little_endian(value, 8); }
    // The cast keeps the two's complement bits: -2 is written as FE FF.
    void i16(std::int16_t value) { u16(static_cast<std::uint16_t>(value)); }
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void bytes(const std::vector<std::uint8_t>& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
    }
    // The characters of `text` and, when asked, a zero byte after them.
    void text(std::string_view text, bool zero_terminated) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        if (zero_terminated)
            u8(0);
    }
    void zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    // `size` is the total to reach and not a number of bytes to add: with 10 bytes present,
    // pad_to(16) adds 6. An exact fit adds nothing.
    void pad_to(std::size_t size) {
        if (bytes_.size() > size)
            throw std::logic_error("content overflows its " + std::to_string(size) + " bytes");
        zeros(size - bytes_.size());
    }
    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& data() const { return bytes_; }

  private:
    // 0x1234 with a count of 2 gives 34 and then 12.
    void little_endian(std::uint64_t value, int count) {
        for (int n = 0; n < count; ++n)
            bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * n)));
    }
    std::vector<std::uint8_t> bytes_;
};

// Replaces an existing file. A failed open leaves the stream in a failed state, so the one test
// after the write covers that as well.
inline void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace dl::tools

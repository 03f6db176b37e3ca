// SPDX-License-Identifier: MIT
// A file of the machine's read by the game: opened once, so that what was
// checked is what is read, never waiting, and only if it is a regular file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dl::platform {

// Why a file cannot be read, with the system's own reason; the text names
// the file and is for the player.
class FileUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class RegularFile {
  public:
    // Opens `path` for reading without waiting (a FIFO or a device would)
    // and keeps it open; throws FileUnavailable when it cannot be opened or
    // is no regular file.
    explicit RegularFile(const std::filesystem::path& path);
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;

    const std::string& path() const { return path_; }
    // Its size when it was opened.
    std::uint64_t size() const { return size_; }
    // Its first `count` bytes; throws FileUnavailable when they cannot be
    // read, also when the file was cut short since it was opened.
    std::vector<std::uint8_t> read_start(std::size_t count) const;
    // The open descriptor, for a library that reads the file itself.
    int descriptor() const { return descriptor_; }

  private:
    RegularFile(std::string path, int descriptor)
        : path_(std::move(path)), descriptor_(descriptor) {}

    std::string path_;
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace dl::platform

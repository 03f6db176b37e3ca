// SPDX-License-Identifier: MIT
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace dl::platform {

namespace {

// Reads errno as it builds the message, so call it straight after the failing system call.
[[noreturn]] void unavailable(const std::string& what, const std::string& path) {
    throw FileUnavailable(what + " " + path + ": " + std::strerror(errno));
}

} // namespace

// Through the constructor that only takes the descriptor, so that it is
// closed when a check here fails.
RegularFile::RegularFile(const std::filesystem::path& path)
    : RegularFile(path.string(), open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
    if (descriptor_ < 0)
        unavailable("cannot open", path_);
    struct stat status {};
    if (fstat(descriptor_, &status) != 0)
        unavailable("cannot read", path_);
    // A FIFO gets this far because O_NONBLOCK lets its open return without a writer.
    if (!S_ISREG(status.st_mode))
        throw FileUnavailable(path_ + " is not a regular file");
    size_ = std::uint64_t(status.st_size);
}

RegularFile::~RegularFile() {
    if (descriptor_ >= 0)
        close(descriptor_);
}

// Leaves `other` holding -1, so its destructor closes nothing.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(std::exchange(other.descriptor_, -1)),
      size_(other.size_) {}

// The descriptor held before passes to `other` and is closed when that is destroyed;
// self-assignment changes nothing.
RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    std::swap(path_, other.path_);
    std::swap(descriptor_, other.descriptor_);
    std::swap(size_, other.size_);
    return *this;
}

std::vector<std::uint8_t> RegularFile::read_start(std::size_t count) const {
    std::vector<std::uint8_t> bytes(count);
    std::size_t done = 0;
    while (done < count) {
        // pread takes its own offset and leaves the descriptor's alone, so each call starts at
        // byte 0. If 12 bytes are wanted and 5 arrive, the next round asks for 7 at offset 5.
        const ssize_t got = pread(descriptor_, bytes.data() + done, count - done, off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            unavailable("cannot read", path_);
        // End of file sets no errno, hence the separate message; a `count` beyond the file's size
        // ends here too.
        if (got == 0)
            throw FileUnavailable("cannot read " + path_ + ": it was cut short while read");
        done += std::size_t(got);
    }
    return bytes;
}

} // namespace dl::platform

// SPDX-License-Identifier: MIT
#include "platform/platform.h"

#include <system_error>

namespace dl::platform {

// Holds the defaults for a backend that does not override them: title-bar drags are declined,
// speech is reported as unavailable, and files are looked up in the real file system.
bool Platform::hand_over_title_bar_drag(WindowHandle) {
    return false;
}

std::unique_ptr<SpeechOutput> Platform::open_speech() {
    throw SpeechUnavailable("this platform has no speech service");
}

bool Platform::anything_at(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as present; the error
    // argument keeps a failed lookup from throwing.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

RegularFile Platform::open_file(const std::filesystem::path& path) {
    return RegularFile(path);
}

} // namespace dl::platform

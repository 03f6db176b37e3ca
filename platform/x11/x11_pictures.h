// SPDX-License-Identifier: MIT
// How the game's pictures reach the X server: in the pixel format of the
// windows' visual, over the socket in requests the server takes, or through
// memory shared with a local server for the large ones.
#pragma once

#include "platform/platform.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace dl::platform::x11 {

// One colour channel (0..255) placed in a visual's channel mask, scaled to
// its width: 3 bits in an 8-bit display, 10 in a 30-bit one.
std::uint32_t channel_in_mask(std::uint8_t value, std::uint32_t mask);

// A true-colour visual's pixels as they lie in an image the server reads.
struct PixelLayout {
    std::uint8_t depth = 24;
    std::uint8_t bits_per_pixel = 32;
    std::uint8_t scanline_pad = 32;
    bool lsb_first = true;
    std::uint32_t red_mask = 0xFF0000, green_mask = 0xFF00, blue_mask = 0xFF;

    // Whether the game's 0xAARRGGBB words, as they lie in this process's
    // memory, are already pixels of this layout.
    bool is_the_games_own() const;
    int row_bytes(int width) const;
};

// The layout of `visual` at `depth` on the server of `setup`; nothing where
// the server has no image format for the depth the game can write.
std::optional<PixelLayout> layout_of(const xcb_setup_t* setup, const xcb_visualtype_t& visual,
                                     std::uint8_t depth);

// Writes rows of the game's pixels in a layout, each channel through a table.
class PixelWriter {
  public:
    explicit PixelWriter(const PixelLayout& layout);
    // `part` of `picture` into `out`, rows `layout.row_bytes(part.width)` apart.
    void write(PixelView picture, PixelRect part, std::uint8_t* out) const;

  private:
    PixelLayout layout_;
    std::array<std::uint32_t, 256> red_{}, green_{}, blue_{};
};

// The way the larger pictures reach a local X server: copied by the server
// out of memory shared with it, instead of read off the socket (20 MB at
// 4x). The memory is handed to the server as a file descriptor where it
// takes one (no other process can stand for it then); where it takes only
// an id of System V shared memory, the server must first show that it reads
// the game's own segment (an id means something only in the server's IPC
// namespace, where another program's segment may bear it). One segment
// of a million pixels serves every window in turn and is kept: its pages
// cost far more to touch the first time than a picture costs to copy into
// them, so it is made and touched while the game waits for the player, once
// the first picture that large has shown. A larger picture crosses it in
// bands of rows, each once the server has copied the one before: the same
// copies on both sides as through one segment its size, without the game
// holding a second copy of its largest picture. Pictures under a million
// pixels cross the socket in well under a millisecond and keep no memory;
// neither do remote displays, nor servers that refuse the memory.
class SharedPictures {
  public:
    SharedPictures(xcb_connection_t* connection, const PixelLayout& layout, xcb_window_t root);
    ~SharedPictures();
    SharedPictures(const SharedPictures&) = delete;
    SharedPictures& operator=(const SharedPictures&) = delete;

    // A picture of `size` is to be shown.
    void expect(PixelSize size);
    bool wants_readying() const;
    void ready();
    // Puts `part` of `picture` into `to` through the memory, or returns
    // false where there is none yet or the part is small enough for the
    // socket.
    bool put(xcb_drawable_t to, xcb_gcontext_t gc, PixelView picture, PixelRect part);

  private:
    bool attach(std::size_t bytes);
    bool attach_file(std::size_t bytes);
    bool attach_segment(std::size_t bytes);
    bool server_reads_the_segment();
    void release();
    void wait_for_the_server();

    xcb_connection_t* connection_;
    PixelLayout layout_;
    xcb_window_t root_;
    bool usable_ = false, by_file_ = false, wanted_ = false;
    std::uint8_t* memory_ = nullptr;
    std::size_t bytes_ = 0;
    int segment_id_ = -1;
    xcb_shm_seg_t segment_ = 0;
    bool in_flight_ = false;
    std::future<void> touched_;
};

} // namespace dl::platform::x11

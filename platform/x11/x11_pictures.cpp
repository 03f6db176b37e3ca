// SPDX-License-Identifier: MIT
#include "platform/x11/x11_pictures.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <random>

namespace dl::platform::x11 {

// The mask's lowest set bit is the shift and its count of set bits the width, so it must be one
// unbroken run. 255 in 0xF800 becomes 255 >> 3 = 31, placed at bit 11; in the 10 bits of
// 0x3FF00000 it becomes 1020 | 3 = 1023, placed at bit 20.
std::uint32_t channel_in_mask(std::uint8_t value, std::uint32_t mask) {
    // With no bit set, countr_zero gives 32, and a shift by the word's whole width is undefined.
    if (!mask)
        return 0;
    int shift = std::countr_zero(mask), bits = std::popcount(mask);
    // Wider channels repeat the value's top bits below it, so that 255 is
    // the channel's full value.
    std::uint32_t scaled =
        bits <= 8 ? value >> (8 - bits) : std::uint32_t(value) << (bits - 8) | value >> (16 - bits);
    return scaled << shift & mask;
}

// scanline_pad is left out because X pads rows to 8, 16 or 32 bits, and a row of 32-bit pixels
// already ends on each of these.
bool PixelLayout::is_the_games_own() const {
    return bits_per_pixel == 32 && lsb_first == (std::endian::native == std::endian::little) &&
           red_mask == 0xFF0000 && green_mask == 0xFF00 && blue_mask == 0xFF;
}

// Rounds a row's bits up to the pad: 5 pixels of 24 bits are 120 bits, which a pad of 32 makes
// 128, so 16 bytes.
int PixelLayout::row_bytes(int width) const {
    const int bits = width * bits_per_pixel;
    return (bits + scanline_pad - 1) / scanline_pad * scanline_pad / 8;
}

std::optional<PixelLayout> layout_of(const xcb_setup_t* setup, const xcb_visualtype_t& visual,
                                     std::uint8_t depth) {
    PixelLayout layout;
    layout.depth = depth;
    layout.lsb_first = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    layout.red_mask = visual.red_mask;
    layout.green_mask = visual.green_mask;
    layout.blue_mask = visual.blue_mask;
    const xcb_format_t* formats = xcb_setup_pixmap_formats(setup);
    for (int i = 0; i < xcb_setup_pixmap_formats_length(setup); ++i)
        if (formats[i].depth == depth) {
            layout.bits_per_pixel = formats[i].bits_per_pixel;
            layout.scanline_pad = formats[i].scanline_pad;
            const int bpp = layout.bits_per_pixel;
            // PixelWriter writes whole bytes for a pixel, so a format of 4 bits, say, is passed
            // over.
            if (bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)
                return layout;
        }
    return std::nullopt;
}

PixelWriter::PixelWriter(const PixelLayout& layout) : layout_(layout) {
    for (int value = 0; value < 256; ++value) {
        red_[value] = channel_in_mask(std::uint8_t(value), layout.red_mask);
        green_[value] = channel_in_mask(std::uint8_t(value), layout.green_mask);
        blue_[value] = channel_in_mask(std::uint8_t(value), layout.blue_mask);
    }
}

void PixelWriter::write(PixelView picture, PixelRect part, std::uint8_t* out) const {
    const int row_bytes = layout_.row_bytes(part.width);
    const int bytes = layout_.bits_per_pixel / 8;
    for (int y = 0; y < part.height; ++y) {
        const std::uint32_t* row =
            picture.pixels + std::ptrdiff_t(part.y + y) * picture.pitch + part.x;
        std::uint8_t* to = out + std::ptrdiff_t(y) * row_bytes;
        if (layout_.is_the_games_own()) {
            std::memcpy(to, row, std::size_t(part.width) * 4);
            continue;
        }
        for (int x = 0; x < part.width; ++x, to += bytes) {
            const std::uint32_t argb = row[x];
            const std::uint32_t pixel =
                red_[argb >> 16 & 0xFF] | green_[argb >> 8 & 0xFF] | blue_[argb & 0xFF];
            // Pixel 0xF81F in two bytes goes out as 1F F8 where the server reads the least
            // significant byte first, and as F8 1F where it does not.
            for (int b = 0; b < bytes; ++b)
                to[layout_.lsb_first ? b : bytes - 1 - b] = std::uint8_t(pixel >> (8 * b));
        }
    }
}

namespace {
// Pictures from this size on go through the shared memory, which holds as
// many pixels: a larger one crosses it in bands of rows, one after another.
constexpr std::int64_t shared_from_pixels = 1'000'000;

std::int64_t area(PixelSize size) {
    return std::int64_t(size.width) * size.height;
}

// A segment named by a process on another machine would be some other
// segment there, or none.
bool on_local_socket(xcb_connection_t* connection) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address),
                       &length) == 0 &&
           address.ss_family == AF_UNIX;
}

// The cookie must come from a checked request. xcb_request_check waits for the server's verdict,
// which can cost a round trip, and an error ends here rather than among the events.
bool refused(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error != nullptr;
}
} // namespace

SharedPictures::SharedPictures(xcb_connection_t* connection, const PixelLayout& layout,
                               xcb_window_t root)
    : connection_(connection), layout_(layout), root_(root) {
    if (!layout.is_the_games_own() || !on_local_socket(connection))
        return;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!shm || !shm->present)
        return;
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
    if (!version)
        return;
    usable_ = true;
    // The shared memory extension takes descriptors from version 1.2 on: 1.1 goes by id, 1.2 and
    // 2.0 by file.
    by_file_ = version->major_version > 1 ||
               (version->major_version == 1 && version->minor_version >= 2);
    std::free(version);
}

// release still talks to the server, so this object must go before its connection is closed.
SharedPictures::~SharedPictures() {
    release();
}

// Just notes the wish; ready makes the memory later, when wait_event finds nothing else to do.
// 1000 x 1000 pixels count, 999 x 1000 do not.
void SharedPictures::expect(PixelSize size) {
    if (usable_ && area(size) >= shared_from_pixels)
        wanted_ = true;
}

// Turns false once ready has run, whether it got the memory or gave up, so that wait_event does
// not call it again without end.
bool SharedPictures::wants_readying() const {
    return usable_ && wanted_ && !memory_;
}

void SharedPictures::ready() {
    if (!wants_readying())
        return;
    constexpr std::size_t bytes = std::size_t(shared_from_pixels) * 4;
    if (!attach(bytes)) {
        usable_ = false; // the socket it is, from now on
        return;
    }
    // The game's side of the pages, touched on a thread of their own: a key
    // pressed meanwhile does not wait for them.
    touched_ = std::async(std::launch::async, [memory = memory_] {
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        // One write makes the kernel supply a whole page: with pages of 4096 bytes, 977 writes
        // cover the 4,000,000. put waits for the last of them, or a late zero could land on a
        // pixel already copied in.
        for (std::size_t at = 0; at < bytes; at += page)
            memory[at] = 0;
    });
}

bool SharedPictures::attach(std::size_t bytes) {
    segment_ = xcb_generate_id(connection_);
    if (by_file_ ? attach_file(bytes) : attach_segment(bytes))
        return true;
    release();
    return false;
}

bool SharedPictures::attach_file(std::size_t bytes) {
    const int file = memfd_create("driftlantern-pictures", MFD_CLOEXEC);
    if (file < 0)
        return false;
    // The new file is empty; without ftruncate, touching the mapping would raise SIGBUS.
    // MAP_SHARED lets the server see what is written.
    void* memory = ftruncate(file, off_t(bytes)) == 0
                       ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0)
                       : MAP_FAILED;
    if (memory == MAP_FAILED) {
        close(file);
        return false;
    }
    memory_ = static_cast<std::uint8_t*>(memory);
    bytes_ = bytes;
    // XCB closes the descriptor once it is sent.
    return !refused(connection_, xcb_shm_attach_fd_checked(connection_, segment_, file, 1));
}

bool SharedPictures::attach_segment(std::size_t bytes) {
    segment_id_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment_id_ < 0)
        return false;
    void* memory = shmat(segment_id_, nullptr, 0);
    // This must follow shmat: a segment marked for removal while nobody is attached vanishes at
    // once. Linux still lets the server attach it by id while this side holds it.
    shmctl(segment_id_, IPC_RMID, nullptr); // gone once both sides let go of it
    if (memory == reinterpret_cast<void*>(-1))
        return false;
    memory_ = static_cast<std::uint8_t*>(memory);
    bytes_ = bytes;
    return !refused(connection_, xcb_shm_attach_checked(connection_, segment_,
                                                        std::uint32_t(segment_id_), 1)) &&
           server_reads_the_segment();
}

// A row of random pixels written into the segment, put by the server into a
// pixmap of its own and read back over the socket: the same row only where
// the segment the server attached is this one.
bool SharedPictures::server_reads_the_segment() {
    constexpr int width = 16;
    std::random_device random;
    std::uint32_t cookie[width];
    // Kept to the 24 bits of colour: the top byte is no part of the pixel's colour, and the
    // comparison below masks it off as well.
    for (std::uint32_t& pixel : cookie)
        pixel = random() & 0xFFFFFF;
    std::memcpy(memory_, cookie, sizeof cookie);
    const xcb_pixmap_t scratch = xcb_generate_id(connection_);
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    if (refused(connection_, xcb_create_pixmap_checked(connection_, layout_.depth, scratch, root_,
                                                       width, 1)))
        return false;
    xcb_create_gc(connection_, gc, scratch, 0, nullptr);
    xcb_shm_put_image(connection_, scratch, gc, width, 1, 0, 0, width, 1, 0, 0, layout_.depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, scratch, 0, 0, width, 1, ~0u),
        nullptr);
    bool same = false;
    if (image && xcb_get_image_data_length(image) >= int(sizeof cookie)) {
        const std::uint8_t* data = xcb_get_image_data(image);
        same = true;
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, data + 4 * x, 4);
            same = same && (pixel & 0xFFFFFF) == cookie[x];
        }
    }
    std::free(image);
    xcb_free_gc(connection_, gc);
    xcb_free_pixmap(connection_, scratch);
    return same;
}

// The server takes a connection's requests in order, so the reply to this small one means that it
// is done copying out of the memory. What the reply says does not matter.
void SharedPictures::wait_for_the_server() {
    if (!in_flight_)
        return;
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    in_flight_ = false;
}

// The order matters: the thread must end before the pages it writes are unmapped, and the server
// must be done reading before it is told to detach. The fields then return to their first values,
// so a second call does nothing.
void SharedPictures::release() {
    if (touched_.valid())
        touched_.get();
    if (memory_) {
        wait_for_the_server();
        // Checked, with the outcome dropped: after a refused attach the server knows no such
        // segment, and its error would otherwise arrive as an event, on which X11Platform throws.
        if (segment_)
            refused(connection_, xcb_shm_detach_checked(connection_, segment_));
        if (segment_id_ >= 0)
            shmdt(memory_);
        else
            munmap(memory_, bytes_);
    }
    memory_ = nullptr;
    bytes_ = 0;
    segment_id_ = -1;
    segment_ = 0;
    in_flight_ = false;
}

bool SharedPictures::put(xcb_drawable_t to, xcb_gcontext_t gc, PixelView picture,
                         PixelRect part) {
    // The limit is 125,000 pixels: 400 x 300 is left to the socket, 500 x 250 goes through the
    // memory. A part of no width also stops here, ahead of the division by it.
    if (!memory_ || area({part.width, part.height}) < shared_from_pixels / 8)
        return false;
    if (touched_.valid())
        touched_.get();
    // For 1920 x 1080 a band is 1,000,000 / 1920 = 520 rows, so the picture crosses in bands of
    // 520, 520 and 40.
    const int band_rows = int(std::min<std::int64_t>(shared_from_pixels / part.width, part.height));
    for (int top = 0; top < part.height; top += band_rows) {
        const int rows = std::min(band_rows, part.height - top);
        // The server may still be copying the band before out of it.
        wait_for_the_server();
        // Rows are packed without the picture's pitch, so the image in the memory is part.width
        // pixels wide, as the request below says.
        for (int y = 0; y < rows; ++y)
            std::memcpy(memory_ + std::ptrdiff_t(y) * part.width * 4,
                        picture.pixels + std::ptrdiff_t(part.y + top + y) * picture.pitch + part.x,
                        std::size_t(part.width) * 4);
        xcb_shm_put_image(connection_, to, gc, std::uint16_t(part.width), std::uint16_t(rows), 0,
                          0, std::uint16_t(part.width), std::uint16_t(rows),
                          std::int16_t(part.x), std::int16_t(part.y + top), layout_.depth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
        // The last band may still be unread when put returns; the next put, or release, waits for
        // it.
        in_flight_ = true;
    }
    return true;
}

} // namespace dl::platform::x11

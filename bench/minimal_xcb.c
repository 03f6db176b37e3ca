// SPDX-License-Identifier: MIT
/* The smallest program that shows the player what the game's room shows: a
 * window of the room's size at the game's scale, its background picture in
 * it. XCB and libjpeg-turbo alone, as the game's own window system is: the
 * picture named on the command line decoded, every pixel enlarged to a
 * SCALE x SCALE block, put over the socket into a pixmap made the window's
 * background, and the window mapped. It keeps its picture, as any program
 * that draws into its window keeps what it draws (the game changes parts of
 * the room as the character walks). The yardstick for the room's memory:
 * the libraries and the pixels no program that shows this window can do
 * without. Prints "moment main" and "moment present" (the map flushed); then
 * it waits for SIGTERM. */

#include "bench/yardstick_jpeg.h"

#include <string.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

static struct yardstick_picture enlarged(struct yardstick_picture picture, int scale) {
    if (scale == 1)
        return picture;
    struct yardstick_picture large = {picture.width * scale, picture.height * scale, NULL};
    large.argb = malloc((size_t)large.width * large.height * 4);
    for (int y = 0; y < large.height; ++y) {
        const uint32_t* from = picture.argb + (size_t)(y / scale) * picture.width;
        uint32_t* to = large.argb + (size_t)y * large.width;
        for (int x = 0; x < large.width; ++x)
            to[x] = from[x / scale];
    }
    free(picture.argb);
    return large;
}

static xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, (uint16_t)strlen(name), name), NULL);
    const xcb_atom_t found = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return found;
}

int main(int argc, char** argv) {
    yardstick_moment("main");
    const int scale = argc == 3 ? atoi(argv[2]) : 0;
    if (scale < 1) {
        fprintf(stderr, "usage: bench_minimal_xcb PICTURE.jpg SCALE\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "bench_minimal_xcb: cannot open the display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen->root_depth != 24) {
        fprintf(stderr, "bench_minimal_xcb: needs a 24-bit display\n");
        return 1;
    }
    const struct yardstick_picture picture = enlarged(yardstick_decode_jpeg(argv[1]), scale);
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, 24, pixmap, screen->root, (uint16_t)picture.width,
                      (uint16_t)picture.height);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, pixmap, 0, NULL);
    /* As many rows a request as the server takes. */
    const size_t row_bytes = (size_t)picture.width * 4;
    const size_t largest = (size_t)xcb_get_maximum_request_length(connection) * 4 - 64;
    const int rows_at_once = (int)(largest / row_bytes);
    for (int y = 0; y < picture.height; y += rows_at_once) {
        const int rows = picture.height - y < rows_at_once ? picture.height - y : rows_at_once;
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, (uint16_t)picture.width,
                      (uint16_t)rows, 0, (int16_t)y, 0, 24, (uint32_t)(row_bytes * rows),
                      (const uint8_t*)(picture.argb + (size_t)y * picture.width));
    }
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t background = pixmap;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root,
                      (int16_t)((screen->width_in_pixels - picture.width) / 2),
                      (int16_t)((screen->height_in_pixels - picture.height) / 2),
                      (uint16_t)picture.width, (uint16_t)picture.height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXMAP,
                      &background);
    const char title[] = "Driftlantern minimal";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, sizeof title - 1, title);
    /* The runner finds each program's window by its process. */
    const uint32_t pid = (uint32_t)getpid();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    yardstick_moment("present");
    for (xcb_generic_event_t* event; (event = xcb_wait_for_event(connection));)
        free(event);
    return 0;
}

// SPDX-License-Identifier: MIT
// Pointer motion at the X server's own speed, as a flood of it arrives from a
// busy input device: COUNT absolute motions through XTEST, sent without
// waiting on any of them, wandering over a WIDTH x HEIGHT box whose top-left
// is at X Y, and ending at LAST_X LAST_Y. Returns once the server has
// handled every one, so that the caller knows when the last one happened.
//   motion_flood COUNT X Y WIDTH HEIGHT LAST_X LAST_Y
#include <stdio.h>
#include <stdlib.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

static void move_to(xcb_connection_t* connection, xcb_window_t root, long x, long y) {
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, (int16_t)x,
                        (int16_t)y, 0);
}

int main(int argc, char** argv) {
    if (argc != 8) {
        fprintf(stderr, "usage: motion_flood COUNT X Y WIDTH HEIGHT LAST_X LAST_Y\n");
        return 2;
    }
    long arguments[7];
    for (int i = 0; i < 7; ++i)
        arguments[i] = strtol(argv[i + 1], NULL, 10);
    const long count = arguments[0], x = arguments[1], y = arguments[2];
    const long width = arguments[3] > 0 ? arguments[3] : 1, height = arguments[4] > 0 ? arguments[4] : 1;
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "motion_flood: cannot reach the X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    for (long i = 1; i < count; ++i)
        move_to(connection, root, x + i % width, y + i / width % height);
    move_to(connection, root, arguments[5], arguments[6]);
    // Any reply comes after every request before it has been handled.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), NULL));
    const int broken = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (broken) {
        fprintf(stderr, "motion_flood: the X server closed the connection\n");
        return 1;
    }
    return 0;
}

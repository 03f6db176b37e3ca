// SPDX-License-Identifier: MIT
// Gives the keyboard focus to PointerRoot, as vtwm and evilwm leave it and a
// bare X server starts: from then on the keys go to the window under the
// pointer, whoever asked for the focus before. With --check it only says
// (by its status) whether the focus is PointerRoot.
//   pointer_root_focus [--check]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

int main(int argc, char** argv) {
    const int check = argc > 1 && strcmp(argv[1], "--check") == 0;
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "pointer_root_focus: cannot reach the X display\n");
        return 2;
    }
    int status = 1;
    if (check) {
        xcb_get_input_focus_reply_t* focus =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), NULL);
        status = focus && focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ? 0 : 1;
        free(focus);
    } else {
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_POINTER_ROOT,
                                                    XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME));
        status = error ? 1 : 0;
        free(error);
    }
    xcb_disconnect(connection);
    return status;
}

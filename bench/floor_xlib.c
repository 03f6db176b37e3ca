// SPDX-License-Identifier: MIT
/* The floor under every start-up figure: what the first frame costs with
 * nothing between the program and the X server. Xlib and libjpeg-turbo
 * alone: the main menu's background decoded from the file named on the
 * command line, put into a pixmap, made the background of a 640 x 480
 * window centred on the screen, and the window mapped, so the server paints
 * the picture at the map (as the game does). Prints "moment main" and
 * "moment present" (the map requested and flushed); then it waits for
 * SIGTERM. */

#include "bench/yardstick_jpeg.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

int main(int argc, char** argv) {
    yardstick_moment("main");
    if (argc != 2) {
        fprintf(stderr, "usage: bench_floor_xlib PICTURE.jpg\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "bench_floor_xlib: cannot open the display\n");
        return 1;
    }
    struct yardstick_picture picture = yardstick_decode_jpeg(argv[1]);
    const int screen = DefaultScreen(display);
    if (DefaultDepth(display, screen) != 24) {
        fprintf(stderr, "bench_floor_xlib: needs a 24-bit display\n");
        return 1;
    }
    const Window root = RootWindow(display, screen);
    const int x = (DisplayWidth(display, screen) - picture.width) / 2;
    const int y = (DisplayHeight(display, screen) - picture.height) / 2;
    XImage* image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
                                 (char*)picture.argb, picture.width, picture.height, 32, 0);
    const Pixmap pixmap = XCreatePixmap(display, root, picture.width, picture.height, 24);
    const GC gc = XCreateGC(display, pixmap, 0, NULL);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, picture.width, picture.height);
    XSetWindowAttributes attributes = {.background_pixmap = pixmap};
    const Window window =
        XCreateWindow(display, root, x, y, picture.width, picture.height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixmap, &attributes);
    XStoreName(display, window, "Driftlantern floor");
    /* The runner finds each program's window by its process. */
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, (const unsigned char*)&pid, 1);
    XMapWindow(display, window);
    XFlush(display);
    yardstick_moment("present");
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

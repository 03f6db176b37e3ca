// SPDX-License-Identifier: MIT
/* The floor under every start-up figure: what the first frame costs with
 * nothing between the program and the X server. Xlib and libjpeg-turbo
 * alone: the picture named on the command line decoded, put at the top-left
 * of a black pixmap as large as the window asked for, made the background of
 * that window centred on the screen, and the window mapped, so the server
 * paints the picture at the map (as the game does). The runner asks for the
 * window the game shows first, with the game's picture in it. Prints
 * "moment main" and "moment present" (the map requested and flushed); then
 * it waits for SIGTERM. */

#include "bench/yardstick_jpeg.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

int main(int argc, char** argv) {
    yardstick_moment("main");
    const int width = argc == 4 ? atoi(argv[2]) : 0, height = argc == 4 ? atoi(argv[3]) : 0;
    if (width <= 0 || height <= 0) {
        fprintf(stderr, "usage: bench_floor_xlib PICTURE.jpg WIDTH HEIGHT\n");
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
    const int x = (DisplayWidth(display, screen) - width) / 2;
    const int y = (DisplayHeight(display, screen) - height) / 2;
    XImage* image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
                                 (char*)picture.argb, picture.width, picture.height, 32, 0);
    const Pixmap pixmap = XCreatePixmap(display, root, width, height, 24);
    const GC gc = XCreateGC(display, pixmap, 0, NULL);
    XSetForeground(display, gc, BlackPixel(display, screen));
    XFillRectangle(display, pixmap, gc, 0, 0, width, height);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, picture.width < width ? picture.width : width,
              picture.height < height ? picture.height : height);
    XSetWindowAttributes attributes = {.background_pixmap = pixmap};
    const Window window = XCreateWindow(display, root, x, y, width, height, 0, CopyFromParent,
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

// SPDX-License-Identifier: MIT
// A session bus that holds whoever calls it: a listening socket at PATH that
// never accepts, its backlog already full ("full"), so that a connect() waits
// for good; or one that accepts and reads but never says a word ("silent").
// Writes "ready" on standard output once it holds, then runs until killed.
//   silent_bus full|silent PATH
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

static int fail(const char* what) {
    fprintf(stderr, "silent_bus: %s: %s\n", what, strerror(errno));
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 3 || (strcmp(argv[1], "full") != 0 && strcmp(argv[1], "silent") != 0)) {
        fprintf(stderr, "usage: silent_bus full|silent PATH\n");
        return 2;
    }
    const int full = strcmp(argv[1], "full") == 0;
    struct sockaddr_un address = {.sun_family = AF_UNIX};
    if (strlen(argv[2]) >= sizeof address.sun_path) {
        fprintf(stderr, "silent_bus: the path is too long\n");
        return 2;
    }
    strcpy(address.sun_path, argv[2]);
    unlink(argv[2]);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    if (listener < 0 || bind(listener, (struct sockaddr*)&address, sizeof address) != 0 ||
        listen(listener, full ? 0 : 16) != 0)
        return fail("listen");
    if (full) {
        // Callers of its own until the next one would have to wait.
        for (int callers = 0; callers < 64; ++callers) {
            const int caller = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (caller < 0)
                return fail("socket");
            if (connect(caller, (struct sockaddr*)&address, sizeof address) != 0) {
                if (errno != EAGAIN)
                    return fail("connect");
                close(caller);
                break;
            }
        }
    }
    printf("ready\n");
    fflush(stdout);
    struct pollfd callers[64];
    int held = 0;
    callers[held++] = (struct pollfd){.fd = full ? -1 : listener, .events = POLLIN};
    for (;;) {
        if (poll(callers, (nfds_t)held, -1) < 0 && errno != EINTR)
            return fail("poll");
        if (callers[0].revents & POLLIN) {
            const int caller = accept(listener, NULL, NULL);
            if (caller >= 0 && held < 64)
                callers[held++] = (struct pollfd){.fd = caller, .events = POLLIN};
            else if (caller >= 0)
                close(caller);
        }
        char bytes[4096];
        for (int i = 1; i < held; ++i)
            if (callers[i].revents & (POLLIN | POLLHUP)) {
                if (read(callers[i].fd, bytes, sizeof bytes) <= 0) {
                    close(callers[i].fd);
                    callers[i--] = callers[--held];
                }
            }
    }
}

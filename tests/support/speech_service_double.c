// SPDX-License-Identifier: MIT
// A speech service for the tests: a unix socket that speaks as much of SSIP,
// speech-dispatcher's protocol, as libspeechd's calls need, and writes what
// its clients ask of it to RECORD as they ask it, one line each:
//   client NAME   the client named itself (SET SELF CLIENT_NAME "user:NAME:main")
//   cancel        CANCEL SELF: what is being said is cut off
//   stop          STOP SELF
//   say TEXT      a text to say, its line breaks written \n (\r) and its
//                 backslashes \\, so that a text is always one line
// Clients point libspeechd at it with SPEECHD_ADDRESS=unix_socket:SOCKET. The
// socket appears at SOCKET only once it listens; it runs until killed.
//   speech_service_double [--silent | --stall-at-text N] SOCKET RECORD
// --silent           a service that is stopped: it never takes a call
// --stall-at-text N  answers until it is asked to say its Nth text, then
//                    stops: it answers and reads nothing more
#define _GNU_SOURCE // accept4
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

enum { most_clients = 16 };

struct client {
    int fd;
    char* input;
    size_t used, size;
    int receiving_text; // after SPEAK, until the text's closing dot
};

static const char* record_path;
static int record_fd = -1;

static int fail(const char* what) {
    fprintf(stderr, "speech_service_double: %s: %s\n", what, strerror(errno));
    return 1;
}

static void record(const char* what, const char* text, size_t length) {
    char line[8192];
    size_t at = (size_t)snprintf(line, sizeof line, "%s", what);
    for (size_t i = 0; i < length && at + 3 < sizeof line; ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r' || c == '\\') {
            line[at++] = '\\';
            line[at++] = c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
        } else {
            line[at++] = c;
        }
    }
    line[at++] = '\n';
    if (write(record_fd, line, at) != (ssize_t)at)
        fail(record_path);
}

static void answer(struct client* client, const char* reply) {
    if (write(client->fd, reply, strlen(reply)) < 0)
        fail("write");
}

// Whether the line starts with these words, as SSIP's commands do in any case.
static int is(const char* line, const char* command) {
    return strncasecmp(line, command, strlen(command)) == 0;
}

// One command line, without its CR LF.
static void obey(struct client* client, char* line) {
    if (is(line, "SET SELF CLIENT_NAME ")) {
        char* name = line + strlen("SET SELF CLIENT_NAME ");
        size_t length = strlen(name);
        if (length >= 2 && name[0] == '"' && name[length - 1] == '"')
            name[length - 1] = '\0', ++name, length -= 2;
        record("client ", name, length);
        answer(client, "208 OK CLIENT NAME SET\r\n");
    } else if (is(line, "SET SELF PRIORITY ")) {
        answer(client, "202 OK PRIORITY SET\r\n");
    } else if (is(line, "CANCEL SELF")) {
        record("cancel", "", 0);
        answer(client, "210 OK CANCELED\r\n");
    } else if (is(line, "STOP SELF")) {
        record("stop", "", 0);
        answer(client, "210 OK STOPPED\r\n");
    } else if (is(line, "SPEAK")) {
        client->receiving_text = 1;
        answer(client, "230 OK RECEIVING DATA\r\n");
    } else if (is(line, "QUIT")) {
        answer(client, "231 HAPPY HACKING\r\n");
    } else {
        answer(client, "500 ERR INVALID COMMAND\r\n");
    }
}

// A text as sent: lines that began with a dot have it doubled.
static void take_text(struct client* client, char* text, size_t length) {
    static unsigned message;
    char* to = text;
    for (size_t i = 0; i < length; ++i) {
        *to++ = text[i];
        if (text[i] == '.' && i + 1 < length && text[i + 1] == '.' &&
            (i == 0 || (i >= 2 && text[i - 1] == '\n' && text[i - 2] == '\r')))
            ++i;
    }
    record("say ", text, (size_t)(to - text));
    char reply[64];
    snprintf(reply, sizeof reply, "225-%u\r\n225 OK MESSAGE QUEUED\r\n", ++message);
    answer(client, reply);
}

// Finds `needle` in the first `length` bytes of `bytes`.
static char* find(char* bytes, size_t length, const char* needle) {
    const size_t size = strlen(needle);
    for (size_t i = 0; i + size <= length; ++i)
        if (memcmp(bytes + i, needle, size) == 0)
            return bytes + i;
    return NULL;
}

// Every whole command or text read so far; whether the client stays.
static int serve(struct client* client) {
    size_t from = 0;
    for (;;) {
        char* start = client->input + from;
        const size_t left = client->used - from;
        if (client->receiving_text) {
            // The text ends with a line holding a single dot.
            char* end = left >= 5 && memcmp(start, "\r\n.\r\n", 5) == 0
                            ? start
                            : find(start, left, "\r\n.\r\n");
            if (!end)
                break;
            client->receiving_text = 0;
            take_text(client, start, (size_t)(end - start));
            from += (size_t)(end - start) + 5;
        } else {
            char* end = find(start, left, "\r\n");
            if (!end)
                break;
            *end = '\0';
            const int quits = is(start, "QUIT");
            obey(client, start);
            from += (size_t)(end - start) + 2;
            if (quits)
                return 0;
        }
    }
    memmove(client->input, client->input + from, client->used - from);
    client->used -= from;
    return 1;
}

// Whether the client asks, in what it sent so far, to say a text: the SPEAK
// that `texts` counts.
static int asks_to_speak(const struct client* client) {
    if (client->receiving_text)
        return 0;
    const char* line = client->input;
    while (line < client->input + client->used) {
        const char* end = memchr(line, '\n', (size_t)(client->input + client->used - line));
        if (!end)
            return 0;
        if (is(line, "SPEAK"))
            return 1;
        line = end + 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    int silent = 0, stall_at = 0;
    int arg = 1;
    if (argc > arg && strcmp(argv[arg], "--silent") == 0)
        silent = 1, ++arg;
    else if (argc > arg + 1 && strcmp(argv[arg], "--stall-at-text") == 0)
        stall_at = atoi(argv[arg + 1]), arg += 2;
    struct sockaddr_un address = {.sun_family = AF_UNIX};
    if (argc != arg + 2 || strlen(argv[arg]) + 2 >= sizeof address.sun_path) {
        fprintf(stderr, "usage: speech_service_double [--silent | --stall-at-text N] SOCKET "
                        "RECORD\n");
        return 2;
    }
    const char* socket_path = argv[arg];
    record_path = argv[arg + 1];
    record_fd = open(record_path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (record_fd < 0)
        return fail(record_path);

    // Bound under a name of its own and moved into place once it listens, so
    // that a client never finds a socket it cannot yet connect to.
    snprintf(address.sun_path, sizeof address.sun_path, "%s~", socket_path);
    unlink(address.sun_path);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || bind(listener, (struct sockaddr*)&address, sizeof address) != 0 ||
        listen(listener, most_clients) != 0 || rename(address.sun_path, socket_path) != 0)
        return fail(socket_path);
    if (silent)
        for (;;)
            pause();

    struct pollfd watched[1 + most_clients];
    struct client clients[most_clients];
    int held = 0, texts = 0;
    for (;;) {
        watched[0] = (struct pollfd){.fd = listener, .events = POLLIN};
        for (int i = 0; i < held; ++i)
            watched[1 + i] = (struct pollfd){.fd = clients[i].fd, .events = POLLIN};
        if (poll(watched, (nfds_t)(1 + held), -1) < 0) {
            if (errno == EINTR)
                continue;
            return fail("poll");
        }
        for (int i = held - 1; i >= 0; --i) {
            if (!(watched[1 + i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            struct client* client = &clients[i];
            if (client->size - client->used < 4096) {
                client->size = client->size * 2 + 4096;
                client->input = realloc(client->input, client->size);
                if (!client->input)
                    return fail("realloc");
            }
            const ssize_t got =
                read(client->fd, client->input + client->used, client->size - client->used);
            if (got > 0) {
                client->used += (size_t)got;
                if (asks_to_speak(client) && ++texts == stall_at)
                    for (;;)
                        pause();
            }
            if (got <= 0 || !serve(client)) {
                close(client->fd);
                free(client->input);
                clients[i] = clients[--held];
            }
        }
        if (watched[0].revents & POLLIN) {
            const int caller = accept4(listener, NULL, NULL, SOCK_CLOEXEC);
            if (caller >= 0 && held < most_clients)
                clients[held++] = (struct client){.fd = caller};
            else if (caller >= 0)
                close(caller);
        }
    }
}

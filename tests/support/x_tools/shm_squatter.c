// SPDX-License-Identifier: MIT
// SysV shared-memory segments that another program left in an IPC namespace:
// COUNT segments of BYTES each, every pixel magenta, kept after it exits so
// that they take the namespace's first ids.
//   shm_squatter COUNT BYTES
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/shm.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: shm_squatter COUNT BYTES\n");
        return 2;
    }
    const long count = strtol(argv[1], NULL, 10);
    const size_t bytes = (size_t)strtoull(argv[2], NULL, 10);
    for (long i = 0; i < count; ++i) {
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0666);
        uint32_t* pixels = id < 0 ? NULL : shmat(id, NULL, 0);
        if (!pixels || pixels == (void*)-1) {
            perror("shm_squatter");
            return 1;
        }
        for (size_t p = 0; p < bytes / sizeof *pixels; ++p)
            pixels[p] = 0xFFFF00FFu;
        shmdt(pixels);
        printf("%d\n", id);
    }
    return 0;
}

// SPDX-License-Identifier: MIT
/* What both C yardsticks share: the clock the runner reads, and one of the
 * game's pictures decoded by libjpeg-turbo from the file the asset tool
 * wrote, straight into 0xAARRGGBB words. Header-only, so each yardstick stays one small C program
 * that links nothing of the game. */
#ifndef DL_BENCH_YARDSTICK_JPEG_H
#define DL_BENCH_YARDSTICK_JPEG_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <jpeglib.h>

static inline long long yardstick_now_ns(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

/* The moments the runner reads from every program it starts. */
static inline void yardstick_moment(const char* what) {
    printf("moment %s %lld\n", what, yardstick_now_ns());
    fflush(stdout);
}

struct yardstick_picture {
    int width, height;
    uint32_t* argb;
};

/* Ends the program with a message when the file cannot be read: the
 * benchmark's own build wrote it. */
static inline struct yardstick_picture yardstick_decode_jpeg(const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        perror(path);
        exit(1);
    }
    struct jpeg_decompress_struct cinfo;
    struct jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    struct yardstick_picture picture = {(int)cinfo.output_width, (int)cinfo.output_height, NULL};
    picture.argb = malloc((size_t)picture.width * picture.height * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = (JSAMPROW)(picture.argb + (size_t)cinfo.output_scanline * picture.width);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    fclose(file);
    return picture;
}

#endif

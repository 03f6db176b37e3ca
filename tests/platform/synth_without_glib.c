// SPDX-License-Identifier: MIT
/* A stand-in for libfluidsynth as FluidSynth 2.6 may come: no GLib, no OpenMP
 * runtime behind it. It reads the soundfont's header through the file
 * callbacks it is given, as FluidSynth's own loader does, and sounds a square
 * wave while any note is held. Like FluidSynth 2.6 it offers a choice of
 * reverb engines, and it keeps what the settings held when the synthesiser
 * was made, which is when FluidSynth reads most of them. */
#include <fluidsynth.h>

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Settings are kept as text in a small fixed table, copied whole when a synthesiser is made, so
// that a test can later ask what that synthesiser was given. The soundfont callbacks go from the
// loader to the synthesiser when the loader is added, so they must be set before that, and the
// loader must be added before a soundfont is loaded. Note calls change one count of held notes,
// and writing samples reads it to choose between the wave and silence. Only the copied settings
// are shared between threads, under their own lock.
enum { most_settings = 16, longest_setting = 64 };
// Entries 0 to count - 1 are in use, the value at an index belonging to the name at the same
// index. The text lies inside the struct, so plain assignment copies everything.
struct _fluid_hashtable_t {
    int count;
    char names[most_settings][longest_setting];
    char values[most_settings][longest_setting];
};
/* Kept on the tune's thread, asked for on the test's. */
static fluid_settings_t settings_when_made;
static pthread_mutex_t settings_when_made_lock = PTHREAD_MUTEX_INITIALIZER;

struct _fluid_synth_t {
    fluid_sfloader_callback_open_t open;
    fluid_sfloader_callback_read_t read;
    fluid_sfloader_callback_close_t close;
    int notes_held;
    int phase;
};

struct _fluid_sfloader_t {
    fluid_sfloader_callback_open_t open;
    fluid_sfloader_callback_read_t read;
    fluid_sfloader_callback_close_t close;
};

fluid_settings_t* new_fluid_settings(void) { return calloc(1, sizeof(fluid_settings_t)); }
void delete_fluid_settings(fluid_settings_t* s) { free(s); }
// Searches for the name first, so setting it again replaces its value, even in a full table. A new
// name is refused once sixteen are held.
static int keep_setting(fluid_settings_t* s, const char* name, const char* value) {
    int at = 0;
    while (at < s->count && strcmp(s->names[at], name) != 0)
        ++at;
    if (at == most_settings)
        return FLUID_FAILED;
    // Grows only when the search ran off the end: with 3 entries, a new name gives at == 3 and
    // count becomes 4, while a match at 1 leaves it at 3.
    s->count += at == s->count;
    snprintf(s->names[at], longest_setting, "%s", name);
    snprintf(s->values[at], longest_setting, "%s", value);
    return FLUID_OK;
}
int fluid_settings_setnum(fluid_settings_t* s, const char* name, double value) {
    char text[longest_setting];
    // Seventeen significant digits bring a double back exactly when read again, so 0.2 is kept as
    // 0.20000000000000001 and 0.5 as 0.5.
    snprintf(text, sizeof text, "%.17g", value);
    return keep_setting(s, name, text);
}
int fluid_settings_setint(fluid_settings_t* s, const char* name, int value) {
    char text[longest_setting];
    snprintf(text, sizeof text, "%d", value);
    return keep_setting(s, name, text);
}
int fluid_settings_setstr(fluid_settings_t* s, const char* name, const char* value) {
    return keep_setting(s, name, value);
}
int fluid_settings_get_type(fluid_settings_t* s, const char* name) {
    (void)s;
    return strcmp(name, "synth.reverb.engine") == 0 ? FLUID_STR_TYPE : FLUID_NUM_TYPE;
}
fluid_log_function_t fluid_set_log_function(int level, fluid_log_function_t fun, void* data) {
    (void)level, (void)fun, (void)data;
    return NULL;
}

fluid_synth_t* new_fluid_synth(fluid_settings_t* s) {
    pthread_mutex_lock(&settings_when_made_lock);
    // A copy by value, so changing or deleting the caller's settings later does not alter what is
    // reported.
    settings_when_made = *s;
    pthread_mutex_unlock(&settings_when_made_lock);
    return calloc(1, sizeof(fluid_synth_t));
}

/* Copies into `value` (of `size` bytes) the setting `name` as the last
 * synthesiser was made with it, as text; says whether it was set. */
int setting_when_the_synth_was_made(const char* name, char* value, int size) {
    int found = 0;
    pthread_mutex_lock(&settings_when_made_lock);
    for (int at = 0; at < settings_when_made.count && !found; ++at)
        if (strcmp(settings_when_made.names[at], name) == 0) {
            // Text too long for the buffer is cut to fit and still ended with a zero. When the
            // name is not found, the buffer is left untouched.
            snprintf(value, (size_t)size, "%s", settings_when_made.values[at]);
            found = 1;
        }
    pthread_mutex_unlock(&settings_when_made_lock);
    return found;
}
void delete_fluid_synth(fluid_synth_t* synth) { free(synth); }

fluid_sfloader_t* new_fluid_defsfloader(fluid_settings_t* s) {
    (void)s;
    return calloc(1, sizeof(fluid_sfloader_t));
}
int fluid_sfloader_set_callbacks(fluid_sfloader_t* loader, fluid_sfloader_callback_open_t open,
                                 fluid_sfloader_callback_read_t read,
                                 fluid_sfloader_callback_seek_t seek,
                                 fluid_sfloader_callback_tell_t tell,
                                 fluid_sfloader_callback_close_t close) {
    (void)seek, (void)tell;
    loader->open = open;
    loader->read = read;
    loader->close = close;
    return FLUID_OK;
}
void fluid_synth_add_sfloader(fluid_synth_t* synth, fluid_sfloader_t* loader) {
    synth->open = loader->open;
    synth->read = loader->read;
    synth->close = loader->close;
    // The synthesiser takes over the loader and frees it here, so the caller must neither use nor
    // free it afterwards.
    free(loader);
}

int fluid_synth_sfload(fluid_synth_t* synth, const char* name, int reset_presets) {
    (void)reset_presets;
    void* file = synth->open ? synth->open(name) : NULL;
    if (!file)
        return FLUID_FAILED;
    char header[12];
    const int read = synth->read(header, sizeof header, file);
    // Closed before the header is judged, so a refused file is released too.
    synth->close(file);
    // The first test guards the others: after a failed read the header may hold nothing set. Bytes
    // 4 to 7, the RIFF size, are not checked.
    if (read != FLUID_OK || memcmp(header, "RIFF", 4) != 0 || memcmp(header + 8, "sfbk", 4) != 0)
        return FLUID_FAILED;
    // Every soundfont that loads gets id 1, the one id that pinning a preset accepts.
    return 1;
}
int fluid_synth_pin_preset(fluid_synth_t* synth, int id, int bank, int program) {
    (void)synth, (void)bank, (void)program;
    return id == 1 ? FLUID_OK : FLUID_FAILED;
}

int fluid_synth_noteon(fluid_synth_t* synth, int chan, int key, int vel) {
    (void)chan, (void)key;
    // A note-on with velocity 0 counts as a release, as in MIDI.
    synth->notes_held += vel > 0 ? 1 : -1;
    return FLUID_OK;
}
int fluid_synth_noteoff(fluid_synth_t* synth, int chan, int key) {
    (void)chan, (void)key;
    if (synth->notes_held > 0)
        --synth->notes_held;
    return FLUID_OK;
}
int fluid_synth_all_notes_off(fluid_synth_t* synth, int chan) {
    (void)chan;
    synth->notes_held = 0;
    return FLUID_OK;
}
int fluid_synth_key_pressure(fluid_synth_t* synth, int chan, int key, int val) {
    (void)synth, (void)chan, (void)key, (void)val;
    return FLUID_OK;
}
int fluid_synth_cc(fluid_synth_t* synth, int chan, int ctrl, int val) {
    (void)synth, (void)chan, (void)ctrl, (void)val;
    return FLUID_OK;
}
int fluid_synth_program_change(fluid_synth_t* synth, int chan, int program) {
    (void)synth, (void)chan, (void)program;
    return FLUID_OK;
}
int fluid_synth_channel_pressure(fluid_synth_t* synth, int chan, int val) {
    (void)synth, (void)chan, (void)val;
    return FLUID_OK;
}
int fluid_synth_pitch_bend(fluid_synth_t* synth, int chan, int val) {
    (void)synth, (void)chan, (void)val;
    return FLUID_OK;
}

int fluid_synth_write_s16(fluid_synth_t* synth, int len, void* lout, int loff, int lincr,
                          void* rout, int roff, int rincr) {
    short* left = lout;
    short* right = rout;
    for (int n = 0; n < len; ++n) {
        // The phase moves on only while a note is held and carries over between calls, so the wave
        // does not restart at each buffer. Phases 0 to 49 give -8000 and 50 to 99 give 8000, a
        // period of 100 frames.
        const short sample = synth->notes_held > 0 ? (synth->phase++ / 50 % 2 ? 8000 : -8000) : 0;
        // Offset and step let both channels share one buffer: with offsets 0 and 1 and steps of 2,
        // frame 3 goes to elements 6 and 7.
        left[loff + n * lincr] = sample;
        right[roff + n * rincr] = sample;
    }
    return FLUID_OK;
}

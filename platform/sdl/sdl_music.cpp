// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_music.h"

#include "platform/opened_library.h"
#include "platform/regular_file.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <fluidsynth.h>
#include <glib.h>
#include <malloc.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace dl::platform {

namespace {

using namespace std::chrono_literals;

// A soundfont is read by the synthesiser in place; a header is all we need.
constexpr std::size_t soundfont_header_size = 12;
constexpr int device_rate = 44100;
// A closed device plays out two buffers more before SDL lets it go: the
// buffer is kept short, 23 ms, so that a game ending as the menu closes its
// sound is not held for long.
constexpr int device_frames = 1024;
// Messages are sent to the synthesiser at most this many frames late.
constexpr int render_step_frames = 64;
constexpr double fade_seconds = 0.12;
constexpr int most_voices = 64;
// How long a stopped tune may take to fade before its synthesiser goes anyway.
constexpr auto longest_fade_wait = 500ms;

// FluidSynth skips a soundfont it cannot parse and then plays silence, so a
// candidate must at least be a regular SoundFont 2 (or 3) RIFF file.
RegularFile open_soundfont(const std::string& path) {
    RegularFile file(path);
    if (file.size() < soundfont_header_size)
        throw MusicUnavailable(path + " is no soundfont: it is too short");
    const auto header = file.read_start(soundfont_header_size);
    const std::string_view text(reinterpret_cast<const char*>(header.data()), header.size());
    if (text.substr(0, 4) != "RIFF" || text.substr(8, 4) != "sfbk")
        throw MusicUnavailable(path + " is no soundfont: it has no RIFF sfbk header");
    return file;
}

std::vector<std::string> named_soundfonts() {
    std::vector<std::string> named;
    const char* listed = std::getenv("SDL_SOUNDFONTS");
    const std::string list = listed ? listed : "";
    // Split at colons and semicolons, as SDL_mixer does.
    for (std::size_t from = 0; from < list.size();) {
        const std::size_t to = std::min(list.find_first_of(":;", from), list.size());
        if (to > from)
            named.push_back(list.substr(from, to - from));
        from = to + 1;
    }
    return named;
}

// The player's own choice first; otherwise the small soundfont, which loads
// in a tenth of the time of the large one and sounds as well for the tune.
RegularFile choose_soundfont() {
    if (const auto named = named_soundfonts(); !named.empty()) {
        std::string reasons;
        for (const std::string& path : named) {
            try {
                return open_soundfont(path);
            } catch (const std::runtime_error& refused) { // unreadable, or no soundfont
                reasons += (reasons.empty() ? "" : "; ") + std::string(refused.what());
            }
        }
        throw MusicUnavailable("no General MIDI soundfont in SDL_SOUNDFONTS: " + reasons);
    }
    static constexpr std::array usual_places{
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    };
    for (const char* place : usual_places) {
        try {
            return open_soundfont(place);
        } catch (const std::runtime_error&) {
        }
    }
    throw MusicUnavailable("no General MIDI soundfont in /usr/share/sounds/sf2 or sf3 (the "
                           "package timgm6mb-soundfont or fluid-soundfont-gm provides one)");
}

// FluidSynth's own messages never reach the terminal; its last complaint
// becomes part of the game's one line when loading fails. FluidSynth calls
// this from C, so it keeps the complaint in place and never allocates: an
// exception thrown through C code, or a failing allocation when memory runs
// out, would end the game.
std::mutex synth_complaint_lock;
std::array<char, 256> synth_complaint{};

void keep_synth_complaint(int level, const char* message, void*) noexcept {
    if (level > FLUID_ERR)
        return;
    const std::lock_guard hold(synth_complaint_lock);
    std::snprintf(synth_complaint.data(), synth_complaint.size(), "%s", message ? message : "");
}

std::string last_synth_complaint() {
    const std::lock_guard hold(synth_complaint_lock);
    return synth_complaint[0] ? synth_complaint.data() : "FluidSynth gave no reason";
}

// FluidSynth's instrument-file library reports through GLib's log.
void ignore_glib_message(const gchar*, GLogLevelFlags, const gchar*, gpointer) noexcept {}

// Without a sound card ALSA prints its own lines for every device SDL tries;
// the game's one line says it all.
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) noexcept {}

// The music's libraries are opened when a tune loads, on the tune's thread,
// so that nothing the game shows first waits for them, and closed again when
// the tune has gone.
using MusicLibrary = OpenedLibrary<MusicUnavailable>;

// What the music calls of libfluidsynth, typed by its own headers.
#define DL_SYNTH_FUNCTIONS(F)                                                                      \
    F(new_fluid_settings)                                                                          \
    F(delete_fluid_settings)                                                                       \
    F(fluid_settings_setnum)                                                                       \
    F(fluid_settings_setint)                                                                       \
    F(new_fluid_synth)                                                                             \
    F(delete_fluid_synth)                                                                          \
    F(new_fluid_defsfloader)                                                                       \
    F(fluid_sfloader_set_callbacks)                                                                \
    F(fluid_synth_add_sfloader)                                                                    \
    F(fluid_synth_sfload)                                                                          \
    F(fluid_synth_pin_preset)                                                                      \
    F(fluid_synth_write_s16)                                                                       \
    F(fluid_synth_all_notes_off)                                                                   \
    F(fluid_synth_noteoff)                                                                         \
    F(fluid_synth_noteon)                                                                          \
    F(fluid_synth_key_pressure)                                                                    \
    F(fluid_synth_cc)                                                                              \
    F(fluid_synth_program_change)                                                                  \
    F(fluid_synth_channel_pressure)                                                                \
    F(fluid_synth_pitch_bend)                                                                      \
    F(fluid_set_log_function)
// And of the libraries that may come with it, where they do: the OpenMP
// runtime of a FluidSynth built with it, and GLib, which FluidSynth 2.6 no
// longer links but its instrument-file library still may.
#define DL_SYNTH_COMPANION_FUNCTIONS(F)                                                            \
    F(omp_set_num_threads)                                                                         \
    F(g_log_set_default_handler)

// libfluidsynth with the dozen libraries it brings.
class SynthLibrary {
  public:
    explicit SynthLibrary(const std::string& name) : library_(name, "the synthesiser library") {
#define DL_FIND(function) library_.find(function, #function);
        DL_SYNTH_FUNCTIONS(DL_FIND)
#undef DL_FIND
#define DL_FIND_IF_THERE(function) library_.find_if_there(function, #function);
        DL_SYNTH_COMPANION_FUNCTIONS(DL_FIND_IF_THERE)
#undef DL_FIND_IF_THERE
    }
    SynthLibrary(const SynthLibrary&) = delete;
    SynthLibrary& operator=(const SynthLibrary&) = delete;
    ~SynthLibrary() { keep_libraries_that_cannot_go(); }

    DL_SYNTH_FUNCTIONS(DL_FUNCTION_POINTER)
    DL_SYNTH_COMPANION_FUNCTIONS(DL_FUNCTION_POINTER)

  private:
    // Two of the libraries that come with libfluidsynth cannot go cleanly, so
    // they stay once loaded and a later tune finds them as the first one left
    // them. libinstpatch registers its object types with GObject, which is
    // never unloaded: loaded a second time it finds them taken and hangs.
    // libgomp, unloaded, leaves behind what it allocated for itself and for
    // the thread that set its thread count.
    static void keep_libraries_that_cannot_go() {
        for (const char* name : {"libinstpatch-1.0.so.2", "libgomp.so.1"})
            dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }

    MusicLibrary library_;
};

// What the music calls of SDL: its audio alone, a documented API that
// sdl2-compat keeps too. The music links no SDL: it opens libSDL2 as it
// opens libfluidsynth.
#define DL_AUDIO_FUNCTIONS(F)                                                                      \
    F(SDL_InitSubSystem)                                                                           \
    F(SDL_QuitSubSystem)                                                                           \
    F(SDL_WasInit)                                                                                 \
    F(SDL_Quit)                                                                                    \
    F(SDL_GetError)                                                                                \
    F(SDL_OpenAudioDevice)                                                                         \
    F(SDL_CloseAudioDevice)                                                                        \
    F(SDL_PauseAudioDevice)                                                                        \
    F(SDL_LockAudioDevice)                                                                         \
    F(SDL_UnlockAudioDevice)                                                                       \
    F(SDL_TLSCleanup)

class AudioLibrary {
  public:
    explicit AudioLibrary(const std::string& name) : library_(name, "the sound library") {
#define DL_FIND(function) library_.find(function, #function);
        DL_AUDIO_FUNCTIONS(DL_FIND)
#undef DL_FIND
    }

    DL_AUDIO_FUNCTIONS(DL_FUNCTION_POINTER)

    void keep_loaded() const { library_.keep_loaded(); }

  private:
    MusicLibrary library_;
};

#undef DL_AUDIO_FUNCTIONS
#undef DL_SYNTH_COMPANION_FUNCTIONS
#undef DL_SYNTH_FUNCTIONS

// The soundfont as FluidSynth reads it: from the descriptor the game opened
// and checked, never by its name again (and never through /proc, which a
// sandbox may not have). FluidSynth's file callbacks take no data of their
// own, only a file name, which it also keeps to open the file again for
// samples it loads later; so the name it is given carries the source's
// address. Every read first asks whether the tune still wants the sound: a
// large soundfont stops loading the moment the menu goes.
class SoundfontSource {
  public:
    SoundfontSource(const RegularFile& file, const std::atomic<bool>& stop_requested,
                    const std::atomic<bool>& closing)
        : file_(file), stop_requested_(stop_requested), closing_(closing) {
        char address[2 * sizeof(std::uintptr_t)];
        const auto written = std::to_chars(std::begin(address), std::end(address),
                                           reinterpret_cast<std::uintptr_t>(this), 16);
        name_ = std::string(name_prefix) + std::string(address, written.ptr);
    }
    SoundfontSource(const SoundfontSource&) = delete;
    SoundfontSource& operator=(const SoundfontSource&) = delete;

    // The name to hand FluidSynth.
    const std::string& name() const { return name_; }
    // `text` of FluidSynth's with the name it was given put back as the
    // file's own.
    std::string with_the_path(std::string text) const {
        for (auto at = text.find(name_); at != std::string::npos; at = text.find(name_, at))
            text.replace(at, name_.size(), file_.path());
        return text;
    }
    bool wanted() const { return !stop_requested_ && !closing_; }

    static void give_to(SynthLibrary& fluid, fluid_settings_t* settings, fluid_synth_t* synth) {
        fluid_sfloader_t* loader = fluid.new_fluid_defsfloader(settings);
        if (!loader)
            throw MusicUnavailable("the synthesiser has no soundfont loader");
        fluid.fluid_sfloader_set_callbacks(loader, open, read, seek, tell, close);
        fluid.fluid_synth_add_sfloader(synth, loader); // the synthesiser's from now on
    }

  private:
    static constexpr std::string_view name_prefix = "driftlantern soundfont at 0x";

    // One opening of the source by FluidSynth, with its own place in it.
    struct Reading {
        const SoundfontSource* source;
        std::uint64_t position = 0;
    };

    // FluidSynth calls these from C: nothing in them throws.
    static void* open(const char* name) noexcept {
        const std::string_view given = name ? name : "";
        if (!given.starts_with(name_prefix))
            return nullptr; // not ours: FluidSynth's own loader may take it
        std::uintptr_t address = 0;
        const char* digits = given.data() + name_prefix.size();
        if (std::from_chars(digits, given.data() + given.size(), address, 16).ec != std::errc{})
            return nullptr;
        return new (std::nothrow) Reading{reinterpret_cast<const SoundfontSource*>(address)};
    }

    static int read(void* buffer, fluid_long_long_t count, void* handle) noexcept {
        auto& reading = *static_cast<Reading*>(handle);
        const RegularFile& file = reading.source->file_;
        auto* out = static_cast<char*>(buffer);
        for (fluid_long_long_t done = 0; done < count;) {
            if (!reading.source->wanted())
                return FLUID_FAILED;
            const ssize_t got = pread(file.descriptor(), out + done, std::size_t(count - done),
                                      off_t(reading.position));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return FLUID_FAILED;
            done += got;
            reading.position += std::uint64_t(got);
        }
        return FLUID_OK;
    }

    static int seek(void* handle, fluid_long_long_t offset, int origin) noexcept {
        auto& reading = *static_cast<Reading*>(handle);
        const auto size = fluid_long_long_t(reading.source->file_.size());
        const fluid_long_long_t from = origin == SEEK_SET   ? 0
                                       : origin == SEEK_CUR ? fluid_long_long_t(reading.position)
                                       : origin == SEEK_END ? size
                                                            : -1;
        if (from < 0 || offset < -from || offset > size - from)
            return FLUID_FAILED;
        reading.position = std::uint64_t(from + offset);
        return FLUID_OK;
    }

    static fluid_long_long_t tell(void* handle) noexcept {
        return fluid_long_long_t(static_cast<Reading*>(handle)->position);
    }

    static int close(void* handle) noexcept {
        delete static_cast<Reading*>(handle);
        return FLUID_OK;
    }

    const RegularFile& file_;
    const std::atomic<bool>& stop_requested_;
    const std::atomic<bool>& closing_;
    std::string name_;
};

// A load that the tune stopped wanting before it was done: nothing to say.
struct LoadAbandoned {};

// A tune's synthesiser with its soundfont loaded, and the library it runs in.
class Synthesiser {
  public:
    // Opens the library; throws MusicUnavailable with the reason.
    explicit Synthesiser(const std::string& library) : fluid_(library) {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_.fluid_set_log_function(level, keep_synth_complaint, nullptr);
        if (fluid_.g_log_set_default_handler)
            fluid_.g_log_set_default_handler(ignore_glib_message, nullptr);
    }
    Synthesiser(const Synthesiser&) = delete;
    Synthesiser& operator=(const Synthesiser&) = delete;

    ~Synthesiser() {
        if (synth_)
            fluid_.delete_fluid_synth(synth_);
        if (settings_)
            fluid_.delete_fluid_settings(settings_);
    }

    // Makes the synthesiser for sound at `rate` with `polyphony` voices.
    void start(int rate, int polyphony) {
        settings_ = fluid_.new_fluid_settings();
        fluid_.fluid_settings_setnum(settings_, "synth.sample-rate", rate);
        fluid_.fluid_settings_setnum(settings_, "synth.gain", synthesiser_gain);
        fluid_.fluid_settings_setint(settings_, "synth.polyphony", polyphony);
        fluid_.fluid_settings_setint(settings_, "synth.cpu-cores", 1);
        fluid_.fluid_settings_setint(settings_, "synth.dynamic-sample-loading",
                                     synthesiser_loads_samples_on_demand);
        synth_ = fluid_.new_fluid_synth(settings_);
        if (!synth_)
            throw MusicUnavailable("the synthesiser would not start: " + last_synth_complaint());
        SoundfontSource::give_to(fluid_, settings_, synth_);
        // FluidSynth decodes samples in OpenMP loops whose idle threads spin;
        // one thread does the work without them.
        if (fluid_.omp_set_num_threads)
            fluid_.omp_set_num_threads(1);
    }

    // Loads the soundfont with every instrument the song plays read now, so
    // that no program change in the audio callback waits for the disk.
    // Throws LoadAbandoned when the tune stopped wanting it meanwhile.
    void load(const SoundfontSource& soundfont, const RegularFile& file, const MidiSong& song) {
        const int soundfont_id = fluid_.fluid_synth_sfload(synth_, soundfont.name().c_str(), 1);
        if (!soundfont.wanted())
            throw LoadAbandoned{};
        if (soundfont_id == FLUID_FAILED)
            throw MusicUnavailable("cannot load the soundfont " + file.path() + ": " +
                                   soundfont.with_the_path(last_synth_complaint()));
        std::ptrdiff_t pinned = 0;
        for (const auto& [bank, program] : song.instruments) {
            pinned += fluid_.fluid_synth_pin_preset(synth_, soundfont_id, bank, program) == FLUID_OK;
            if (!soundfont.wanted())
                throw LoadAbandoned{};
        }
        if (pinned == 0)
            throw MusicUnavailable("the soundfont " + file.path() +
                                   " has none of the tune's instruments: " +
                                   soundfont.with_the_path(last_synth_complaint()));
    }

    void send(const MidiMessage& m) noexcept {
        const int channel = m.status & 0x0F;
        switch (m.status & 0xF0) {
        case 0x80:
            fluid_.fluid_synth_noteoff(synth_, channel, m.data1);
            break;
        case 0x90:
            fluid_.fluid_synth_noteon(synth_, channel, m.data1, m.data2);
            break;
        case 0xA0:
            fluid_.fluid_synth_key_pressure(synth_, channel, m.data1, m.data2);
            break;
        case 0xB0:
            fluid_.fluid_synth_cc(synth_, channel, m.data1, m.data2);
            break;
        case 0xC0:
            fluid_.fluid_synth_program_change(synth_, channel, m.data1);
            break;
        case 0xD0:
            fluid_.fluid_synth_channel_pressure(synth_, channel, m.data1);
            break;
        case 0xE0:
            fluid_.fluid_synth_pitch_bend(synth_, channel, m.data1 | m.data2 << 7);
            break;
        }
    }

    void let_every_note_go() noexcept { fluid_.fluid_synth_all_notes_off(synth_, -1); }

    // Renders `frames` frames into interleaved stereo `samples`.
    void write(std::int16_t* samples, int frames) noexcept {
        fluid_.fluid_synth_write_s16(synth_, frames, samples, 0, 2, samples, 1, 2);
    }

  private:
    SynthLibrary fluid_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
};

} // namespace

// One tune from its loading to its end: where the song is, and how far it
// has faded.
struct Tune {
    Tune(MidiSong song, RegularFile soundfont, const std::atomic<bool>& closing)
        : song(std::move(song)), soundfont(std::move(soundfont)),
          source(this->soundfont, stop_requested, closing) {}

    MidiSong song;
    RegularFile soundfont;
    std::atomic<bool> stop_requested{false};
    std::atomic<bool> silent{false};
    SoundfontSource source;

    // Raises one of the flags the tune's worker sleeps on, waking it. Set
    // under the lock the worker waits with, or the worker could look at the
    // flag a moment before it goes up and then sleep through it; the audio
    // callback still reads the flags without the lock.
    void wake_worker_for(std::atomic<bool>& flag) {
        {
            const std::lock_guard hold(waiting);
            flag = true;
        }
        changed.notify_all();
    }
    std::mutex waiting;
    std::condition_variable changed;

    // Only the audio callback touches these, while the tune sounds.
    Synthesiser* synth = nullptr;
    std::size_t next_message = 0;
    std::uint64_t frames_into_song = 0;
    int fade_frames_left = -1;
};

struct SdlMusicPlayer::Engine {
    MusicFailureReport report_failure;
    MusicLibraries libraries;
    std::unique_ptr<AudioLibrary> sdl; // while the device is open
    SDL_AudioDeviceID device = 0;
    int rate = device_rate;
    std::atomic<bool> closing{false};
    std::thread worker;
    std::shared_ptr<Tune> latest; // the tune the worker is (or was) busy with
    Tune* sounding = nullptr;     // read by the audio callback under the device's lock

    ~Engine() {
        if (latest)
            latest->wake_worker_for(closing);
        if (worker.joinable())
            worker.join();
    }

    void close_device() {
        if (device)
            sdl->SDL_CloseAudioDevice(std::exchange(device, 0));
        quit_sdl();
        sounding = nullptr;
    }

    // The game ends: closing the device would wait for SDL's audio thread to
    // play out two buffers more, a tenth of a second. Paused, the device
    // never calls back again, and SDL stays for its thread until the
    // process goes.
    void leave_device_to_the_end() {
        if (device)
            sdl->SDL_PauseAudioDevice(std::exchange(device, 0), 1);
        sdl->keep_loaded();
        sdl.reset();
        sounding = nullptr;
    }

    // SDL goes with its audio, unless something else in the process uses it
    // too; SDL keeps an error buffer for each thread that calls it.
    void quit_sdl() {
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (sdl->SDL_WasInit(0) == 0)
            sdl->SDL_Quit();
        sdl->SDL_TLSCleanup();
        sdl.reset();
    }

    void open_device() {
        if (device)
            return;
        sdl = std::make_unique<AudioLibrary>(libraries.audio);
        if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            const std::string reason = sdl->SDL_GetError();
            quit_sdl();
            throw MusicUnavailable("no sound device: " + reason);
        }
        SDL_AudioSpec wanted{};
        wanted.freq = device_rate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = device_frames;
        wanted.callback = &Engine::fill;
        wanted.userdata = this;
        SDL_AudioSpec got{};
        device =
            sdl->SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (!device) {
            const std::string reason = sdl->SDL_GetError();
            quit_sdl();
            throw MusicUnavailable("no sound device: " + reason);
        }
        rate = got.freq;
        sdl->SDL_PauseAudioDevice(device, 0);
    }

    std::unique_ptr<Synthesiser> load_synth(const Tune& tune) {
        // Without the library no device is opened.
        auto synth = std::make_unique<Synthesiser>(libraries.synth);
        open_device();
        synth->start(rate, synthesiser_voices(tune.song));
        synth->load(tune.source, tune.soundfont, tune.song);
        return synth;
    }

    void run(const std::shared_ptr<Tune>& tune) {
        std::unique_ptr<Synthesiser> synth;
        try {
            synth = load_synth(*tune);
        } catch (const MusicUnavailable& failure) {
            if (tune->source.wanted())
                report_failure(failure.what());
        } catch (const LoadAbandoned&) {
        }
        if (synth && !tune->stop_requested && !closing) {
            sdl->SDL_LockAudioDevice(device);
            tune->synth = synth.get();
            sounding = tune.get();
            sdl->SDL_UnlockAudioDevice(device);
            wait_until_faded(*tune);
        }
        // Closed here, off the event thread: an open device keeps a thread
        // writing silence to it, which the room does not need.
        if (sdl && closing)
            leave_device_to_the_end();
        else if (sdl)
            close_device();
        // The synthesiser and its samples were most of the program's memory,
        // its libraries much of the rest: give back what the allocator keeps
        // of them, this thread's arena among it, to the system.
        synth.reset();
        malloc_trim(0);
    }

    // Until the tune was stopped and has faded out (or took too long to), or
    // the player closes.
    void wait_until_faded(Tune& tune) const {
        std::unique_lock hold(tune.waiting);
        tune.changed.wait(hold, [&] { return closing || tune.stop_requested; });
        tune.changed.wait_for(hold, longest_fade_wait, [&] { return closing || tune.silent; });
    }

    // SDL's audio thread calls this from C: nothing in it throws.
    static void fill(void* userdata, Uint8* stream, int length) noexcept {
        auto& engine = *static_cast<Engine*>(userdata);
        auto* samples = reinterpret_cast<std::int16_t*>(stream);
        const int frames = length / int(2 * sizeof(std::int16_t));
        if (Tune* tune = engine.sounding; tune && !tune->silent)
            engine.render(*tune, samples, frames);
        else
            std::fill(samples, samples + 2 * frames, std::int16_t{0});
    }

    // Messages take effect at the start of the step they fall due in, and
    // the steps between them are rendered in one call: every call costs more
    // than its sound (the synthesiser times itself and starts a parallel
    // region in its mixer), and few of a tune's steps start a message.
    void render(Tune& tune, std::int16_t* samples, int frames) const noexcept {
        if (tune.stop_requested && tune.fade_frames_left < 0)
            tune.fade_frames_left = int(fade_seconds * rate);
        int rendered = 0;
        for (int done = 0; done < frames;) {
            const int step = std::min(render_step_frames, frames - done);
            tune.frames_into_song += std::uint64_t(step);
            const std::uint64_t until_us = tune.frames_into_song * 1'000'000 / std::uint64_t(rate);
            if (anything_due(tune, until_us)) {
                write(tune, samples, rendered, done);
                rendered = done;
                send_due_messages(tune, until_us);
            }
            done += step;
        }
        write(tune, samples, rendered, frames);
        fade(tune, samples, frames);
        if (tune.fade_frames_left == 0)
            tune.wake_worker_for(tune.silent);
    }

    static void write(Tune& tune, std::int16_t* samples, int from, int to) noexcept {
        if (to > from)
            tune.synth->write(samples + 2 * from, to - from);
    }

    // Whether a message falls due before `until_us`, or the song ends by then.
    static bool anything_due(const Tune& tune, std::uint64_t until_us) noexcept {
        const auto& messages = tune.song.messages;
        return (tune.next_message < messages.size() &&
                messages[tune.next_message].at_us < until_us) ||
               until_us >= tune.song.length_us;
    }

    // Sends the messages due before `until_us`; at the song's end every note
    // is let go and the song begins again.
    static void send_due_messages(Tune& tune, std::uint64_t until_us) noexcept {
        const auto& messages = tune.song.messages;
        for (; tune.next_message < messages.size() && messages[tune.next_message].at_us < until_us;
             ++tune.next_message)
            tune.synth->send(messages[tune.next_message]);
        if (until_us >= tune.song.length_us) {
            tune.synth->let_every_note_go();
            tune.next_message = 0;
            tune.frames_into_song = 0;
        }
    }

    void fade(Tune& tune, std::int16_t* samples, int frames) const noexcept {
        if (tune.fade_frames_left < 0)
            return;
        const double whole = fade_seconds * rate;
        for (int n = 0; n < frames; ++n) {
            const double gain = tune.fade_frames_left / whole;
            samples[2 * n] = std::int16_t(samples[2 * n] * gain);
            samples[2 * n + 1] = std::int16_t(samples[2 * n + 1] * gain);
            tune.fade_frames_left = std::max(tune.fade_frames_left - 1, 0);
        }
    }
};

namespace {

class FadingPlayback final : public MusicPlayback {
  public:
    explicit FadingPlayback(std::shared_ptr<Tune> tune) : tune_(std::move(tune)) {}
    ~FadingPlayback() override { tune_->wake_worker_for(tune_->stop_requested); }

  private:
    std::shared_ptr<Tune> tune_;
};

} // namespace

SdlMusicPlayer::SdlMusicPlayer(MusicFailureReport report_failure, MusicLibraries libraries)
    : engine_(std::make_unique<Engine>()) {
    engine_->report_failure = std::move(report_failure);
    engine_->libraries = std::move(libraries);
    snd_lib_error_set_handler(ignore_alsa_error);
}

SdlMusicPlayer::~SdlMusicPlayer() = default;

std::unique_ptr<MusicPlayback> SdlMusicPlayer::play_looping(MidiSong song) {
    auto tune = std::make_shared<Tune>(std::move(song), choose_soundfont(), engine_->closing);
    // Only one tune plays at a time: the one before stops now, if its
    // playback has not stopped it already.
    if (engine_->worker.joinable()) {
        engine_->latest->wake_worker_for(engine_->latest->stop_requested);
        engine_->worker.join();
    }
    engine_->latest = tune;
    try {
        engine_->worker = std::thread([engine = engine_.get(), tune] { engine->run(tune); });
    } catch (const std::system_error& refused) { // no thread to be had: one process allowed
        throw MusicUnavailable(std::string("no thread to play it on: ") + refused.what());
    }
    return std::make_unique<FadingPlayback>(std::move(tune));
}

int synthesiser_voices(const MidiSong& song) {
    // The tune's fullest chord with its release tails, up to what keeps the
    // menu's music within a few per cent of a core (each sounding voice
    // costs about as much again); a fuller chord steals its oldest voices.
    return std::clamp(4 * song.most_notes_at_once, 32, most_voices);
}

void keep_audio_drivers_quiet() {
    setenv("PIPEWIRE_DEBUG", "0", 0);
}

std::optional<std::string> find_general_midi_soundfont() {
    try {
        return choose_soundfont().path();
    } catch (const MusicUnavailable&) {
        return std::nullopt;
    }
}

} // namespace dl::platform

# Included from ui/CMakeLists.txt: the desktop's MIDI playback, FluidSynth's
# synthesiser fed from SDL's audio callback.
pkg_check_modules(SOUND REQUIRED IMPORTED_TARGET fluidsynth alsa glib-2.0)
add_library(dl_sdl_music STATIC ${CMAKE_CURRENT_LIST_DIR}/sdl_music.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/midi_song.cpp)
# gomp: only the OpenMP runtime's own calls, to set how many threads
# FluidSynth's loops may use.
target_link_libraries(dl_sdl_music PUBLIC dl_ui PkgConfig::SDL2 PRIVATE PkgConfig::SOUND gomp)

# Included from ui/CMakeLists.txt: the desktop's MIDI playback.
add_library(dl_sdl_music STATIC ${CMAKE_CURRENT_LIST_DIR}/sdl_music.cpp)
target_link_libraries(dl_sdl_music PUBLIC PkgConfig::SDL2)

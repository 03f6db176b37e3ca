# SPDX-License-Identifier: MIT
# DL_ASSET_FILES: the picture files of the manifest (game/manifest.def), in
# its order, each named by its symbol and its kind's extension. The asset tool
# writes them into DL_ASSET_DIR and the game carries them inside itself.
set(DL_ASSET_MANIFEST "${CMAKE_SOURCE_DIR}/game/manifest.def")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${DL_ASSET_MANIFEST}")
set(dl_asset_extension_jpeg jpg)
set(dl_asset_extension_gif gif)
set(dl_asset_extension_cursor cur)
set(dl_asset_extension_icon ico)

set(DL_ASSET_FILES)
file(STRINGS "${DL_ASSET_MANIFEST}" manifest_lines REGEX "^DL_ASSET\\(")
foreach(line IN LISTS manifest_lines)
    if(NOT line MATCHES "^DL_ASSET\\(([a-z0-9_]+), *([a-z]+), *\"[^\"]*\"\\)$")
        message(FATAL_ERROR "game/manifest.def: cannot read the line: ${line}")
    endif()
    set(extension "${dl_asset_extension_${CMAKE_MATCH_2}}")
    if(NOT extension)
        message(FATAL_ERROR "game/manifest.def: no such kind of asset: ${CMAKE_MATCH_2}")
    endif()
    list(APPEND DL_ASSET_FILES "${CMAKE_MATCH_1}.${extension}")
endforeach()

# The sizes of the desktop's icon theme (hicolor) that the program's icon is
# made in: one picture drawn for each (tools/icon_png), installed by
# cmake/Install.cmake and shown side by side in docs/icon-sizes.png.
set(DL_ICON_SIZES 16 24 32 48 64 128 256)

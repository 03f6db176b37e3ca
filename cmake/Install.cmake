# SPDX-License-Identifier: MIT
# Installing the game for the desktop: the program, its icon in every size
# the icon theme asks for, a desktop entry, an AppStream description carrying
# the version record, the manual page and the licences. The menu music is
# installed beside its own build rule (tools/music). debian/ packages it all.

set(DL_APP_ID net.skerrymoor.Driftlantern)
set(DL_ICON_FILE "${DL_ASSET_DIR}/mainmenu_icon.ico")
set(DL_PACKAGING_DIR "${CMAKE_BINARY_DIR}/packaging")

# The desktop shows the program's icon as PNGs of the hicolor theme, one made
# for each of DL_ICON_SIZES (cmake/Assets.cmake).
set(icon_theme_dir "${DL_PACKAGING_DIR}/icons/hicolor")
set(icon_pngs)
foreach(size IN LISTS DL_ICON_SIZES)
    list(APPEND icon_pngs "${icon_theme_dir}/${size}x${size}/apps/${DL_APP_ID}.png")
endforeach()
add_custom_command(
    OUTPUT ${icon_pngs}
    COMMAND icon_png "${DL_ICON_FILE}" "${icon_theme_dir}" ${DL_APP_ID} ${DL_ICON_SIZES}
    DEPENDS icon_png dl_asset_files "${DL_ICON_FILE}"
    COMMENT "Making the program's icons"
    VERBATIM)
add_custom_target(dl_icon_pngs ALL DEPENDS ${icon_pngs})

# Debian keeps manual pages and change logs compressed, without a time stamp.
function(dl_gzip source output)
    add_custom_command(
        OUTPUT "${output}"
        COMMAND gzip -9 -n -c "${source}" > "${output}"
        DEPENDS "${source}"
        COMMENT "Compressing ${source}"
        VERBATIM)
endfunction()
dl_gzip("${CMAKE_SOURCE_DIR}/packaging/driftlantern.6" "${DL_PACKAGING_DIR}/driftlantern.6.gz")
dl_gzip("${CMAKE_SOURCE_DIR}/packaging/changelog" "${DL_PACKAGING_DIR}/changelog.gz")
add_custom_target(dl_compressed_docs ALL
                  DEPENDS "${DL_PACKAGING_DIR}/driftlantern.6.gz" "${DL_PACKAGING_DIR}/changelog.gz")

configure_file(packaging/${DL_APP_ID}.metainfo.xml.in
               "${DL_PACKAGING_DIR}/${DL_APP_ID}.metainfo.xml" @ONLY)

install(TARGETS driftlantern RUNTIME DESTINATION "${DL_INSTALL_PROGRAM_DIR}")
# The desktop entry starts the program by its name, found in the games
# directory of a player's PATH whatever the prefix.
install(FILES packaging/${DL_APP_ID}.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${DL_PACKAGING_DIR}/${DL_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY "${icon_theme_dir}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(FILES "${DL_PACKAGING_DIR}/driftlantern.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES debian/copyright "${DL_PACKAGING_DIR}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# Every folder the install made 0755 (cmake/InstallModes.cmake).
dl_install_set_folder_modes()

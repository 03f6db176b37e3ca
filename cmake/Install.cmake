# Installing the game for the desktop: the program, its icon in every size
# the icon theme asks for, a desktop entry, an AppStream description carrying
# the version record, the manual page, and a Debian package of them all. The
# menu music is installed beside its own build rule (tools/music).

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
install(FILES "${DL_ICON_FILE}" DESTINATION "${DL_INSTALL_DATA_DIR}" RENAME driftlantern.ico)
install(FILES "${DL_PACKAGING_DIR}/driftlantern.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES packaging/copyright "${DL_PACKAGING_DIR}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The Debian package; tools/build-deb.sh makes it in a tree of its own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME driftlantern)
set(CPACK_PACKAGE_VERSION "${DRIFTLANTERN_VERSION}")
set(CPACK_PACKAGE_VENDOR Skerrymoor)
set(CPACK_PACKAGE_CONTACT "Skerrymoor <driftlantern@skerrymoor.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "point-and-click adventure demo")
set(CPACK_PACKAGE_DESCRIPTION
    "Skerrymoor: Driftlantern is a small point-and-click adventure running on the
Skerry3D Game Engine: one night in front of the Governor's mansion, a locked
door, a doormat and an inventory. This is the beta release 0.01.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://skerrymoor.net/driftlantern/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# The libraries the program links come from dpkg-shlibdeps with their
# versions; the rest it needs at run time are opened or read, not linked: the
# synthesiser (at the version its shlibs file asks for), the soundfont and the
# font that stands in for Arial.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libfluidsynth3 (>= 2.3.1), timgm6mb-soundfont | fluid-soundfont-gm, fonts-liberation2")
include(CPack)

# Installing the game for the desktop: the program, its icon, a desktop entry,
# an AppStream description carrying the version record, and a Debian package
# of them all. The menu music is installed beside its own build rule
# (tools/music).

set(DL_APP_ID net.skerrymoor.Driftlantern)
set(DL_ICON_FILE "${DL_ASSET_DIR}/mainmenu_icon.ico")

# The desktop shows the menu window's own icon; it wants a PNG of it.
set(DL_ICON_PNG "${DL_GENERATED_DIR}/driftlantern.png")
add_custom_command(
    OUTPUT "${DL_ICON_PNG}"
    COMMAND icon_png "${DL_ICON_FILE}" "${DL_ICON_PNG}"
    DEPENDS icon_png dl_asset_files "${DL_ICON_FILE}"
    COMMENT "Converting the program's icon to PNG"
    VERBATIM)
add_custom_target(dl_icon_png ALL DEPENDS "${DL_ICON_PNG}")
# Building the program builds all that its installation takes, so that a
# package can be made after building just the program.
add_dependencies(driftlantern dl_icon_png menu_music)

configure_file(packaging/${DL_APP_ID}.metainfo.xml.in
               "${CMAKE_BINARY_DIR}/packaging/${DL_APP_ID}.metainfo.xml" @ONLY)

install(TARGETS driftlantern RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES packaging/${DL_APP_ID}.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_BINARY_DIR}/packaging/${DL_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${DL_ICON_PNG}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps")
install(FILES "${DL_ICON_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/driftlantern"
        RENAME driftlantern.ico)

# The Debian package. The program finds its music through the data directory
# compiled into it, so the package must come from a tree configured with
# -DCMAKE_INSTALL_PREFIX=/usr.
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
set(CPACK_STRIP_FILES ON)
# The libraries the program links (the synthesiser among them) come from
# dpkg-shlibdeps with their versions; the rest it needs at run time are read,
# not linked: the soundfont and the font that stands in for Arial.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont | fluid-soundfont-gm, fonts-liberation2")
include(CPack)

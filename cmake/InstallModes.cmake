# SPDX-License-Identifier: MIT
# What an install makes is readable by every player and writable by its owner
# alone, whatever the umask of whoever builds or installs it: a world-writable
# data folder would let any local user change the music for everyone, and a
# folder of 0700 would hide the game from its players. CMake sets each file's
# mode but makes the folders under the umask, the prefix and the folders above
# it that it makes on the way too. So the install first notes the nearest
# folder on the way to its top (the staging folder, or else the prefix) that
# is there already; once the last file is in place it sets every folder it
# made: those on the way to each installed file, and the top and those above
# it up to the one noted, never that one or any above it.

# The top of the install, as an absolute path without a trailing slash.
set(dl_install_top [[
    if(DEFINED ENV{DESTDIR} AND NOT "$ENV{DESTDIR}" STREQUAL "")
        set(dl_top "$ENV{DESTDIR}")
    else()
        set(dl_top "${CMAKE_INSTALL_PREFIX}")
    endif()
    cmake_path(ABSOLUTE_PATH dl_top NORMALIZE)
    string(REGEX REPLACE "(.)/+$" "\\1" dl_top "${dl_top}")
]])

# The first rule of the install, before any subdirectory's.
function(dl_install_note_folders_there)
    install(CODE "${dl_install_top}
    set(dl_folder_there \"\${dl_top}\")
    while(NOT IS_DIRECTORY \"\${dl_folder_there}\")
        cmake_path(GET dl_folder_there PARENT_PATH dl_folder_there)
    endwhile()")
endfunction()

# The last rule of the install.
function(dl_install_set_folder_modes)
    install(CODE "${dl_install_top}
    set(dl_folders)
    foreach(dl_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES) # named without DESTDIR
        set(dl_folder \"\$ENV{DESTDIR}\${dl_file}\")
        cmake_path(GET dl_folder PARENT_PATH dl_folder)
        while(dl_folder MATCHES \"^\${dl_top}/.\")
            list(APPEND dl_folders \"\${dl_folder}\")
            cmake_path(GET dl_folder PARENT_PATH dl_folder)
        endwhile()
    endforeach()
    set(dl_folder \"\${dl_top}\")
    while(NOT dl_folder STREQUAL dl_folder_there AND dl_folder MATCHES \"^\${dl_folder_there}/\")
        list(APPEND dl_folders \"\${dl_folder}\")
        cmake_path(GET dl_folder PARENT_PATH dl_folder)
    endwhile()
    list(REMOVE_DUPLICATES dl_folders)
    if(dl_folders)
        execute_process(COMMAND chmod u+rwx,go+rx,go-w \${dl_folders} COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endfunction()

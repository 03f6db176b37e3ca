# SPDX-License-Identifier: MIT
# The layers are kept by the build, not by convention: no target sees the top
# of the tree. Each target that offers headers has an include folder of its
# own in the build tree, holding links to those headers under the names the
# code includes them by ("ui/window.h"), and only a target that links it gets
# that folder. A file that includes a header of a layer above its own, or of
# one its target does not link, then fails to build: the header is not there.

# dl_public_headers(<target> <header>...): the headers, relative to the
# current source folder, that <target> offers to itself and to whatever links
# it.
function(dl_public_headers target)
    dl_offer_headers(${target} "${CMAKE_CURRENT_SOURCE_DIR}" ${ARGN})
endfunction()

# dl_header_view(<target> <folder> <header>...): an interface target offering
# only these headers of a layer's folder (relative to the top of the tree),
# for the layers above that may know those types without the rest of it.
function(dl_header_view target folder)
    add_library(${target} INTERFACE)
    dl_offer_headers(${target} "${CMAKE_SOURCE_DIR}/${folder}" ${ARGN})
endfunction()

function(dl_offer_headers target source_folder)
    set(scope "${CMAKE_BINARY_DIR}/include/${target}")
    # Made anew at each configure, so a header dropped from the list is gone.
    file(REMOVE_RECURSE "${scope}")
    foreach(header IN LISTS ARGN)
        set(source "${source_folder}/${header}")
        if(NOT EXISTS "${source}")
            message(FATAL_ERROR "${target}: no header ${source}")
        endif()
        file(RELATIVE_PATH name "${CMAKE_SOURCE_DIR}" "${source}")
        cmake_path(GET name PARENT_PATH folder)
        file(MAKE_DIRECTORY "${scope}/${folder}")
        file(CREATE_LINK "${source}" "${scope}/${name}" SYMBOLIC)
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${scope}")
    else()
        target_include_directories(${target} PUBLIC "${scope}")
    endif()
endfunction()

# dl_folder_headers(<target> [RECURSE] [EXCEPT <header>...]): every header of
# the current source folder (with RECURSE, of its subfolders too, for the
# test and benchmark folders whose files share their helpers freely) but those
# that another target of the folder offers.
function(dl_folder_headers target)
    cmake_parse_arguments(PARSE_ARGV 1 folder "RECURSE" "" "EXCEPT")
    set(glob GLOB)
    if(folder_RECURSE)
        set(glob GLOB_RECURSE)
    endif()
    file(${glob} headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
         "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    if(folder_EXCEPT)
        list(REMOVE_ITEM headers ${folder_EXCEPT})
    endif()
    dl_public_headers(${target} ${headers})
endfunction()

# SPDX-License-Identifier: MIT
# Builds each include probe (TARGET|HEADER|builds or fails, comma-separated
# in PROBES; or TARGET|MESSAGE|refused, a file that must stop the build with
# that message) in
# BUILD_DIR: one that should fail must fail for want of its header, not for
# anything else. Then checks that every file under SOURCE_DIR names the
# headers it includes from the tree's top, in quotes: a name relative to the
# file's own folder ("sdl/x.h", "../ui/x.h") is found beside it before any
# include folder is looked at, and one that climbs out of an include folder
# (<../dl_ui/ui/x.h>, "ui/../../x.h") reaches another target's headers; both
# would pass by the layers unseen. Our own headers go in quotes, so that
# angle brackets name only the system's and the libraries'.
set(failures)
string(REPLACE "," ";" probes "${PROBES}")
foreach(probe IN LISTS probes)
    string(REPLACE "|" ";" fields "${probe}")
    list(GET fields 0 target)
    list(GET fields 1 header)
    list(GET fields 2 expected)
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target ${target}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REPLACE "." "\\." header_pattern "${header}")
    if(expected STREQUAL "refused")
        if(result EQUAL 0)
            list(APPEND failures "${target}: built, and should not have")
        elseif(NOT output MATCHES "${header}")
            list(APPEND failures "${target}: failed for another reason:\n${output}")
        else()
            message(STATUS "${target}: refused, as it should")
        endif()
    elseif(expected STREQUAL "builds" AND NOT result EQUAL 0)
        list(APPEND failures "${target}: ${header} should build, and did not:\n${output}")
    elseif(expected STREQUAL "fails" AND result EQUAL 0)
        list(APPEND failures "${target}: ${header} should be out of reach, and built")
    elseif(expected STREQUAL "fails" AND
           NOT output MATCHES "${header_pattern}[':]* +(No such file|file not found)")
        list(APPEND failures "${target}: ${header} failed for another reason:\n${output}")
    else()
        message(STATUS "${target}: ${header} ${expected}, as it should")
    endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/platform/*" "${SOURCE_DIR}/formats/*" "${SOURCE_DIR}/ui/*"
     "${SOURCE_DIR}/game/*" "${SOURCE_DIR}/app/*" "${SOURCE_DIR}/tests/*"
     "${SOURCE_DIR}/tools/*" "${SOURCE_DIR}/bench/*" "${SOURCE_DIR}/fuzz/*")
list(FILTER sources INCLUDE REGEX "\\.(h|c|cpp)$")
foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        if(line MATCHES "\\.\\.")
            list(APPEND failures "${source}: ${line}: climbs out of an include folder")
        elseif(line MATCHES "<(platform|formats|ui|game|app|tests|tools|bench|fuzz)/")
            list(APPEND failures "${source}: ${line}: names one of our headers in angle brackets")
        elseif(line MATCHES "\"" AND
               NOT line MATCHES "\"(platform|formats|ui|game|app|tests|tools|bench)/[^\"]+\"")
            list(APPEND failures "${source}: ${line}: names a header from its own folder")
        endif()
    endforeach()
endforeach()

if(failures)
    list(JOIN failures "\n" report)
    message(FATAL_ERROR "${report}")
endif()

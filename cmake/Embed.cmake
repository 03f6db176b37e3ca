# SPDX-License-Identifier: MIT
# dl_embed(<output.cpp> <namespace> SYMBOL=FILE ...): a generated source that
# carries each FILE's bytes as `extern const std::span<const std::uint8_t> SYMBOL`.
function(dl_embed output namespace)
    set(files)
    foreach(pair IN LISTS ARGN)
        string(REGEX REPLACE "^[^=]*=" "" file "${pair}")
        list(APPEND files "${file}")
    endforeach()
    add_custom_command(
        OUTPUT "${output}"
        COMMAND embed "${output}" "${namespace}" ${ARGN}
        DEPENDS embed ${files}
        COMMENT "Embedding ${namespace} data"
        VERBATIM)
endfunction()

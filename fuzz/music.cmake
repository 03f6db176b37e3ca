# Included from fuzz/CMakeLists.txt when fuzzing: the stored music object's readers.
dl_add_fuzzer(fuzz_compound_file ${CMAKE_CURRENT_LIST_DIR}/fuzz_compound_file.cpp dl_music
              SEEDS mainmenu_object.bin)

# The fuzz targets of fuzz/: one per reader of outside input.
#
# qm_fuzz_target(NAME SOURCES ... LINKS ...)
#   The sources define LLVMFuzzerTestOneInput for one reader. They become
#   - with QM_BUILD_FUZZ (clang only), the libFuzzer program NAMEFuzzer,
#     which scripts/fuzz runs;
#   - with QM_BUILD_TESTS, the program NAMEReplay: the same sources with a
#     plain main that feeds them files, so any compiler's test build runs
#     the target over its seed corpus (fuzz/corpus/NAME) and every saved
#     crash input (fuzz/crashes/NAME) as the CTest test fuzz/NAME.

function(qm_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  if(QM_BUILD_FUZZ)
    add_executable(${name}Fuzzer ${ARG_SOURCES})
    target_link_libraries(${name}Fuzzer PRIVATE ${ARG_LINKS} QmFuzzSupport)
    target_link_options(${name}Fuzzer PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name}Fuzzer PROPERTIES UNITY_BUILD OFF)
  endif()
  if(QM_BUILD_TESTS)
    add_executable(${name}Replay ${ARG_SOURCES})
    target_link_libraries(${name}Replay PRIVATE ${ARG_LINKS} QmFuzzSupport QmFuzzReplayMain)
    set_target_properties(${name}Replay PROPERTIES UNITY_BUILD OFF)
    add_test(NAME fuzz/${name}
      COMMAND ${name}Replay ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name} ${PROJECT_SOURCE_DIR}/fuzz/crashes/${name})
  endif()
endfunction()

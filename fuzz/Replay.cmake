# The fuzz targets as plain programs for the ordinary (gcc) test build: each replays its
# seed corpus and its saved crash cases, so every input a fuzzer ever kept or tripped on
# is part of the test suite. Included from tests/CMakeLists.txt.
set(SKYREND_FUZZ_SOURCE_DIR ${PROJECT_SOURCE_DIR}/fuzz)

function(skyrend_fuzz_replay name source)
  add_executable(${name}_replay ${SKYREND_FUZZ_SOURCE_DIR}/ReplayMain.cpp
    ${SKYREND_FUZZ_SOURCE_DIR}/${source} ${SKYREND_FUZZ_SOURCE_DIR}/FuzzSupport.cpp)
  target_include_directories(${name}_replay PRIVATE ${SKYREND_FUZZ_SOURCE_DIR})
  target_link_libraries(${name}_replay PRIVATE skyrend skyrend_fixture)
  # Runs without -o write the default "exported" folder beside the executable: keep that
  # inside a folder of the replays' own.
  set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-replay)
  foreach(kind corpus regression)
    if(kind STREQUAL "corpus")
      set(folder ${SKYREND_FUZZ_SOURCE_DIR}/corpus/${name})
    else()
      set(folder ${PROJECT_SOURCE_DIR}/tests/regression/${name})
    endif()
    if(IS_DIRECTORY ${folder})
      add_test(NAME FuzzReplay.${name}.${kind} COMMAND ${name}_replay ${folder})
      set_tests_properties(FuzzReplay.${name}.${kind} PROPERTIES TIMEOUT 300)
    endif()
  endforeach()
endfunction()

skyrend_fuzz_replay(archive ArchiveFuzzer.cpp)
skyrend_fuzz_replay(cmdline CommandLineFuzzer.cpp)
skyrend_fuzz_replay(database DatabaseFuzzer.cpp)

# ISA-L as one static target, skyrend_isal, for the pictures' zlib streams (igzip) and the
# chunks' CRC-32, built on both systems from Debian's source package with the project's
# patches (patches/isa-l) applied: the packaged library's igzip levels 1 and 2 write bytes
# that depend on where the caller's stream state lies in memory, so no system's libisal
# will do. Only the deflate and CRC parts are compiled, C and nasm sources as the library's
# own makefiles list them, with the assembler feature level of its own builds, so both
# systems run the same code, processor paths included, and write the same bytes.
#
# The sources are fetched once into the build folder (scripts/fetch-debian-source.sh, which
# apt-get checks against the signed source index) and kept there; SKYREND_ISAL_SOURCE_DIR
# may name another unpacked copy.
if(NOT SKYREND_ISAL_SOURCE_DIR)
  file(GLOB SKYREND_ISAL_SOURCE_DIR LIST_DIRECTORIES true ${CMAKE_BINARY_DIR}/sources/libisal-*)
endif()
if(NOT EXISTS "${SKYREND_ISAL_SOURCE_DIR}/include/igzip_lib.h")
  message(STATUS "Fetching Debian's source package of ISA-L into ${CMAKE_BINARY_DIR}/sources")
  execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch-debian-source.sh libisal ${CMAKE_BINARY_DIR}/sources
    OUTPUT_VARIABLE SKYREND_ISAL_SOURCE_DIR OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0 OR NOT EXISTS "${SKYREND_ISAL_SOURCE_DIR}/include/igzip_lib.h")
    message(FATAL_ERROR "ISA-L's sources could not be fetched: run "
      "scripts/fetch-debian-source.sh libisal ${CMAKE_BINARY_DIR}/sources (it needs dpkg-dev)")
  endif()
endif()
set(isal ${SKYREND_ISAL_SOURCE_DIR})

# Each patch once: one that no longer applies forward but reverses cleanly is in already (a
# folder kept from an earlier configure); one that does neither means the sources are not
# the version it was made for, which must stop the build rather than ship the fault.
find_program(SKYREND_PATCH patch REQUIRED)
file(GLOB isal_patches ${PROJECT_SOURCE_DIR}/patches/isa-l/*.patch)
list(SORT isal_patches)
foreach(patch_file IN LISTS isal_patches)
  execute_process(COMMAND ${SKYREND_PATCH} -p1 --forward --dry-run --batch --silent -i ${patch_file}
    WORKING_DIRECTORY ${isal} RESULT_VARIABLE applies OUTPUT_QUIET ERROR_QUIET)
  if(applies EQUAL 0)
    execute_process(COMMAND ${SKYREND_PATCH} -p1 --forward --batch --silent -i ${patch_file}
      WORKING_DIRECTORY ${isal} RESULT_VARIABLE patched)
  else()
    execute_process(COMMAND ${SKYREND_PATCH} -p1 --reverse --force --dry-run --batch --silent -i ${patch_file}
      WORKING_DIRECTORY ${isal} RESULT_VARIABLE patched OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(NOT patched EQUAL 0)
    message(FATAL_ERROR "${patch_file} does not apply to ${isal}")
  endif()
  # A changed patch configures again (and so rebuilds what it touches).
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_file})
endforeach()

enable_language(ASM_NASM)

# Deflate (no inflate; the lookup table of rfc1951_lookup.asm serves both), Adler-32, and the CRC-32 family that crc_multibinary.asm dispatches
# (its dispatch table names them all; no CRC-64).
set(isal_c_sources
  igzip/igzip.c igzip/hufftables_c.c igzip/igzip_base.c igzip/igzip_icf_base.c igzip/adler32_base.c
  igzip/flatten_ll.c igzip/encode_df.c igzip/igzip_icf_body.c igzip/huff_codes.c
  crc/crc_base.c)
set(isal_asm_sources
  igzip/igzip_body.asm igzip/igzip_finish.asm igzip/igzip_icf_body_h1_gr_bt.asm igzip/igzip_icf_finish.asm
  igzip/rfc1951_lookup.asm
  igzip/adler32_sse.asm igzip/adler32_avx2_4.asm igzip/igzip_multibinary.asm
  igzip/igzip_update_histogram_01.asm igzip/igzip_update_histogram_04.asm
  igzip/encode_df_04.asm igzip/encode_df_06.asm igzip/proc_heap.asm
  igzip/igzip_deflate_hash.asm igzip/igzip_gen_icf_map_lh1_06.asm igzip/igzip_gen_icf_map_lh1_04.asm
  igzip/igzip_set_long_icf_fg_04.asm igzip/igzip_set_long_icf_fg_06.asm
  crc/crc16_t10dif_01.asm crc/crc16_t10dif_by4.asm crc/crc16_t10dif_02.asm crc/crc16_t10dif_by16_10.asm
  crc/crc16_t10dif_copy_by4.asm crc/crc16_t10dif_copy_by4_02.asm crc/crc32_ieee_01.asm crc/crc32_ieee_02.asm
  crc/crc32_ieee_by4.asm crc/crc32_ieee_by16_10.asm crc/crc32_iscsi_01.asm crc/crc32_iscsi_00.asm
  crc/crc32_iscsi_by16_10.asm crc/crc_multibinary.asm
  crc/crc32_gzip_refl_by8.asm crc/crc32_gzip_refl_by8_02.asm crc/crc32_gzip_refl_by16_10.asm)
list(TRANSFORM isal_c_sources PREPEND ${isal}/)
list(TRANSFORM isal_asm_sources PREPEND ${isal}/)
add_library(skyrend_isal STATIC ${isal_c_sources} ${isal_asm_sources})

# The project's warning and sanitizer options are for C and C++: nasm takes none of them.
get_target_property(inherited skyrend_isal COMPILE_OPTIONS)
if(inherited)
  list(TRANSFORM inherited REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:C>:\\1>")
  set_property(TARGET skyrend_isal PROPERTY COMPILE_OPTIONS ${inherited})
endif()

# The headers as a system installs them (<isa-l/igzip_lib.h>).
file(GLOB isal_headers ${isal}/include/*.h)
file(COPY ${isal_headers} DESTINATION ${CMAKE_BINARY_DIR}/isal-include/isa-l)
target_include_directories(skyrend_isal SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/isal-include)
target_include_directories(skyrend_isal PRIVATE ${isal}/include ${isal}/igzip ${isal}/crc)
set_target_properties(skyrend_isal PROPERTIES C_STANDARD 99 C_VISIBILITY_PRESET hidden POSITION_INDEPENDENT_CODE ON)
# The assembler feature level of the library's own builds with a current nasm (AVX-512
# paths included); nasm wants its include folders with the trailing separator.
target_compile_definitions(skyrend_isal PRIVATE HAVE_AS_KNOWS_AVX512 AS_FEATURE_LEVEL=10)
target_compile_options(skyrend_isal PRIVATE
  "$<$<COMPILE_LANGUAGE:ASM_NASM>:-I${isal}/include/;-I${isal}/igzip/;-I${isal}/crc/>"
  # Its own flags, whatever the build type: the speed of the pictures is its speed.
  "$<$<COMPILE_LANGUAGE:C>:-O2;-w>")

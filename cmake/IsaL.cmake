# ISA-L as one target, skyrend_isal, for the pictures' zlib streams (igzip) and the chunks'
# CRC-32. On Linux it is the system's library, found through pkg-config. For Windows there is
# no MinGW-w64 package: scripts/build-windows.sh unpacks Debian's source package of the same
# version into the build folder (scripts/fetch-debian-source.sh), and its deflate and CRC
# parts are compiled in here, C and nasm sources as the library's own makefiles list
# them, so both systems run the same code, processor paths included, and write the same bytes.
if(WIN32)
  # SKYREND_ISAL_SOURCE_DIR may name the unpacked sources; by default they are the one
  # version the fetch script keeps in the build folder.
  if(NOT SKYREND_ISAL_SOURCE_DIR)
    file(GLOB SKYREND_ISAL_SOURCE_DIR LIST_DIRECTORIES true ${CMAKE_BINARY_DIR}/sources/libisal-*)
  endif()
  set(isal ${SKYREND_ISAL_SOURCE_DIR})
  if(NOT EXISTS "${isal}/include/igzip_lib.h")
    message(FATAL_ERROR "ISA-L sources not found in ${CMAKE_BINARY_DIR}/sources: "
      "run scripts/fetch-debian-source.sh libisal ${CMAKE_BINARY_DIR}/sources (scripts/build-windows.sh does)")
  endif()
  enable_language(ASM_NASM)

  set(isal_c_sources
    igzip/igzip.c igzip/hufftables_c.c igzip/igzip_base.c igzip/igzip_icf_base.c igzip/adler32_base.c
    igzip/flatten_ll.c igzip/encode_df.c igzip/igzip_icf_body.c igzip/huff_codes.c igzip/igzip_inflate.c
    crc/crc_base.c crc/crc64_base.c)
  set(isal_asm_sources
    igzip/igzip_body.asm igzip/igzip_finish.asm igzip/igzip_icf_body_h1_gr_bt.asm igzip/igzip_icf_finish.asm
    igzip/rfc1951_lookup.asm igzip/adler32_sse.asm igzip/adler32_avx2_4.asm igzip/igzip_multibinary.asm
    igzip/igzip_update_histogram_01.asm igzip/igzip_update_histogram_04.asm
    igzip/igzip_decode_block_stateless_01.asm igzip/igzip_decode_block_stateless_04.asm
    igzip/igzip_inflate_multibinary.asm igzip/encode_df_04.asm igzip/encode_df_06.asm igzip/proc_heap.asm
    igzip/igzip_deflate_hash.asm igzip/igzip_gen_icf_map_lh1_06.asm igzip/igzip_gen_icf_map_lh1_04.asm
    igzip/igzip_set_long_icf_fg_04.asm igzip/igzip_set_long_icf_fg_06.asm
    crc/crc16_t10dif_01.asm crc/crc16_t10dif_by4.asm crc/crc16_t10dif_02.asm crc/crc16_t10dif_by16_10.asm
    crc/crc16_t10dif_copy_by4.asm crc/crc16_t10dif_copy_by4_02.asm crc/crc32_ieee_01.asm crc/crc32_ieee_02.asm
    crc/crc32_ieee_by4.asm crc/crc32_ieee_by16_10.asm crc/crc32_iscsi_01.asm crc/crc32_iscsi_00.asm
    crc/crc32_iscsi_by16_10.asm crc/crc_multibinary.asm crc/crc64_multibinary.asm
    crc/crc64_ecma_refl_by8.asm crc/crc64_ecma_refl_by16_10.asm crc/crc64_ecma_norm_by8.asm
    crc/crc64_ecma_norm_by16_10.asm crc/crc64_iso_refl_by8.asm crc/crc64_iso_refl_by16_10.asm
    crc/crc64_iso_norm_by8.asm crc/crc64_iso_norm_by16_10.asm crc/crc64_jones_refl_by8.asm
    crc/crc64_jones_refl_by16_10.asm crc/crc64_jones_norm_by8.asm crc/crc64_jones_norm_by16_10.asm
    crc/crc32_gzip_refl_by8.asm crc/crc32_gzip_refl_by8_02.asm crc/crc32_gzip_refl_by16_10.asm)
  list(TRANSFORM isal_c_sources PREPEND ${isal}/)
  list(TRANSFORM isal_asm_sources PREPEND ${isal}/)
  add_library(skyrend_isal STATIC ${isal_c_sources} ${isal_asm_sources})

  # The headers as the system installs them (<isa-l/igzip_lib.h>), so the code that uses
  # them is the same on both systems.
  file(GLOB isal_headers ${isal}/include/*.h)
  file(COPY ${isal_headers} DESTINATION ${CMAKE_BINARY_DIR}/isal-include/isa-l)
  target_include_directories(skyrend_isal SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/isal-include)
  target_include_directories(skyrend_isal PRIVATE ${isal}/include ${isal}/igzip ${isal}/crc)
  set_target_properties(skyrend_isal PROPERTIES C_STANDARD 99 C_VISIBILITY_PRESET hidden)
  # The assembler feature level of the library's own builds with a current nasm (AVX-512
  # paths included); nasm wants its include folders with the trailing separator.
  target_compile_definitions(skyrend_isal PRIVATE HAVE_AS_KNOWS_AVX512 AS_FEATURE_LEVEL=10)
  target_compile_options(skyrend_isal PRIVATE
    "$<$<COMPILE_LANGUAGE:ASM_NASM>:-I${isal}/include/;-I${isal}/igzip/;-I${isal}/crc/>"
    # Its own flags, whatever the build type: the speed of the pictures is its speed.
    "$<$<COMPILE_LANGUAGE:C>:-O2;-w>")
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ISAL REQUIRED IMPORTED_TARGET libisal)
  add_library(skyrend_isal INTERFACE)
  target_link_libraries(skyrend_isal INTERFACE PkgConfig::ISAL)
endif()

# ISA-L as one static target, skyrend_isal, for the pictures' zlib streams (igzip) and the
# chunks' CRC-32, built on both systems from Debian's source package with the project's
# patches (patches/isa-l) applied: the packaged library's igzip levels 1 and 2 write bytes
# that depend on where the caller's stream state lies in memory, so no system's libisal
# will do. Only the deflate and CRC parts are compiled, C and nasm sources as the library's
# own makefiles list them, with the assembler feature level of its own builds, so both
# systems run the same code, processor paths included, and write the same bytes.
#
# The sources, patched, come from the checkout's debian-sources/ (cmake/DebianSources.cmake).
skyrend_debian_source(libisal isal)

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

# libdeflate as one target, skyrend_deflate, for the pictures' zlib streams and checksums.
# On Linux it is the system's library, found through pkg-config. For Windows there is no
# MinGW-w64 package: scripts/build-windows.sh unpacks Debian's source package of the same
# version into the build folder (scripts/fetch-debian-source.sh), and it is compiled in
# here the way its own Makefile builds the static library, so both systems run the same
# code and write the same bytes.
if(WIN32)
  # SKYREND_LIBDEFLATE_SOURCE_DIR may name the unpacked sources; by default they are the
  # one version the fetch script keeps in the build folder.
  if(NOT SKYREND_LIBDEFLATE_SOURCE_DIR)
    file(GLOB SKYREND_LIBDEFLATE_SOURCE_DIR LIST_DIRECTORIES true ${CMAKE_BINARY_DIR}/sources/libdeflate-*)
  endif()
  if(NOT EXISTS "${SKYREND_LIBDEFLATE_SOURCE_DIR}/libdeflate.h")
    message(FATAL_ERROR "libdeflate sources not found in ${CMAKE_BINARY_DIR}/sources: "
      "run scripts/fetch-debian-source.sh libdeflate ${CMAKE_BINARY_DIR}/sources (scripts/build-windows.sh does)")
  endif()
  file(GLOB libdeflate_sources ${SKYREND_LIBDEFLATE_SOURCE_DIR}/lib/*.c ${SKYREND_LIBDEFLATE_SOURCE_DIR}/lib/*/cpu_features.c)
  add_library(skyrend_deflate STATIC ${libdeflate_sources})
  target_include_directories(skyrend_deflate SYSTEM PUBLIC ${SKYREND_LIBDEFLATE_SOURCE_DIR})
  set_target_properties(skyrend_deflate PROPERTIES C_STANDARD 99 C_VISIBILITY_PRESET hidden)
  # Its own flags, whatever the build type: the speed of the pictures is its speed.
  target_compile_options(skyrend_deflate PRIVATE -O2 -fomit-frame-pointer -w)
  target_compile_definitions(skyrend_deflate PRIVATE _ANSI_SOURCE)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
  add_library(skyrend_deflate INTERFACE)
  target_link_libraries(skyrend_deflate INTERFACE PkgConfig::LIBDEFLATE)
endif()

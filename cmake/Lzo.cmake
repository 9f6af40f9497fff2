# LZO as one target, skyrend_lzo, for everything that compresses or decompresses chunks.
# On Linux it is the system's liblzo2. For Windows the same library is compiled in from
# the miniLZO sources that liblzo2-dev installs, so no DLL has to travel with the tool;
# the full library's headers still serve, miniLZO implementing the calls used here.
if(WIN32)
  find_path(SKYREND_MINILZO_DIR minilzo.c
    PATHS /usr/share/lzo/minilzo /usr/share/doc/liblzo2-dev/minilzo NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_path(SKYREND_LZO_INCLUDE_DIR lzo1x.h PATHS /usr/include/lzo NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT SKYREND_MINILZO_DIR OR NOT SKYREND_LZO_INCLUDE_DIR)
    message(FATAL_ERROR "miniLZO sources or LZO headers not found: install liblzo2-dev")
  endif()
  # The headers name each other as <lzo/...>, and /usr/include itself must stay off a
  # cross-compiler's path: copy them into a folder of their own.
  set(lzo_headers ${CMAKE_BINARY_DIR}/lzo-include)
  foreach(header lzo1x.h lzoconf.h lzodefs.h)
    configure_file(${SKYREND_LZO_INCLUDE_DIR}/${header} ${lzo_headers}/lzo/${header} COPYONLY)
  endforeach()
  add_library(skyrend_lzo STATIC ${SKYREND_MINILZO_DIR}/minilzo.c)
  target_include_directories(skyrend_lzo SYSTEM PUBLIC ${lzo_headers} ${lzo_headers}/lzo PRIVATE ${SKYREND_MINILZO_DIR})
  target_compile_options(skyrend_lzo PRIVATE -w)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LZO2 REQUIRED IMPORTED_TARGET lzo2)
  add_library(skyrend_lzo INTERFACE)
  target_link_libraries(skyrend_lzo INTERFACE PkgConfig::LZO2)
endif()

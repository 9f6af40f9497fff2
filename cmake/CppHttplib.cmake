# cpp-httplib, the view server's HTTP library: header-only, used from Debian's source
# package (the binary package is a compiled library built with SSL and compression,
# which the loopback server needs neither of, and which has no MinGW-w64 build). The one
# header is fetched once into the build folder (scripts/fetch-debian-source.sh, checked by
# apt-get against the signed source index); SKYREND_HTTPLIB_DIR may name another unpacked
# copy. Built without SSL, zlib or brotli on both systems; Windows links Winsock alone.
if(NOT SKYREND_HTTPLIB_DIR)
  file(GLOB SKYREND_HTTPLIB_DIR LIST_DIRECTORIES true ${CMAKE_BINARY_DIR}/sources/cpp-httplib-*)
endif()
if(NOT EXISTS "${SKYREND_HTTPLIB_DIR}/httplib.h")
  message(STATUS "Fetching Debian's source package of cpp-httplib into ${CMAKE_BINARY_DIR}/sources")
  execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch-debian-source.sh cpp-httplib ${CMAKE_BINARY_DIR}/sources
    OUTPUT_VARIABLE SKYREND_HTTPLIB_DIR OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0 OR NOT EXISTS "${SKYREND_HTTPLIB_DIR}/httplib.h")
    message(FATAL_ERROR "cpp-httplib's sources could not be fetched: run "
      "scripts/fetch-debian-source.sh cpp-httplib ${CMAKE_BINARY_DIR}/sources (it needs dpkg-dev)")
  endif()
endif()
set(SKYREND_HTTPLIB_DIR ${SKYREND_HTTPLIB_DIR} CACHE PATH "Unpacked cpp-httplib sources (holding httplib.h)")

add_library(skyrend_httplib INTERFACE)
# SYSTEM: the library's own warnings are not this project's to fix.
target_include_directories(skyrend_httplib SYSTEM INTERFACE ${SKYREND_HTTPLIB_DIR})
target_link_libraries(skyrend_httplib INTERFACE Threads::Threads)
if(WIN32)
  target_link_libraries(skyrend_httplib INTERFACE ws2_32)
endif()

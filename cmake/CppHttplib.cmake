# cpp-httplib, the view server's HTTP library: header-only, used from Debian's source
# package as debian-sources.lock pins it (the binary package is a compiled library built
# with SSL and compression, which the loopback server needs neither of, and which has no
# MinGW-w64 build). Built without SSL, zlib or brotli on both systems; Windows links
# Winsock alone.
skyrend_debian_source(cpp-httplib SKYREND_HTTPLIB_DIR)
if(NOT EXISTS "${SKYREND_HTTPLIB_DIR}/httplib.h")
  message(FATAL_ERROR "${SKYREND_HTTPLIB_DIR} holds no httplib.h")
endif()

add_library(skyrend_httplib INTERFACE)
# SYSTEM: the library's own warnings are not this project's to fix.
target_include_directories(skyrend_httplib SYSTEM INTERFACE ${SKYREND_HTTPLIB_DIR})
target_link_libraries(skyrend_httplib INTERFACE Threads::Threads)
if(WIN32)
  target_link_libraries(skyrend_httplib INTERFACE ws2_32)
endif()

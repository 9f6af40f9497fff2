# A cross-build cannot use the host's GoogleTest libraries: build them for the target
# from the sources Debian's googletest package installs; they define the names
# find_package would give.
find_path(SKYREND_GOOGLETEST_DIR googletest/CMakeLists.txt
  PATHS /usr/src/googletest NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT SKYREND_GOOGLETEST_DIR)
  message(FATAL_ERROR "GoogleTest sources not found: install googletest")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${SKYREND_GOOGLETEST_DIR}/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
if(NOT TARGET GTest::gtest_main)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()

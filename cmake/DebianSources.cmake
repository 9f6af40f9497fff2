# The Debian source packages the build compiles, as debian-sources.lock pins them.
# scripts/fetch-sources.sh fetches them (scripts/install-deps.sh runs it) into the checkout's
# debian-sources/ folder, once; configuring only checks what is there, so it needs no network.
#
#   skyrend_debian_source(<package> <variable>)
# sets <variable> to the package's unpacked source folder (its patches applied), after
# checking that the folder holds the version, .dsc and patches the lock and patches/ name.
# Stops with what to run when the source is missing or another version.

set(SKYREND_DEBIAN_SOURCES "${PROJECT_SOURCE_DIR}/debian-sources" CACHE PATH
  "Folder that scripts/fetch-sources.sh fills with the Debian source packages of debian-sources.lock")
set(SKYREND_DEBIAN_SOURCES_LOCK "${PROJECT_SOURCE_DIR}/debian-sources.lock")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SKYREND_DEBIAN_SOURCES_LOCK})

# The lock's line of a package as a list: version, the .dsc's SHA-256, the patches' folder.
function(skyrend_debian_source_pin package variable)
  file(STRINGS ${SKYREND_DEBIAN_SOURCES_LOCK} lines REGEX "^${package}[ \t]")
  list(LENGTH lines found)
  if(NOT found EQUAL 1)
    message(FATAL_ERROR "debian-sources.lock has ${found} lines for ${package}, not one")
  endif()
  string(REGEX REPLACE "[ \t]+" ";" fields "${lines}")
  list(SUBLIST fields 1 3 pin)
  set(${variable} "${pin}" PARENT_SCOPE)
endfunction()

function(skyrend_debian_source package variable)
  skyrend_debian_source_pin(${package} pin)
  list(GET pin 0 version)
  list(GET pin 1 dsc_sha256)
  # A file name carries no epoch (1:2.0-1 is foo_2.0-1.dsc).
  string(REGEX REPLACE "^[0-9]+:" "" file_version "${version}")
  set(fetch "run scripts/fetch-sources.sh (scripts/install-deps.sh runs it)")
  set(folder "${SKYREND_DEBIAN_SOURCES}/${package}")
  set(stamp_file "${folder}/stamp")
  if(NOT EXISTS "${stamp_file}" OR NOT IS_DIRECTORY "${folder}/source")
    message(FATAL_ERROR "Debian's source package ${package} ${version} is not in "
      "${SKYREND_DEBIAN_SOURCES}: ${fetch}, then configure again.")
  endif()

  # The same text scripts/fetch-sources.sh writes once the package is checked and patched.
  set(expected "package ${package}\nversion ${version}\ndsc ${dsc_sha256}\n")
  set(patched "")
  list(LENGTH pin fields)
  if(fields GREATER 2)
    list(GET pin 2 patches)
    set(patched " with the patches of ${patches}")
    file(GLOB patch_files "${PROJECT_SOURCE_DIR}/${patches}/*.patch")
    list(SORT patch_files)
    foreach(patch_file IN LISTS patch_files)
      file(SHA256 ${patch_file} patch_sha256)
      get_filename_component(patch_name ${patch_file} NAME)
      string(APPEND expected "patch ${patch_name} ${patch_sha256}\n")
      # A changed patch configures again, which then asks for the sources to be patched anew.
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_file})
    endforeach()
  endif()
  file(READ "${stamp_file}" stamp)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${stamp_file})
  if(NOT stamp STREQUAL expected)
    string(REGEX MATCH "version ([^\n]*)" had "${stamp}")
    message(FATAL_ERROR "${folder} holds ${package} ${CMAKE_MATCH_1}, or other patches, but "
      "debian-sources.lock wants version ${version}${patched}: ${fetch} to replace it, then configure again.")
  endif()
  file(SHA256 "${folder}/${package}_${file_version}.dsc" dsc_got)
  if(NOT dsc_got STREQUAL dsc_sha256)
    message(FATAL_ERROR "${folder}/${package}_${file_version}.dsc is not the one debian-sources.lock "
      "pins: remove ${folder} and ${fetch}.")
  endif()
  set(${variable} "${folder}/source" PARENT_SCOPE)
endfunction()

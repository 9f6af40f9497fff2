// Paths whose last name Windows would alter: it drops trailing dots and blanks, and takes a
// name whose part before the first dot is a device word (AUX, CON, NUL, ...) for that
// device. Such a file can only be reached under the extended-length form of its path,
// which the system passes on unaltered.
#pragma once

#include <string>

namespace Platform {

// `path` in UTF-16 for a wide call: as it is, or in the extended-length form ("\\?\"
// and the full path) when its last name is one Windows would alter or the path is too long
// for an ordinary one.
std::wstring SystemPath(const char* path);

} // namespace Platform

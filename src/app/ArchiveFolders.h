// The folder each archive of a several-archive run exports into, inside the output folder.
#pragma once

#include <string>
#include <vector>

// One folder name per archive path: its file name without the extension, and where an
// earlier archive of the run already has that name, " (2)", " (3)", ... after it. Names
// are compared the way the system compares file names.
std::vector<std::string> ArchiveFolderNames(const std::vector<std::string>& paths);

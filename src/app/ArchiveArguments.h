// The archives a command line names. Windows shells hand wildcards to the program as
// typed, and Explorer hands over a dropped folder as its path, so the tool expands both
// itself, the same way on every system.
#pragma once

#include <string>
#include <vector>

// Each argument in turn: a folder stands for the files directly in it whose extension is
// "ipak" (letter case ignored); an argument whose last path component holds `*` or `?`
// and that is not an existing file stands for the files of its folder whose names the
// pattern matches (as -only matches, letter case ignored; folders never match). Both sorted
// by name, byte by byte, and written as the folder as given, a separator, then the name.
// Anything else, and a folder or pattern that stands for no file, stays as it was given,
// so the run refuses it under its own name.
std::vector<std::string> ExpandArchiveArguments(const std::vector<std::string>& arguments);

// Folder and path queries of the utility library.
#pragma once

#include "foundation/xStr.h"

namespace Pell {

struct Dir {
    // The running executable's folder, without a trailing separator.
    static xStr ExeFolder();
    // True when the file exists (folders do not count).
    static bool FileExsits(const char* path);
    // Creates the folder, parents included, when absent; true when it exists afterwards.
    static bool PellCreateDirectory(const char* path);
    // `name` inside `folder`: one separator between them, none added after a folder that
    // ends with one, is empty, or is a drive alone on Windows ("Z:", its current folder).
    static xStr Join(const xStr& folder, const char* name);
};

} // namespace Pell

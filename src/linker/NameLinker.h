// The name linker: maps the archive's 32-bit name keys to texture names read from the
// ".pilk" database files in the folder vEvoVizo beside the executable.
#pragma once

#include "foundation/xStr.h"

#include <cstdint>

// Loads the database from beside the executable and prints the linker's status line.
void PrepareNameLinker();
// Loads up to six database files from `folder`; true when at least one table loaded.
bool LoadNameLinker(Pell::xStr folder);
// Appends the name for `key` and returns true; appends the key in decimal and returns
// false when no table knows it.
bool AppendLinkedName(Pell::xStr& name, std::uint32_t key);
// Releases every table; later lookups find nothing.
void FreeNameLinker();

// The name linker: maps the archive's 32-bit name keys to texture names read from the
// ".pilk" database files in the folder vEvoVizo beside the executable (file format:
// PilkFormat.h). Loaded once before the export, read-only while it runs, released at
// the end of the process. Single-threaded.
#pragma once

#include "foundation/List.h"
#include "foundation/xStr.h"

#include <cstdint>
#include <string>

struct NameRecord {
    Pell::xStr Name;
    std::uint32_t Key = 0;
};

// The records of one database file, in file order. Lookups need them in ascending key
// order; the loader does not sort them.
using NameTable = Pell::List<NameRecord>;

// At most this many database files are tried, and at most this many tables held.
constexpr int MaxNameTables = 6;

// Loads the database from the folder "vEvoVizo" beside the executable and prints the
// linker's status line ("Preparing IWI Linker  " then "OK" or "Error").
void PrepareNameLinker();

// Replaces whatever is loaded with the tables of the first six ".pilk" files of
// `folder` (in the listing's byte-wise name order). A file that fails to load keeps no
// slot but uses up one of the six tries. True when at least one table loaded; a file
// with no records counts as loaded.
bool LoadNameLinker(Pell::xStr folder);

// Loads one database file into `table` (emptied first). False, with the table empty,
// when the file cannot be opened or read, is not a database, or is damaged in any way
// (its header disagrees with its size, an unknown compression, a broken stream, ...).
// A name that is not valid UTF-8 is read, as a whole, as Windows-1252 and kept in UTF-8.
bool LoadNameTable(NameTable& table, Pell::xStr path);

// Appends the name for `key` to `name` and returns true. Tables are searched in load
// order, each by binary search on the unsigned key; the first table that holds a usable
// name wins. Names become file names, cleaned by CleanFileName (FileNameRules.h): the
// characters a file name cannot hold become '_', a device name Windows reserves gets '_'
// after it. A name that is empty, "." or ".." after that is unusable and the search goes
// on. When no table has a usable name, appends the key in decimal and returns false.
bool AppendLinkedName(Pell::xStr& name, std::uint32_t key);

// The name for `key` as the database holds it (in UTF-8, before cleaning): that of the
// record AppendLinkedName takes. False when it takes none.
bool FindStoredName(std::uint32_t key, std::string& stored);

// Releases every table; later lookups find nothing.
void FreeNameLinker();

/*
 * Holds up to MaxNameTables name tables in one process-wide set, filled by LoadNameLinker and read
 * through FindLinkedRecord. Each table is loaded from a database file through PilkReader, with its
 * names kept in UTF-8. Lookups walk the tables in load order, binary-searching each one, and skip
 * any record whose cleaned file name is unusable.
 */
#include "linker/NameLinker.h"

#include "foundation/ConsoleStyle.h"
#include "foundation/Dir.h"
#include "foundation/FileNameRules.h"
#include "foundation/FileSystem.h"
#include "foundation/Utf8.h"
#include "linker/PilkReader.h"
#include "platform/Platform.h"

#include <iostream>

namespace {

struct NameTables {
    NameTable tables[MaxNameTables];
    int TableCount = 0;
    int ActiveCount = 0;
};

NameTables& Linker()
{
    // Built on first use and kept for the whole process; every function here shares this one set.
    static NameTables linker;
    return linker;
}

// The name as a file name holds it; empty when no file can carry it.
std::string CleanStoredName(const Pell::xStr& stored)
{
    std::string clean = CleanFileName(std::string(stored.c_str(), stored.Length()));
    // "." and ".." name folders, not files, so they count as unusable just like an empty name.
    if (clean == "." || clean == "..")
        clean.clear();
    return clean;
}

const NameRecord* FindInTable(const NameTable& table, std::uint32_t key)
{
    int lo = 0;
    int hi = table.count - 1;
    while (lo <= hi) {
        // Assumes the table is in ascending key order; mid is computed this way so that lo + hi
        // cannot overflow.
        const int mid = lo + (hi - lo) / 2;
        const std::uint32_t midKey = table[mid].Key;
        if (key == midKey)
            return &table[mid];
        if (key < midKey)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return nullptr;
}

// The first record for `key`, in load order, whose name a file can carry; `fileName`
// receives that name as a file holds it.
const NameRecord* FindLinkedRecord(std::uint32_t key, std::string& fileName)
{
    const NameTables& linker = Linker();
    // With no active table, every lookup misses.
    if (linker.ActiveCount != 0)
        for (int t = 0; t < linker.TableCount; ++t) {
            const NameRecord* record = FindInTable(linker.tables[t], key);
            if (record == nullptr)
                continue;
            fileName = CleanStoredName(record->Name);
            if (!fileName.empty())
                return record;
        }
    return nullptr;
}

// Names are UTF-8 from here on. A list saved in the Western Windows code page would
// otherwise name files differently on each system, and merge names that differ only in
// the bytes one of them cannot show.
void StoreName(Pell::xStr& stored, const char* bytes, unsigned length)
{
    const std::string raw(bytes, length);
    // A name that is not valid UTF-8 is converted as a whole, never in parts.
    const std::string text = IsValidUtf8(raw) ? raw : Windows1252ToUtf8(raw);
    stored.Truncate(0);
    stored.Append(text.c_str(), static_cast<unsigned>(text.size()));
}

} // namespace

void PrepareNameLinker()
{
    Pell::xStr folder = Pell::Dir::ExeFolder();
    folder += Platform::PathSeparator;
    folder += "vEvoVizo";
    std::cout << DarkGrey << "\nPreparing IWI Linker  ";
    if (LoadNameLinker(folder))
        std::cout << Green << "OK";
    else
        std::cout << Red << "Error";
    std::cout << GreyEndl;
}

bool LoadNameLinker(Pell::xStr folder)
{
    NameTables& linker = Linker();
    // Releases the old tables first; TableCount is then rebuilt from zero.
    FreeNameLinker();
    linker.TableCount = 0;
    const Pell::FileListing listing = xLib::fileSystem.ListFiles(folder.c_str(), ".pilk");
    Pell::xStr base = listing.Folder;
    const int tries = listing.Count() < MaxNameTables ? listing.Count() : MaxNameTables;
    for (int i = 0; i < tries; ++i) {
        Pell::xStr path = base;
        path += Platform::PathSeparator;
        path += listing.Names[i].c_str();
        // A failed file leaves TableCount where it is, so the next file reuses its slot: with
        // three files where the second fails, slots 0 and 1 are filled.
        if (LoadNameTable(linker.tables[linker.TableCount], path))
            ++linker.TableCount;
    }
    linker.ActiveCount = linker.TableCount;
    return linker.TableCount > 0;
}

bool LoadNameTable(NameTable& table, Pell::xStr path)
{
    table.release();
    Pilk::PilkReader reader;
    if (reader.Open(path.c_str()) != Pilk::Error::None)
        return false;
    // RecordCount comes from the file's header; if the table cannot be made that large, the load
    // fails.
    if (!table.makeRoom(reader.Header().RecordCount))
        return false;
    char name[Pilk::MaxNameLength + 1];
    for (int r = 0; r < table.count; ++r) {
        unsigned length = 0;
        // A record that cannot be read empties the whole table, so a damaged file leaves no
        // partial names behind.
        if (!reader.Next(table[r].Key, name, length)) {
            table.release();
            return false;
        }
        StoreName(table[r].Name, name, length);
    }
    return true;
}

bool AppendLinkedName(Pell::xStr& name, std::uint32_t key)
{
    std::string fileName;
    if (FindLinkedRecord(key, fileName) != nullptr) {
        name.Append(fileName.c_str(), static_cast<unsigned>(fileName.size()));
        return true;
    }
    // On a miss, the key itself is appended in decimal instead.
    name.AppendUnsigned(key);
    return false;
}

bool FindStoredName(std::uint32_t key, std::string& stored)
{
    std::string fileName;
    const NameRecord* record = FindLinkedRecord(key, fileName);
    if (record == nullptr)
        return false;
    // Gives the record's stored name, not the cleaned one left in fileName.
    stored.assign(record->Name.c_str(), record->Name.Length());
    return true;
}

void FreeNameLinker()
{
    for (NameTable& table : Linker().tables)
        table.release();
}

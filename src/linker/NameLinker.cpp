#include "linker/NameLinker.h"

#include "foundation/ConsoleStyle.h"
#include "foundation/Dir.h"
#include "foundation/FileSystem.h"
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
    static NameTables linker;
    return linker;
}

bool IsForbiddenInFileName(unsigned char c)
{
    switch (c) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return true;
    default:
        return c < 0x20 || c == 0x7F;
    }
}

bool IsUsableName(const Pell::xStr& sanitised)
{
    return !sanitised.IsEmpty() && Pell::xStr::Cmp(sanitised, ".") != 0 && Pell::xStr::Cmp(sanitised, "..") != 0;
}

bool AppendSanitised(Pell::xStr& name, const Pell::xStr& stored)
{
    Pell::xStr clean;
    clean.ReAllocate(stored.Length(), false);
    for (unsigned i = 0; i < stored.Length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(stored.c_str()[i]);
        clean += IsForbiddenInFileName(c) ? '_' : static_cast<char>(c);
    }
    if (!IsUsableName(clean))
        return false;
    name += clean;
    return true;
}

const NameRecord* FindInTable(const NameTable& table, std::uint32_t key)
{
    int lo = 0;
    int hi = table.count - 1;
    while (lo <= hi) {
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
    FreeNameLinker();
    linker.TableCount = 0;
    const Pell::FileListing listing = xLib::fileSystem.ListFiles(folder.c_str(), ".pilk");
    Pell::xStr base = listing.Folder;
    const int tries = listing.Count() < MaxNameTables ? listing.Count() : MaxNameTables;
    for (int i = 0; i < tries; ++i) {
        Pell::xStr path = base;
        path += Platform::PathSeparator;
        path += listing.Names[i].c_str();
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
    if (!table.makeRoom(reader.Header().RecordCount))
        return false;
    char name[Pilk::MaxNameLength + 1];
    for (int r = 0; r < table.count; ++r) {
        unsigned length = 0;
        if (!reader.Next(table[r].Key, name, length)) {
            table.release();
            return false;
        }
        table[r].Name.Truncate(0);
        table[r].Name.Append(name, length);
    }
    return true;
}

bool AppendLinkedName(Pell::xStr& name, std::uint32_t key)
{
    const NameTables& linker = Linker();
    if (linker.ActiveCount != 0)
        for (int t = 0; t < linker.TableCount; ++t) {
            const NameRecord* record = FindInTable(linker.tables[t], key);
            if (record != nullptr && AppendSanitised(name, record->Name))
                return true;
        }
    name.AppendUnsigned(key);
    return false;
}

void FreeNameLinker()
{
    for (NameTable& table : Linker().tables)
        table.release();
}

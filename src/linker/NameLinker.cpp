// PLACEHOLDER until the name database lands: no database is read.
#include "linker/NameLinker.h"

#include "app/ConsoleStyle.h"

#include <iostream>

void PrepareNameLinker()
{
    std::cout << DarkGrey << "\nPreparing IWI Linker  " << Red << "Error" << GreyEndl;
}

bool LoadNameLinker(Pell::xStr) { return false; }

bool AppendLinkedName(Pell::xStr& name, std::uint32_t key)
{
    name.AppendUnsigned(key);
    return false;
}

void FreeNameLinker() {}

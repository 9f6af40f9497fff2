// PLACEHOLDER until normal maps land.
#include "texture/NormalMap.h"

#include "app/ExportSession.h"

bool WriteNormalMap(ExportSession& session, const IwiHeader&, Pell::xStr)
{
    ++session.UndecodableCount;
    return false;
}

void FreeFlipScratch() {}

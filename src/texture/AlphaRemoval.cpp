/*
 * Decides when DXT5 levels are made opaque, and makes one level opaque in place.
 */
#include "texture/AlphaRemoval.h"

#include "texture/Dxt5RemoveAlpha.h"

bool AlphaRemovalApplies(const IwiHeader& header, bool removeAlpha)
{
    return removeAlpha && header.Format == FormatDXT5 && (header.Flags & IwiFlagRemovableAlpha) != 0 &&
           !header.IsCubeMap();
}

void RemoveLevelAlpha(std::uint32_t width, std::uint32_t height, unsigned char* data)
{
    // One converter is reused across calls; SetLevel resets every field before each Convert.
    static DXT5_RemoveAlpha remover;
    remover.SetLevel(width, height, data, nullptr);
    remover.Convert();
}

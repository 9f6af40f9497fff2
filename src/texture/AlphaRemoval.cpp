#include "texture/AlphaRemoval.h"

#include "texture/Dxt5RemoveAlpha.h"

void RemoveLevelAlpha(std::uint32_t width, std::uint32_t height, unsigned char* data)
{
    static DXT5_RemoveAlpha remover;
    remover.SetLevel(width, height, data, nullptr);
    remover.Convert();
}

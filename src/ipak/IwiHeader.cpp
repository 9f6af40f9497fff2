/*
 * Reads the IWI header fields from decoded little-endian bytes and recognises a single-level image
 * by its level offsets.
 */
#include "ipak/IwiHeader.h"

#include "foundation/ByteOrder.h"

const char* const FormatNames[FormatCodeCount] = {
    nullptr, "RGBA8", "BGR8", nullptr, nullptr, nullptr,  nullptr, nullptr,
    nullptr, nullptr, nullptr, "DXT1", "DXT3", "DXT5",   "Normal",
};

IwiHeader DecodeIwiHeader(const unsigned char* bytes)
{
    IwiHeader header{};
    header.Format = bytes[4];
    header.Flags = bytes[5];
    header.Width = LoadLE16Signed(bytes + 6);
    header.Height = LoadLE16Signed(bytes + 8);
    for (int i = 0; i < 8; ++i)
        header.LevelOffsets[i] = LoadLE32(bytes + 32 + 4 * i);
    return header;
}

bool IwiHeader::HasSingleLevel() const
{
    for (int i = 1; i < 8; ++i)
        if (LevelOffsets[i] != LevelOffsets[0])
            return false;
    return true;
}

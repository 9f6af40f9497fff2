/*
 * Computes the byte count an export writes for a decoded image and compares a file on disk against
 * it; normal maps become Targa files, others a DDS header plus the planned levels.
 */
#include "output/OutputSize.h"

#include "output/TgaWriter.h"
#include "platform/Platform.h"
#include "texture/DdsHeader.h"
#include "texture/DdsLayout.h"
#include "texture/FormatDescriptors.h"

namespace {
constexpr std::uint64_t TgaBytesPerPixel = 4;
} // namespace

std::uint64_t ExpectedOutputBytes(const IwiHeader& header)
{
    const FormatDescriptor* descriptor = FindFormatDescriptor(header.Format);
    if (descriptor == nullptr || header.Width <= 0 || header.Height <= 0)
        return 0;
    // A 4 x 2 normal map gives TgaHeaderBytes + 4 * 2 * 4, so 32 pixel bytes.
    if (header.Format == FormatNormal)
        return TgaHeaderBytes + std::uint64_t(header.Width) * std::uint64_t(header.Height) * TgaBytesPerPixel;
    return DdsHeaderBytes + PlanDdsLayout(header, *descriptor).TotalBytes;
}

bool HoldsCompleteOutput(const char* path, const IwiHeader& header)
{
    const std::uint64_t expected = ExpectedOutputBytes(header);
    std::uint64_t size = 0;
    return expected != 0 && Platform::RegularFileSize(path, size) && size == expected;
}

// The record through which reading, decoding, writing and reporting share the state of
// one archive's export. One lives on the export run's stack for the whole run.
#pragma once

#include "foundation/List.h"
#include "foundation/xStr.h"
#include "ipak/IPakFormat.h"
#include "ipak/IwiHeader.h"
#include "platform/Platform.h"
#include "texture/PngStage.h"
#include "texture/TgaImage.h"

#include <cstdint>
#include <memory>

constexpr std::uint32_t BlockHeaderBytes = 128;
// The decode buffer starts just under 16 MiB and grows for the rare larger image.
constexpr std::uint32_t InitialImageBufferBytes = 0xFFFFFF;
constexpr std::uint64_t MaxImageBufferBytes = 1ull << 30;

struct ExportSession {
    ExportSession(const Pell::xStr& inputPath, const Pell::xStr& outputDir);
    ~ExportSession();
    ExportSession(const ExportSession&) = delete;
    ExportSession& operator=(const ExportSession&) = delete;

    // Decoded bytes between the end of the 64-byte IWI header and ImageEnd: all that the
    // image's levels may occupy. 0 when nothing past a header was decoded.
    std::uint64_t DecodedPixelBytes() const
    {
        const std::uint64_t decoded = ImageEnd && ImageBuffer ? static_cast<std::uint64_t>(ImageEnd - ImageBuffer) : 0;
        return decoded > IwiHeaderBytes ? decoded - IwiHeaderBytes : 0;
    }

    std::int32_t LogDimensions = 0;
    std::int32_t PrefixFormatName = 0;
    std::int32_t ExportNormals = 0;
    std::int32_t UpdateExisting = 0;
    std::int32_t UpdateOverride = 0;
    std::int32_t UseNameLinker = 1;
    std::int32_t RemoveAlpha = 1;
    std::int32_t WritePngs = 0;
    unsigned char* ReadBuffer = nullptr;   // the current entry's stored bytes after its first header
    unsigned char* ImageBuffer = nullptr;  // the current entry's decoded IWI file
    unsigned char* ImageEnd = nullptr;     // one past the decoded data; writers consume downward
    IPakHeader Header{};
    IPakSection DataSection{};
    IPakSection IndexSection{};
    unsigned char BlockHeader[BlockHeaderBytes]{};
    Pell::List<IPakEntry> Entries;
    Pell::List<std::uint32_t> SizeList;    // width in the low 16 bits, height in the high
    std::uint32_t LargestEntry = 0;
    std::int32_t EntryCount = 0;
    std::uint32_t DataOffset = 0;
    std::uint32_t ExportedCount = 0;
    std::uint32_t LinkedCount = 0;
    Platform::FileHandle File = Platform::InvalidFile;
    Pell::xStr InputPath;
    Pell::xStr OutputDir;
    TgaImage NormalImage;
    std::int32_t LastProgress = 0;
    double ProgressStep = 0.0;

    // Beyond the original record: what went wrong, so the run can say so and exit 1.
    std::uint32_t WriteFailedCount = 0;    // outputs that could not be created or written
    std::uint32_t UndecodableCount = 0;    // entries whose stored data could not be decoded
    std::uint32_t ReadBufferBytes = 0;     // bytes allocated for ReadBuffer
    std::uint64_t ImageBufferBytes = 0;    // bytes allocated for ImageBuffer
    std::uint32_t ReadBytes = 0;           // stored bytes of the current entry in ReadBuffer
    std::uint32_t PngWrittenCount = 0;     // .png pictures written (with -png)
    std::unique_ptr<PngStage> Pictures;    // with -png, for the length of the export loop
};

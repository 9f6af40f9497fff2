// One input is one whole archive file: header, section table, index and every entry are
// read, decoded and written into a scratch folder, as an export run does it. Besides the
// sanitizers, every run checks what an export must never leave behind.
#include "FuzzSupport.h"

#include "app/ExportLoop.h"
#include "ipak/Container.h"
#include "ipak/FatalErrors.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Every file under a final name is complete: no temporary survives a run, each .dds file
// at least holds its header, and each .png its signature and closing chunk.
void CheckOutputs()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fuzzing::ScratchFolder(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".partial") != std::string::npos)
            std::abort();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dds") == 0) {
            char magic[4] = {};
            std::ifstream(entry.path(), std::ios::binary).read(magic, sizeof magic);
            if (std::memcmp(magic, "DDS ", 4) != 0 || entry.file_size() < 128)
                std::abort();
        }
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
            std::ifstream file(entry.path(), std::ios::binary);
            char signature[8] = {}, end[8] = {};
            file.read(signature, sizeof signature);
            file.seekg(-12, std::ios::end);
            file.read(end, sizeof end);
            if (std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(end + 4, "IEND", 4) != 0)
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::PrepareProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        IPakArchive archive(Pell::xStr("fuzz.ipak"));
        WriteSettings settings;
        settings.OutputDir = fuzzing::ScratchFolder().c_str();
        settings.LogDimensions = true;
        settings.ExportNormals = true;
        settings.UpdateExisting = true;
        settings.UseNameLinker = false;
        // Pictures for half of the inputs: their threads and encoding slow every run.
        settings.WritePngs = (size & 1) != 0;
        archive.File = fuzzing::MemoryFileWith(data, size);
        try {
            if (ReadHeader(archive) && ReadEntryIndex(archive)) {
                WriteStage writer(settings, archive.EntryCount, nullptr);
                // One stage: a decoding thread started for every input would only slow the
                // fuzzer; the tests hold both ways of running to the same result.
                ExportEntries(archive, writer, false, ExportMode::OneStage);
            }
        } catch (const ArchiveReadFailed&) {
            // The archive was cut short or points outside itself: the run ends here.
        }
    }
    CheckOutputs();
    fuzzing::ClearScratchFolder();
    return 0;
}

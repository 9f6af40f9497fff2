// One input is one whole archive file: header, section table, index and every entry are
// read, decoded and written into a scratch folder, as an export run does it. Besides the
// sanitizers, every run checks what an export must never leave behind, and that every
// exported texture of a key of its own left a file of its own.
#include "FuzzSupport.h"

#include "app/ExportLoop.h"
#include "foundation/CaseFold.h"
#include "ipak/Container.h"
#include "ipak/FatalErrors.h"
#include "linker/NameLinker.h"
#include "linker/PilkWriter.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Names for the keys the seed archives use (from 1000 on) that meet once cleaned or once
// letter case is ignored, names too long to write whole, and names that look like another
// key's name with its key added.
std::vector<Pilk::NameEntry> MeetingNames()
{
    const std::string longName(255, 'a');
    std::string longAccents;
    for (int i = 0; i < 127; ++i)
        longAccents += "\xC3\xA9";
    return {{1000, "Rock"},           {1001, "rock"},           {1002, "dup/name"},      {1003, "dup\\name"},
            {1004, longName},         {1005, longName},         {1006, longAccents},     {1007, "rock (key 1000)"},
            {1008, "1009"},           {1010, "ROCK"},           {1011, "dup_name (key 1002)"}};
}

void LoadMeetingNames()
{
    std::vector<unsigned char> file;
    std::string message;
    if (!Pilk::BuildPilkFile(MeetingNames(), Pilk::WriteOptions{}, file, message))
        std::abort();
    const std::string folder = fuzzing::ScratchFolder() + "/names";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/names.pilk", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!LoadNameLinker(Pell::xStr(folder.c_str())))
        std::abort();
    fuzzing::ClearScratchFolder();
}

// The names of the files exported: each texture's .dds or .tga, as the stage gave it.
class ExportedFiles final : public WriteListener {
public:
    void TextureTaken(WriteStage&, const WrittenTexture& texture) override
    {
        taken_[texture.Entry] = {texture.Key, texture.FileName};
    }
    void TextureSettled(WriteStage&, const SettledTexture& texture) override
    {
        if (texture.Exported)
            files.push_back(taken_[texture.Entry]);
    }
    void OutputsFinished(WriteStage&) override {}

    std::vector<std::pair<std::uint32_t, std::string>> files;

private:
    std::map<std::int32_t, std::pair<std::uint32_t, std::string>> taken_;
};

// Two keys never share a file, not even one that differs only in letter case, and every
// file exported is on disk under its name: as many as the keys and kinds exported.
void CheckFilesOfTheirOwn(const ExportedFiles& exported)
{
    std::set<std::string> names;
    for (std::size_t i = 0; i < exported.files.size(); ++i) {
        names.insert(exported.files[i].second);
        for (std::size_t j = 0; j < i; ++j)
            if (exported.files[i].first != exported.files[j].first &&
                SameIgnoringCase(exported.files[i].second, exported.files[j].second))
                std::abort();
    }
    std::set<std::string> onDisk;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fuzzing::ScratchFolder(), error)) {
        const std::string name = entry.path().filename().string();
        const std::string extension = name.size() > 4 ? name.substr(name.size() - 4) : std::string();
        if (extension == ".dds" || extension == ".tga")
            onDisk.insert(name);
    }
    if (onDisk != names)
        std::abort();
}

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
    LoadMeetingNames();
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
        settings.UseNameLinker = true;
        // Pictures for half of the inputs: their threads and encoding slow every run.
        settings.WritePngs = (size & 1) != 0;
        settings.PrefixFormatName = (size & 2) != 0;
        archive.File = fuzzing::MemoryFileWith(data, size);
        ExportedFiles exported;
        bool whole = false;
        try {
            if (ReadHeader(archive) && ReadEntryIndex(archive)) {
                WriteStage writer(settings, archive.EntryCount, nullptr);
                AddListener(writer, exported);
                // One stage: a decoding thread started for every input would only slow the
                // fuzzer; the tests hold both ways of running to the same result.
                ExportEntries(archive, writer, false, ExportMode::OneStage);
                whole = true;
            }
        } catch (const ArchiveReadFailed&) {
            // The archive was cut short or points outside itself: the run ends here.
        }
        if (whole)
            CheckFilesOfTheirOwn(exported);
    }
    CheckOutputs();
    fuzzing::ClearScratchFolder();
    return 0;
}

// One input is a command line: NUL bytes separate the arguments. The whole program runs,
// banner to closing prompt, inside a scratch folder that holds one small valid archive
// ("a.ipak") and the same cut short in its last entry ("b.ipak"), so option
// combinations, repeated archives and patterns reach real exports, listings and a read
// failure in the middle of a several-archive run; bare words among options, folders
// ("." and "..") and wildcards reach the expansion of archive arguments. Copies of the
// valid archive under names made of dots, blanks, device words, bytes that are no UTF-8
// and letter case variants let several-archive runs name their folders after them.
// Separators are taken out of every argument, which keeps every path the input names
// inside the scratch folder; after the run nothing may have appeared outside the output
// folder, and the archives' folder names must be distinct plain names of that folder.
#include "FuzzSupport.h"

#include "app/ArchiveFolders.h"
#include "app/EntryPoint.h"
#include "app/Options.h"
#include "fixture/Fixture.h"
#include "foundation/CaseFold.h"
#include "foundation/FileNameRules.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t MaxArguments = 64;

// The archive every command line may name: a plain, a mip-mapped, a cube and a normal
// map image, keys 1000 to 1003, its chunks stored raw and LZO-compressed by turns.
const fixture::Bytes& ValidArchive()
{
    static const fixture::Bytes archive = [] {
        fixture::ImageDescription plain, chain, cube, normal;
        chain.format = fixture::DXT5;
        chain.flags = fixture::FlagRemovableAlpha;
        chain.width = chain.height = 16;
        chain.mipChain = true;
        cube.flags = fixture::FlagCubeMap;
        normal.format = fixture::Normal;
        normal.width = normal.height = 8;
        fixture::EntryLayout layout;
        layout.kinds = {fixture::Chunk::Raw, fixture::Chunk::Lzo};
        layout.pieceBytes = 100;
        return fixture::ArchiveOfImages({fixture::MakeImage(plain), fixture::MakeImage(chain),
                                         fixture::MakeImage(cube), fixture::MakeImage(normal)},
                                        layout);
    }();
    return archive;
}

const char* const HostileArchiveNames[] = {
    "...ipak", "..ipak", ".ipak", "n..ipak", "n .ipak", "aux.ipak", "CON.ipak", "nul.tar.ipak", "Com1 .ipak",
    "caf\xE9.ipak", "caf\xC3\xA9.ipak", "CAF\xC3\x89.ipak", "A.ipak", "a.IPAK.ipak", "a:b.ipak",
};

std::string WorkFolder()
{
    return fuzzing::ScratchFolder() + "/work";
}

void ResetWorkFolder()
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    fuzzing::ClearScratchFolder();
    fs::create_directory(WorkFolder(), ignored);
    fixture::WriteFile(WorkFolder() + "/a.ipak", ValidArchive());
    const fixture::Bytes& valid = ValidArchive();
    fixture::WriteFile(WorkFolder() + "/b.ipak", fixture::Bytes(valid.begin(), valid.end() - 64));
    for (const char* name : HostileArchiveNames)
        fixture::WriteFile(WorkFolder() + "/" + name, valid);
}

std::set<std::filesystem::path> Contents(const std::filesystem::path& folder)
{
    std::set<std::filesystem::path> paths;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        paths.insert(it->path().lexically_normal());
    return paths;
}

bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    const auto relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// The -o folder the command line names, as the parser reads it; empty for the default
// folder (beside the executable, outside the scratch folder). The run frees the option's
// text, so it is read by a parse of its own beforehand.
std::string OutputFolderOf(const std::vector<const char*>& argv)
{
    std::string folder;
    const int argc = static_cast<int>(argv.size()) - 1;
    if (argc >= 3 && ParseOptions(argc, argv.data()))
        folder = Options.OutputDir.c_str();
    Options = OptionsRecord{};
    return folder;
}

// Whatever the run added lies inside its output folder (or is that folder, or a folder
// made on the way to it).
void CheckOutputsStayInside(const std::set<std::filesystem::path>& before, const std::string& outputFolder)
{
    namespace fs = std::filesystem;
    const fs::path scratch = fs::path(fuzzing::ScratchFolder()).lexically_normal();
    const bool defaultFolder = outputFolder.empty();
    const fs::path output = (fs::path(WorkFolder()) / outputFolder).lexically_normal();
    for (const fs::path& path : Contents(scratch)) {
        if (before.count(path) != 0)
            continue;
        if (defaultFolder || !(path == output || Inside(path, output) || Inside(output, path)))
            std::abort();
    }
}

bool EndsInDotOrBlank(const std::string& name)
{
    return !name.empty() && (name.back() == '.' || name.back() == ' ');
}

void CheckArchiveFolders()
{
    const std::vector<std::string> names = ArchiveFolderNames(Options.Archives);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (name.empty() || name == "." || name == ".." || EndsInDotOrBlank(name) || IsReservedDeviceName(name) ||
            CleanFileName(name) != name)
            std::abort();
        for (std::size_t j = 0; j < i; ++j)
            if (SameIgnoringCase(names[j], name))
                std::abort();
    }
}

std::vector<std::string> SplitArguments(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments{"Pell_Skyrend_iPak"};
    std::string current;
    for (std::size_t i = 0; i < size && arguments.size() < MaxArguments; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(data[i] == '/' ? '_' : static_cast<char>(data[i]));
        }
    }
    if (size > 0 && arguments.size() < MaxArguments)
        arguments.push_back(current);
    return arguments;
}

// The fuzzer's own working folder, where it keeps its corpus and findings by relative path.
std::string startFolder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::PrepareProcess();
    startFolder = std::filesystem::current_path().string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ResetWorkFolder();
    if (chdir(WorkFolder().c_str()) != 0)
        std::abort();
    // The options are process-wide; each command line starts from a fresh process's.
    Options = OptionsRecord{};

    const std::set<std::filesystem::path> before = Contents(fuzzing::ScratchFolder());
    const std::vector<std::string> arguments = SplitArguments(data, size);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    const std::string outputFolder = OutputFolderOf(argv);
    const int status = RunMain(static_cast<int>(arguments.size()), argv.data());
    if (status < 0 || status > 2)
        std::abort();
    CheckOutputsStayInside(before, outputFolder);
    CheckArchiveFolders();
    if (chdir(startFolder.c_str()) != 0)
        std::abort();
    return 0;
}

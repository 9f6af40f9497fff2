// One input is a command line: NUL bytes separate the arguments. The whole program runs,
// banner to closing prompt, inside a scratch folder that holds one small valid archive
// ("a.ipak") and the same cut short in its last entry ("b.ipak"), so option
// combinations, repeated archives and patterns reach real exports, listings and a read
// failure in the middle of a several-archive run; bare words among options, folders
// ("." and "..") and wildcards reach the expansion of archive arguments. Separators are
// taken out of every argument, which keeps every path the input names inside the
// scratch folder.
#include "FuzzSupport.h"

#include "app/EntryPoint.h"
#include "app/Options.h"
#include "fixture/Fixture.h"

#include <cstdlib>
#include <filesystem>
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
    FlipNormals = 1;

    const std::vector<std::string> arguments = SplitArguments(data, size);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    const int status = RunMain(static_cast<int>(arguments.size()), argv.data());
    if (status < 0 || status > 2)
        std::abort();
    if (chdir(startFolder.c_str()) != 0)
        std::abort();
    return 0;
}

/*
 * Shared helpers for the tests on every platform: describing a run for a failed check, running the
 * built exporter, scratch folders, listing files, copies of the tool with a name database built by
 * pilk-build, and removing transcript lines that change from run to run. Run itself is declared
 * here but defined per platform; RunTool only supplies the tool's path before calling it. A test
 * usually makes a TempDir, copies the tool into it with CopyToolInto or CopyToolWithNames, and so
 * owns the folders beside that copy.
 */
#include "support/ToolRun.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace support {

// The first that applies wins: start failure, then signal, then exit status. A child that never
// started has exitCode -1 and signal 0, so the start failure alone describes it.
std::ostream& operator<<(std::ostream& out, const RunResult& run)
{
    if (!run.startFailure.empty())
        out << "the program did not start: " << run.startFailure;
    else if (run.signal != 0)
        out << "ended by signal " << run.signal;
    else
        out << "exit status " << run.exitCode;
    // NTSTATUS codes (a crash on Windows) read better in hexadecimal.
    if (run.exitCode < -1 || run.exitCode > 0xFFFF)
        out << " (0x" << std::hex << static_cast<unsigned>(run.exitCode) << std::dec << ")";
    out << "\n--- standard output ---\n" << run.output;
    if (!run.errors.empty())
        out << "\n--- standard error ---\n" << run.errors;
    return out;
}

std::string ToolPath()
{
    // SKYREND_TOOL_PATH must be defined by the build as a string literal; without it this file
    // does not compile.
    return SKYREND_TOOL_PATH;
}

RunResult RunTool(const std::vector<std::string>& arguments, const RunOptions& options)
{
    return Run(ToolPath(), arguments, options);
}

TempDir::TempDir()
{
    // Seeded from random_device, so test processes running at once draw different names; a name
    // another process already took only costs one more attempt.
    std::random_device seed;
    std::mt19937_64 random(seed());
    // Up to 100 names drawn from 0 to 999999999 are tried before giving up with an exception.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("skyrend-test-" + std::to_string(random() % 1000000000));
        // create_directory is false when the name is taken, so no two tests share one.
        if (fs::create_directory(candidate)) {
            path_ = candidate.u8string();
            return;
        }
    }
    throw std::runtime_error("no fresh temporary folder");
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Errors are ignored because a destructor must not throw; a folder that cannot be removed is
    // left behind.
    fs::remove_all(fs::u8path(path_), ignored);
}

std::vector<std::string> ListFiles(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload, a missing folder gives an empty iteration instead of an
    // exception, which yields the empty result the header promises.
    for (const auto& entry : fs::directory_iterator(fs::u8path(folder), error))
        names.push_back(entry.path().filename().u8string());
    // Sorted by byte value, whatever order the file system returns.
    std::sort(names.begin(), names.end());
    return names;
}

bool Exists(const std::string& path)
{
    return fs::exists(fs::u8path(path));
}

std::string CopyToolInto(const std::string& folder)
{
    // The copy keeps the tool's own file name, and an earlier copy there is overwritten.
    const std::string target = folder + "/" + fs::u8path(ToolPath()).filename().u8string();
    fs::copy_file(fs::u8path(ToolPath()), fs::u8path(target), fs::copy_options::overwrite_existing);
    return target;
}

std::string CopyToolWithNames(const std::string& folder,
                              const std::vector<std::pair<std::uint32_t, std::string>>& names)
{
    const std::string tool = CopyToolInto(folder);
    // The database goes into a vEvoVizo folder beside the copy as names.pilk, built from a text
    // list with one key, a tab and a name per line.
    fs::create_directory(fs::u8path(folder + "/vEvoVizo"));
    const std::string list = folder + "/names.txt";
    {
        // Scoped so the stream is flushed and closed before pilk-build reads the list.
        std::ofstream out(fs::u8path(list), std::ios::binary);
        for (const auto& [key, name] : names)
            out << key << '\t' << name << '\n';
    }
    const RunResult build = Run(SKYREND_PILK_BUILD_PATH, {list, folder + "/vEvoVizo/names.pilk"});
    // Only the exit status is checked; pilk-build's standard error becomes the exception text.
    if (build.exitCode != 0)
        throw std::runtime_error("pilk-build failed: " + build.errors);
    return tool;
}

std::string StripVolatile(const std::string& transcript)
{
    std::string out;
    std::size_t start = 0;
    // Works line by line, each line keeping its own newline, so a last line without one comes out
    // unchanged.
    while (start < transcript.size()) {
        std::size_t end = transcript.find('\n', start);
        end = end == std::string::npos ? transcript.size() : end + 1;
        std::string line = transcript.substr(start, end - start);
        start = end;
        // Lines that begin with these banner prefixes are dropped whole.
        if (line.rfind("* By: ", 0) == 0 || line.rfind("* Nick: ", 0) == 0 || line.rfind("* Site: ", 0) == 0)
            continue;
        const std::size_t time = line.find("Export Time: ");
        if (time != std::string::npos) {
            // 13 is the length of "Export Time: ". The figure up to the next " sec" becomes T, so
            // "Export Time: 1.42 sec" reads "Export Time: T sec". A line without " sec" is left as
            // it is.
            const std::size_t figure = time + 13, unit = line.find(" sec", figure);
            if (unit != std::string::npos)
                line.replace(figure, unit - figure, "T");
        }
        out += line;
    }
    return out;
}

} // namespace support

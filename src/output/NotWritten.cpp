/*
 * Keeps the run's list of files not written. NoteNotWritten counts and stores each one, and
 * RefuseWrite and RefuseUndecodable let writers count and return false in one step.
 * FileNameInOutput shortens paths for display, and NotWrittenInIndexOrder gives the sorted list
 * with each name once.
 */
#include "output/NotWritten.h"

#include "output/WriteStage.h"
#include "platform/Platform.h"

#include <algorithm>
#include <new>
#include <unordered_set>

void NoteNotWritten(WriteStage& stage, std::int32_t entry, OutputKind kind, std::string fileName,
                    std::string reason)
{
    ++stage.Counts.WriteFailed;
    try {
        stage.NotWritten.push_back(NotWrittenFile{entry, kind, std::move(fileName), std::move(reason)});
    } catch (const std::bad_alloc&) {
        // Counted still; only its line is lost.
    }
}

bool RefuseWrite(WriteStage& stage, std::int32_t entry, OutputKind kind, const std::string& path, const char* reason)
{
    NoteNotWritten(stage, entry, kind, FileNameInOutput(stage, path), reason);
    return false;
}

bool RefuseUndecodable(WriteStage& stage)
{
    ++stage.Counts.Undecodable;
    return false;
}

std::string FileNameInOutput(const WriteStage& stage, const std::string& path)
{
    const std::string folder = stage.Settings.OutputDir.c_str();
    std::string name = path;
    if (!folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0) {
        std::size_t start = folder.size();
        // With folder "out" and path "out/a/b.dds", start moves past the separator to 4, giving
        // "a/b.dds". A path that does not start with the folder is kept whole.
        if (!Platform::IsPathSeparator(folder.back()) && Platform::IsPathSeparator(path[start]))
            ++start;
        name = path.substr(start);
    }
    for (char& c : name)
        if (Platform::IsPathSeparator(c))
            c = '/';
    return name;
}

std::vector<NotWrittenFile> NotWrittenInIndexOrder(const WriteStage& stage)
{
    std::vector<NotWrittenFile> files = stage.NotWritten;
    // The sort is stable, so one entry's failures keep the order they were noted, and the dedup
    // below keeps the earliest.
    std::stable_sort(files.begin(), files.end(),
                     [](const NotWrittenFile& a, const NotWrittenFile& b) { return a.Entry < b.Entry; });
    // Entries of one key share a name: one line for it, the first.
    std::unordered_set<std::string> named;
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const NotWrittenFile& file) { return !named.insert(file.FileName).second; }),
                files.end());
    return files;
}

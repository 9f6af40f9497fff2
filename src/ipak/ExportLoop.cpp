/*
 * Runs the export of one archive. It takes the session's read and image buffers, creates the
 * output folder and settles the update setting from the .dds files already there. It then hands
 * each entry to ReadEntry in index order, reporting progress after each one. When PNGs are wanted,
 * a PngStage lives for the walk and its counts join the session's once it finishes; the buffers
 * are freed before the optional size report.
 */
#include "ipak/ExportLoop.h"

#include "app/ExportSession.h"
#include "app/Progress.h"
#include "foundation/Dir.h"
#include "foundation/Memory.h"
#include "ipak/EntryReader.h"
#include "platform/Platform.h"
#include "report/SizeReport.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Fewer than this many .dds files in the output folder means a partial earlier export
// whose files are kept; none, or more, means the folder is written afresh.
constexpr int UpdateOverrideLimit = 25;

bool EndsWithIgnoringCase(const std::string& name, const char* suffix)
{
    const std::size_t n = std::strlen(suffix);
    if (name.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) !=
            std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

bool AllocateBuffers(ExportSession& session)
{
    // No entry can hold more stored bytes than the file does; a forged size must not
    // cost a huge allocation before its read fails.
    const std::uint64_t fileSize = Platform::FileSize(session.File);
    // Example: a 1,500,000-byte file whose largest entry claims 9,000,000 bytes gets a
    // 1,500,000-byte read buffer.
    session.ReadBufferBytes = static_cast<std::uint32_t>(fileSize < session.LargestEntry ? fileSize : session.LargestEntry);
    session.ReadBuffer = static_cast<unsigned char*>(Mem_Alloc(session.ReadBufferBytes));
    session.ImageBufferBytes = InitialImageBufferBytes;
    session.ImageBuffer = static_cast<unsigned char*>(Mem_Alloc(InitialImageBufferBytes));
    // False when either allocation fails; the caller then frees both.
    return session.ReadBuffer != nullptr && session.ImageBuffer != nullptr;
}

void FreeBuffers(ExportSession& session)
{
    Mem_Free(session.ImageBuffer);
    Mem_Free(session.ReadBuffer);
    session.ImageBuffer = nullptr;
    session.ReadBuffer = nullptr;
    session.ImageEnd = nullptr;
    session.ImageBufferBytes = 0;
    session.ReadBufferBytes = 0;
}

void ReportProgress(ExportSession& session, std::int32_t index)
{
    const double x = index / session.ProgressStep;
    // The callback fires only when the index passes the last reported whole step: with a step of
    // 10, index 30 reports 3, and 31 to 39 report nothing.
    if (session.LastProgress < x) {
        session.LastProgress = static_cast<std::int32_t>(x);
        if (ProgressCallback != nullptr)
            ProgressCallback->Call(session.LastProgress);
    }
}

} // namespace

int CountFiles(Pell::xStr folder, const char* extension, int limit)
{
    Platform::FolderSearch search(folder.IsEmpty() ? "." : folder.c_str());
    if (!search.IsOpen())
        return -1;
    int matches = 0;
    std::string name;
    // Counting stops once limit + 1 names match; with a null extension every name matches.
    while (matches <= limit && search.Next(name))
        if (EndsWithIgnoringCase(name, extension ? extension : ""))
            ++matches;
    if (matches == 0)
        return -1;
    // With a limit of 25: no match gives -1, 10 matches give 0 and a 26th match gives 1.
    return matches > limit ? 1 : 0;
}

bool ExportEntries(ExportSession& session)
{
    if (!AllocateBuffers(session)) {
        // Without its buffers no entry can be read; every entry counts as not decodable.
        session.UndecodableCount += static_cast<std::uint32_t>(session.EntryCount);
        FreeBuffers(session);
        return true;
    }
    Pell::Dir::PellCreateDirectory(session.OutputDir.c_str());
    if (session.UpdateOverride && !session.UpdateExisting)
        session.UpdateExisting = CountFiles(session.OutputDir, ".dds", UpdateOverrideLimit);

    if (session.WritePngs)
        session.Pictures = std::make_unique<PngStage>();
    for (std::int32_t i = 0; i < session.EntryCount; ++i) {
        // An entry counts as exported only when ReadEntry returns a positive value.
        if (ReadEntry(session, session.Entries[i]) > 0)
            ++session.ExportedCount;
        ReportProgress(session, i);
    }
    if (session.Pictures) {
        session.Pictures->Finish();
        session.PngWrittenCount += session.Pictures->Written();
        session.WriteFailedCount += session.Pictures->Failed();
        session.Pictures.reset();
    }
    if (ProgressCallback != nullptr)
        ProgressCallback->Call(100);

    FreeBuffers(session);
    if (session.LogDimensions)
        PrintSizeReport(session.SizeList);
    return true;
}

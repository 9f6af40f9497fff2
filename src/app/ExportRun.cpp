/*
 * Drives a run over the archives the command line names. ExportWith expands the arguments and
 * gives each archive a folder: the output folder itself, or with several archives a subfolder of
 * it. It then calls ExportArchive on each archive in turn and keeps one ArchiveResult per archive.
 * ExportArchive refuses anything but a regular file with the archive extension, then opens the
 * file and hands it to ProcessEntries, which either lists rows into the shared ListingTable or
 * exports through a WriteStage, with a gallery if asked, and prints the summary. A failed archive
 * read arrives as ArchiveReadFailed: ProcessEntries saves the counts and rethrows it, and
 * ExportArchive marks the archive failed. After the loop come the run summary, the run's gallery
 * page and any listing loss, and the exit status is the worst status of all.
 */
#include "app/ExportRun.h"

#include "app/ArchiveArguments.h"
#include "app/ArchiveFolders.h"
#include "app/ArchiveResult.h"
#include "app/EntrySelect.h"
#include "app/ListEntries.h"
#include "app/Options.h"
#include "app/Progress.h"
#include "foundation/ConsoleStyle.h"
#include "foundation/ConsoleText.h"
#include "foundation/Dir.h"
#include "foundation/StopWatch.h"
#include "gallery/Gallery.h"
#include "ipak/Container.h"
#include "ipak/FatalErrors.h"
#include "linker/NameLinker.h"
#include "platform/Platform.h"
#include "report/ExportStats.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

namespace {

Pell::xStr ChooseOutputFolder(const OptionsRecord& options)
{
    // An explicit -o folder is used as given.
    return options.OutputDir.IsEmpty() ? Pell::xStr(DefaultOutputFolder().c_str()) : options.OutputDir;
}

// The flags the run was given, for the gallery's heading, with the patterns of -only (each
// in quotes, as a shell would take it); paths are left out.
std::string OptionsText(const OptionsRecord& options)
{
    // A flag appears only when its option is set, in this fixed order; for example, -u and -n both
    // set give "-n -u".
    const std::pair<bool, const char*> flags[] = {
        {options.ExportNormals, "-n"},    {options.UpdateExisting, "-u"}, {options.NoUpdateOverride, "-a"},
        {options.PrefixFormatName, "-p"}, {options.LogDimensions, "-d"},  {options.NoNormalFlip, "-nf"},
        {options.NoAlphaRemoval, "-ra"},  {options.NoNameLinker, "-l"},   {options.WritePngs, "-png"},
        {options.WriteGallery, "-html"},
    };
    std::string text;
    for (const auto& flag : flags) {
        if (!flag.first)
            continue;
        if (!text.empty())
            text += ' ';
        text += flag.second;
    }
    for (const std::string& pattern : options.OnlyPatterns)
        text += (text.empty() ? "-only \"" : " -only \"") + pattern + '"';
    return text;
}

WriteSettings SettingsFromOptions(const OptionsRecord& options, const Pell::xStr& outputFolder)
{
    WriteSettings settings;
    settings.OutputDir = outputFolder;
    settings.LogDimensions = options.LogDimensions;
    settings.PrefixFormatName = options.PrefixFormatName;
    settings.ExportNormals = options.ExportNormals;
    settings.UpdateExisting = options.UpdateExisting;
    // The options in the No… form hold negations, so these settings invert them; for example, -ra
    // sets NoAlphaRemoval and turns RemoveAlpha off.
    settings.RemoveAlpha = !options.NoAlphaRemoval;
    settings.UseNameLinker = !options.NoNameLinker;
    settings.FlipNormals = !options.NoNormalFlip;
    settings.WritePngs = options.WritePngs;
    return settings;
}

bool OpenArchive(IPakArchive& archive, bool heldOpenElsewhere)
{
    // An archive that the -view server holds open is opened for shared reading; otherwise it is
    // opened plainly.
    archive.File = heldOpenElsewhere ? Platform::OpenForReadingShared(archive.Path.c_str())
                                     : Platform::OpenForReading(archive.Path.c_str());
    // Short-circuit order matters: the header is read only from a valid handle, and the entry
    // index only once the header was read.
    return archive.File != Platform::InvalidFile && ReadHeader(archive) && ReadEntryIndex(archive);
}

// The progress listener lives as long as the run, on the utility library's heap.
struct ProgressListener {
    // The callback keeps this member's address, so the listener has to stay in place for the whole
    // run.
    Progress bar;
    // The callback goes into the global ProgressCallback that RunExport passes on. If the nothrow
    // allocation fails it stays null, which ExportCompanion allows.
    ProgressListener() { ProgressCallback = new (std::nothrow) Pell::ClassCallback<Progress>(&bar, &Progress::Update); }
    ~ProgressListener()
    {
        delete ProgressCallback;
        // It is cleared after the delete so that code checking it for null, such as
        // ExportSession's destructor, does not delete it a second time.
        ProgressCallback = nullptr;
    }
};

// At most this many files are named one by one; a line counts the rest.
constexpr std::size_t NotWrittenLines = 20;

void PrintNotWritten(const char* fileName, const char* reason)
{
    std::cout << DarkGrey << "Not Written: " << Grey << ConsoleSafe(fileName) << DarkGrey << ": " << Red << reason << GreyEndl;
}

// Each file that could not be written, in index order, once.
void PrintNotWrittenFiles(const std::vector<NotWrittenFile>& files)
{
    // With 23 files, 20 are named and one line reports "3 more".
    for (std::size_t i = 0; i < files.size() && i < NotWrittenLines; ++i)
        PrintNotWritten(files[i].FileName.c_str(), files[i].Reason.c_str());
    if (files.size() > NotWrittenLines)
        std::cout << DarkGrey << "Not Written: " << Red << files.size() - NotWrittenLines << " more" << GreyEndl;
}

void PrintSummary(const OptionsRecord& options, const WriteCounts& counts,
                  const std::vector<NotWrittenFile>& notWritten, const std::uint32_t* matched,
                  const Pell::xStr& galleryPath, const Pell::StopWatch& timer)
{
    std::ostream& out = std::cout;
    const float linkedShare = LinkedShare(counts, !options.NoNameLinker);

    out << "\n\n\n";
    PrintNotWrittenFiles(notWritten);
    // Matched is shown only when patterns were given; otherwise ProcessEntries passes null.
    if (matched != nullptr)
        out << DarkGrey << "Matched: " << Grey << *matched << GreyEndl;
    out << DarkGrey << "DDS Exported: " << Grey << counts.Exported << GreyEndl;
    if (options.WritePngs)
        out << DarkGrey << "PNG Written: " << Grey << counts.PngWritten << GreyEndl;
    if (counts.WriteFailed > 0)
        out << DarkGrey << "Write Failed: " << Red << counts.WriteFailed << GreyEndl;
    if (counts.Undecodable > 0)
        out << DarkGrey << "Not Decodable: " << Red << counts.Undecodable << GreyEndl;
    if (!options.NoNameLinker)
        out << DarkGrey << "IWI Names Linked: " << Grey << counts.Linked << " (" << Red << std::setprecision(3)
            << linkedShare << "%" << Grey << ")" << GreyEndl;
    out << DarkGrey << "Export Time: " << Grey << std::setprecision(3) << timer.ElapsedSec() << " sec" << GreyEndl;
    if (!galleryPath.IsEmpty())
        out << DarkGrey << "Gallery: " << Grey << ConsoleSafe(galleryPath.c_str()) << GreyEndl;
    PrintExportStats(counts.Formats, options.ExportNormals);
}

// The entries of an opened archive: listed or exported, each into `result`.
void ProcessEntries(const OptionsRecord& options, const IPakArchive& archive, const WriteSettings& settings,
                    const ListingTable& table, ExportMode mode, const std::string& runPage, Pell::Callback* progress,
                    Pell::StopWatch& timer, ArchiveResult& result)
{
    std::uint32_t matched = 0;
    const bool selecting = !options.OnlyPatterns.empty();
    // Without patterns, taken stays empty and null goes downstream, which means every entry.
    const EntrySelection taken = selecting ? SelectEntries(archive, options.OnlyPatterns, settings, matched)
                                           : EntrySelection();
    result.Selecting = selecting;
    result.Matched = matched;
    // Listing ends here. The status is 1 when any row was damaged or the table could not be
    // written.
    if (options.ListOnly) {
        const ListCounts counts = ListEntries(archive, settings, selecting ? &taken : nullptr, table);
        std::cout << DarkGrey << "Listed: " << Grey << counts.Listed << GreyEndl;
        result.Listed = counts.Listed;
        result.ListingWriteError = counts.WriteError;
        result.Status = counts.Damaged == 0 && counts.WriteError == 0 ? 0 : 1;
        return;
    }
    std::cout << DarkGrey << "Running Export....\n\n" << Grey;
    // The gallery outlives the stage that tells it of each texture.
    std::optional<Gallery> gallery;
    if (options.WriteGallery)
        gallery.emplace(result.Name, OptionsText(options), runPage,
                        selecting ? GroupedNumber(matched) + " of " + GroupedNumber(static_cast<std::uint64_t>(
                                                                           archive.EntryCount)) + " matched"
                                  : std::string());
    WriteStage writer(settings, archive.EntryCount, progress);
    // The gallery is registered before ExportEntries runs, so it hears of every texture that gets
    // written.
    if (gallery)
        AddListener(writer, *gallery);
    // noPage gives galleryPath something to refer to when there is no gallery, and it lives as
    // long as galleryPath is used.
    const Pell::xStr noPage;
    const Pell::xStr& galleryPath = gallery ? gallery->PagePath() : noPage;
    // On a read failure the counts so far are kept and the exception is passed on to
    // ExportArchive. This archive's summary and time are therefore never printed.
    try {
        ExportEntries(archive, writer, !options.NoUpdateOverride, mode, selecting ? &taken : nullptr);
    } catch (const ArchiveReadFailed&) {
        // Its gallery was written before the read error; the run's page links it.
        result.Counts = writer.Counts;
        result.HasGallery = !galleryPath.IsEmpty();
        throw;
    }
    // The timer stops before the summary, so the printing is not counted in Export Time.
    timer.Stop();

    result.NotWritten = NotWrittenInIndexOrder(writer);
    PrintSummary(options, writer.Counts, result.NotWritten, selecting ? &matched : nullptr, galleryPath, timer);
    result.Seconds = timer.ElapsedSec();
    result.HasGallery = !galleryPath.IsEmpty();
    if (result.HasGallery)
        result.GalleryPath = galleryPath.c_str();
    result.Counts = writer.Counts;
    // The status is 1 when any output failed or any entry could not be decoded, even if the rest
    // was exported.
    result.Status = writer.Counts.WriteFailed == 0 && writer.Counts.Undecodable == 0 ? 0 : 1;
}

// One archive's block, from its validation to its statistics. In a run of several, a
// refused archive is named, since its block has no "Loading" line that would.
ArchiveResult ExportArchive(const OptionsRecord& options, const std::string& path, const Pell::xStr& outputFolder,
                            const ListingTable& table, bool several, ExportMode mode,
                            const ExportCompanion& companion)
{
    ArchiveResult result;
    result.Folder = outputFolder.c_str();
    // The name is the path from LastNameStart on; it goes on the Loading line and into the gallery
    // heading.
    const std::string name = path.substr(Platform::LastNameStart(path));
    result.Name = name;

    Pell::StopWatch timer;
    IPakArchive archive(path.c_str());
    const WriteSettings settings = SettingsFromOptions(options, outputFolder);
    // Only a regular file is an archive: a pipe or a device would be read from, or opened,
    // forever.
    std::uint64_t size = 0;
    if (!Platform::RegularFileSize(archive.Path.c_str(), size) || !HasIPakExtension(archive)) {
        std::cout << Red << "File Not Valid";
        if (several)
            std::cout << ": " << Grey << ConsoleSafe(path);
        // A refused file returns before the Loading line, with RanToEnd still false.
        return result;
    }

    std::cout << DarkGrey << "\nLoading: " << Grey << ConsoleSafe(name) << "  ";
    timer.Start();
    // Reset for each archive before any progress of that archive is reported.
    LastPercent = -1;
    try {
        // A failed open prints Error and returns without RanToEnd.
        if (!OpenArchive(archive, companion.ArchivesHeldOpen)) {
            std::cout << Red << "Error";
            return result;
        }
        std::cout << Green << "OK";
        std::cout << DarkGrey << "\niPack Contains: " << Grey << static_cast<std::uint32_t>(archive.EntryCount)
                  << " iwi's" << GreyEndl;
        // Each archive of several has a folder one level inside the output folder, where the
        // run's page goes.
        ProcessEntries(options, archive, settings, table, mode, several ? "../index.html" : "", companion.Progress, timer,
                       result);
    } catch (const ArchiveReadFailed&) {
        // A read failure from either listing or exporting marks the archive failed. RanToEnd stays
        // false, so ExportWith starts a new line after it.
        result.Status = 1;
        return result;
    }
    result.RanToEnd = true;
    return result;
}

void PrintRunSummary(const OptionsRecord& options, const std::vector<ArchiveResult>& results)
{
    // Counts the archives that ran to their end; for example, one refused of three gives "Archives
    // Exported: 2 of 3".
    const auto finished = std::count_if(results.begin(), results.end(),
                                        [](const ArchiveResult& result) { return result.RanToEnd; });
    std::cout << '\n'
              << DarkGrey << (options.ListOnly ? "Archives Listed: " : "Archives Exported: ") << Grey << finished
              << " of " << results.size() << GreyEndl;
}

// The page that links the gallery of each archive that has one.
bool WriteRunGallery(const OptionsRecord& options, const Pell::xStr& outputFolder,
                     const std::vector<std::string>& folders, const std::vector<ArchiveResult>& results,
                     std::string& pagePath)
{
    std::vector<GalleryArchive> archives;
    // folders[i] pairs with results[i] because both follow the order of the archives; only
    // archives that have a gallery are linked.
    for (std::size_t i = 0; i < results.size(); ++i)
        if (results[i].HasGallery)
            archives.push_back({results[i].Name, folders[i], GalleryCountsOf(results[i].Counts, !options.NoNameLinker)});
    const char* reason = nullptr;
    const Pell::xStr page = WriteGalleryTopPage(outputFolder, archives, reason);
    // An empty path means the page was not written, and reason says why.
    if (page.IsEmpty()) {
        PrintNotWritten("index.html", reason);
        // The unwritten page counts as one write failure, so the run's status becomes 1.
        std::cout << DarkGrey << "Write Failed: " << Red << 1 << GreyEndl;
        return false;
    }
    std::cout << DarkGrey << "Gallery: " << Grey << ConsoleSafe(page.c_str()) << GreyEndl;
    pagePath = page.c_str();
    return true;
}

// A table that lost lines is told of on standard error, since standard output is where
// the loss happened.
void PrintListingLoss(const std::vector<ArchiveResult>& results)
{
    for (const ArchiveResult& result : results)
        if (result.ListingWriteError != 0) {
            // Standard output is flushed first so the message comes after whatever was already
            // sent there.
            std::cout << std::flush;
            std::cerr << "Listing Not Written: "
                      << Platform::DescribeProblem(Platform::ProblemOfErrno(result.ListingWriteError)) << '\n'
                      << std::flush;
            // Only the first loss is told. An archive whose table was already broken when it began
            // gets no error of its own.
            return;
        }
}

} // namespace

std::string DefaultOutputFolder()
{
    return Platform::ExecutableFolder() + Platform::PathSeparator + "exported";
}

float LinkedShare(const WriteCounts& counts, bool namesLinked)
{
    // With nothing exported the share has no meaning; it shows as 0 rather than "inf".
    if (!namesLinked || counts.Linked == 0 || counts.Exported == 0)
        return 0.0f;
    // Computed in double: 3 linked of 8 exported gives 37.5.
    return static_cast<float>(static_cast<double>(counts.Linked) / counts.Exported * 100.0);
}

int ExportWith(const OptionsRecord& options, const ListingOutput& listing, ExportMode mode,
               const ExportCompanion& companion)
{
    ExportObserver* const observer = companion.Observer;
    const Pell::xStr outputFolder = ChooseOutputFolder(options);
    const std::vector<std::string> archives = ExpandArchiveArguments(options.Archives);
    const bool several = archives.size() > 1;
    // One folder name per expanded archive, used both as the subfolder and as the table's Archive
    // column.
    const std::vector<std::string> folders = ArchiveFolderNames(archives);

    // A file or pipe that gathers several listings is one table under one header line.
    ListingTable table;
    table.Out = listing.Table;
    // With several archives and a separate table, the header with its Archive column is printed
    // once, here. Otherwise each archive prints its own header without that column, and console
    // output passes through ConsoleSafe.
    table.ArchiveColumn = several && listing.Separate;
    table.Header = !table.ArchiveColumn;
    table.OnConsole = !listing.Separate;
    if (options.ListOnly && table.ArchiveColumn)
        PrintListingHeader(*table.Out, true);

    // Every archive's outcome, in order: what a summary of the whole run is made from.
    std::vector<ArchiveResult> results;
    for (std::size_t i = 0; i < archives.size(); ++i) {
        // With several archives, each one's folder is joined under the output folder; a single
        // archive writes into the output folder itself.
        const Pell::xStr folder = several ? Pell::Dir::Join(outputFolder, folders[i].c_str()) : outputFolder;
        table.Archive = folders[i];
        if (observer != nullptr)
            observer->ArchiveStarting(i, archives.size(), archives[i]);
        results.push_back(ExportArchive(options, archives[i], folder, table, several, mode, companion));
        if (observer != nullptr)
            observer->ArchiveEnded(results.back());
        // A block that ended early ended mid-line; the next one starts on a line of its own.
        if (several && !results.back().RanToEnd)
            std::cout << '\n';
    }
    if (several)
        PrintRunSummary(options, results);
    int status = 0;
    std::string runPage;
    // The run's page is written only for several archives exported with -html, and failing to
    // write it sets the status to 1.
    if (several && options.WriteGallery && !options.ListOnly &&
        !WriteRunGallery(options, outputFolder, folders, results, runPage))
        status = 1;
    for (const ArchiveResult& result : results)
        status = std::max(status, result.Status);
    PrintListingLoss(results);
    if (observer != nullptr)
        observer->RunEnded(results, runPage, status);
    return status;
}

int RunExport(const ListingOutput& listing, ExportMode mode)
{
    // Holds the progress callback for the whole run, and deletes it when RunExport returns.
    const ProgressListener progress;
    // The name database is loaded once for all the archives, before ExportWith, which needs it
    // loaded.
    if (!Options.NoNameLinker)
        PrepareNameLinker();
    ExportCompanion companion;
    companion.Progress = ProgressCallback;
    return ExportWith(Options, listing, mode, companion);
}

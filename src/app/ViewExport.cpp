/*
 * Runs an export that a -view page asks for, inside the server's process, and reports back to the
 * page. ViewExport keeps a copy of the view run's options and archive paths. SetupJson describes
 * them to the page, and OptionsFor turns a page's ExportOrder into an OptionsRecord. Run hands
 * that record to ExportWith together with two listeners: ReportedProgress sends each progress
 * value to both the console bar and the page, and ReportedRun turns the archive and run results
 * into label-and-text lines for the page.
 */
#include "app/ViewExport.h"

#include "app/ExportRun.h"
#include "app/Progress.h"
#include "foundation/ConsoleStyle.h"
#include "gallery/GalleryRecords.h"
#include "platform/Platform.h"

#include <iomanip>
#include <iostream>
#include <sstream>
#include <unordered_set>

namespace {

// The flags of the view run that an export keeps, since they name and shape its files
// as they named the cards.
std::vector<std::string> KeptFlags(const OptionsRecord& options)
{
    // The seven settings that shape the files' names and content; -n, -png and -html are not
    // listed, since OptionsFor sets those from the page's order.
    const std::pair<bool, const char*> flags[] = {
        {options.UpdateExisting, "-u"}, {options.NoUpdateOverride, "-a"}, {options.PrefixFormatName, "-p"},
        {options.LogDimensions, "-d"},  {options.NoNormalFlip, "-nf"},    {options.NoAlphaRemoval, "-ra"},
        {options.NoNameLinker, "-l"},
    };
    std::vector<std::string> kept;
    for (const auto& flag : flags)
        if (flag.first)
            kept.push_back(flag.second);
    return kept;
}

std::string JsonList(const std::vector<std::string>& texts)
{
    // Each text goes through ScriptSafeJsonString, and a comma goes before all but the first; two
    // texts give [first,second] with no spaces, and an empty list gives "[]".
    std::string json = "[";
    for (std::size_t i = 0; i < texts.size(); ++i)
        json += (i == 0 ? "" : ",") + ScriptSafeJsonString(texts[i]);
    return json + "]";
}

template <typename Number>
std::string Shown(Number number)
{
    // Three significant digits in the stream's default format: 12.345 prints as 12.3, 0.5 as 0.5
    // and 1234.5 as 1.23e+03.
    std::ostringstream text;
    text << std::setprecision(3) << number;
    return text.str();
}

// The console's bar, and the page's percentage beside it.
class ReportedProgress {
public:
    explicit ReportedProgress(ExportReport& report) : report_(report) {}
    void Update(std::int32_t value)
    {
        // The bar may skip a value that does not raise its shown percentage, but the page is told
        // every value.
        bar_.Update(value);
        report_.Percent(value);
    }

private:
    Progress bar_;
    ExportReport& report_;
};

// The summary's lines, as the console prints them, for the page.
class ReportedRun final : public ExportObserver {
public:
    ReportedRun(const OptionsRecord& options, ExportReport& report) : options_(options), report_(report) {}

    void ArchiveStarting(std::size_t index, std::size_t count, const std::string& path) override
    {
        // Set at each archive's start, so RunEnded sees whether the run had several archives; it
        // stays false if no archive ever starts.
        several_ = count > 1;
        // Only the final path component, from LastNameStart on, is shown.
        report_.Archive(index, count, path.substr(Platform::LastNameStart(path)));
    }

    void ArchiveEnded(const ArchiveResult& result) override
    {
        if (several_)
            report_.Line("Archive", result.Name);
        // An archive not read to its end gets only this line, besides its name when there are
        // several.
        if (!result.RanToEnd) {
            report_.Line("Not Exported", "the archive could not be read to its end");
            return;
        }
        constexpr std::size_t NamedFiles = 20;
        // At most 20 unwritten files are named; with 25 the page gets 20 lines and then "5 more".
        for (std::size_t i = 0; i < result.NotWritten.size() && i < NamedFiles; ++i)
            report_.Line("Not Written", result.NotWritten[i].FileName + ": " + result.NotWritten[i].Reason);
        if (result.NotWritten.size() > NamedFiles)
            report_.Line("Not Written", std::to_string(result.NotWritten.size() - NamedFiles) + " more");
        const WriteCounts& counts = result.Counts;
        if (result.Selecting)
            report_.Line("Matched", std::to_string(result.Matched));
        report_.Line("DDS Exported", std::to_string(counts.Exported));
        if (options_.WritePngs)
            report_.Line("PNG Written", std::to_string(counts.PngWritten));
        if (counts.WriteFailed > 0)
            report_.Line("Write Failed", std::to_string(counts.WriteFailed));
        if (counts.Undecodable > 0)
            report_.Line("Not Decodable", std::to_string(counts.Undecodable));
        // The share comes from LinkedShare and is shown to three significant digits with a percent
        // sign.
        if (!options_.NoNameLinker)
            report_.Line("IWI Names Linked", std::to_string(counts.Linked) + " (" +
                                                 Shown(LinkedShare(counts, true)) + "%)");
        report_.Line("Export Time", Shown(result.Seconds) + " sec");
        if (result.HasGallery)
            report_.Line("Gallery", result.GalleryPath);
    }

    void RunEnded(const std::vector<ArchiveResult>& results, const std::string& runPage, int) override
    {
        // A single-archive run gets no totals line; its lines all came from ArchiveEnded.
        if (!several_)
            return;
        std::size_t finished = 0;
        for (const ArchiveResult& result : results)
            finished += result.RanToEnd ? 1 : 0;
        // Counts the archives read to their end against all results, for example "2 of 3"; the int
        // argument is not used.
        report_.Line("Archives Exported", std::to_string(finished) + " of " + std::to_string(results.size()));
        if (!runPage.empty())
            report_.Line("Gallery", runPage);
    }

private:
    const OptionsRecord& options_;
    ExportReport& report_;
    bool several_ = false;
};

} // namespace

// options are copied into the const member and archives moved in, so later changes to the caller's
// record do not reach the export.
ViewExport::ViewExport(const OptionsRecord& options, std::vector<std::string> archives)
    : options_(options), archives_(std::move(archives))
{
}

std::string ViewExport::SetupJson() const
{
    // The page receives both the default folder and the chosen one, which is the -o folder when
    // one was given.
    const std::string folder = options_.OutputDir.IsEmpty() ? DefaultOutputFolder() : options_.OutputDir.c_str();
    return "{\"program\":" + ScriptSafeJsonString(Platform::ExecutablePath()) +
           ",\"archives\":" + JsonList(archives_) + ",\"flags\":" + JsonList(KeptFlags(options_)) +
           ",\"defaultFolder\":" + ScriptSafeJsonString(DefaultOutputFolder()) +
           ",\"folder\":" + ScriptSafeJsonString(folder) +
           ",\"windows\":" + (Platform::WindowsCommandLine ? "true" : "false") + "}";
}

OptionsRecord ViewExport::OptionsFor(const ExportOrder& order) const
{
    OptionsRecord options = options_;
    // The view, port and listing settings are cleared so the record runs a plain export; the
    // page's order decides normals, pictures, gallery and folder.
    options.View = false;
    options.NoBrowser = false;
    options.ViewPort = 0;
    options.ListOnly = false;
    options.ExportNormals = order.Normals;
    options.WritePngs = order.Pictures;
    options.WriteGallery = order.Gallery;
    options.OutputDir = order.OutputFolder.c_str();
    options.Archives.clear();
    options.OnlyPatterns.clear();
    std::unordered_set<std::uint32_t> keys;
    // The textures come sorted by archive: each archive is named once, in the run's order.
    std::uint32_t lastArchive = 0;
    // An archive is appended whenever the archive index changes; the empty check covers the first
    // texture, whose index may be 0 like lastArchive's start. Indices 0, 0, 2, 2 give
    // archives_[0], then archives_[2].
    for (const ExportTexture& texture : order.Textures) {
        if (options.Archives.empty() || texture.Archive != lastArchive)
            options.Archives.push_back(archives_[texture.Archive]);
        lastArchive = texture.Archive;
        // Keys are made unique across all archives and become decimal -only patterns, so key 4096
        // becomes "4096"; an order with no textures leaves both lists empty.
        if (keys.insert(texture.Key).second)
            options.OnlyPatterns.push_back(std::to_string(texture.Key));
    }
    return options;
}

int ViewExport::Run(const ExportOrder& order, ExportReport& report) const
{
    const OptionsRecord options = OptionsFor(order);
    // progress, callback and observer live on this frame, so they last exactly until Run returns.
    ReportedProgress progress(report);
    Pell::ClassCallback<ReportedProgress> callback(&progress, &ReportedProgress::Update);
    ReportedRun observer(options, report);
    std::cout << '\n' << DarkGrey << "Export From The Page" << GreyEndl;
    ListingOutput listing{&std::cout, false};
    ExportCompanion companion;
    companion.Progress = &callback;
    companion.Observer = &observer;
    companion.ArchivesHeldOpen = true;
    const int status = ExportWith(options, listing, ExportMode::Overlapped, companion);
    // Flushes the export's console text before the status goes back to the page.
    std::cout << std::flush;
    return status;
}

// The export run: the archives of the command line, each exported (or listed) in a block
// of its own, from its validation to its statistics.
#pragma once

#include "app/ArchiveResult.h"
#include "app/ExportLoop.h"
#include "app/OptionsRecord.h"
#include "foundation/Callback.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

// Where the listing's table goes: standard output, which is `Separate` when it is a file
// or pipe that receives the table alone (the rest of the run's text goes elsewhere).
struct ListingOutput {
    std::ostream* Table = nullptr;
    bool Separate = false;
};

// Runs the export described by Options; returns the process exit status: 0 when
// everything was exported (or listed), 1 when an archive was refused or cut short or an
// image failed. Folders and patterns among the archives are expanded first; one archive
// then exports into the output folder itself; with several, each gets a folder of its
// own inside it, and a last line counts those that ran to their end.
// `mode` is for the tests that compare the two ways of running the stages.
int RunExport(const ListingOutput& listing, ExportMode mode = ExportMode::Overlapped);

// Told of a run's archives as it goes, on the thread that runs it: the export that -view
// starts shows them in the page.
class ExportObserver {
public:
    virtual ~ExportObserver() = default;
    virtual void ArchiveStarting(std::size_t index, std::size_t count, const std::string& path) = 0;
    virtual void ArchiveEnded(const ArchiveResult& result) = 0;
    // `runPage`: the run's own page (several archives with -html), empty when none.
    virtual void RunEnded(const std::vector<ArchiveResult>& results, const std::string& runPage, int status) = 0;
};

// What a run started elsewhere than on the command line brings: where each percentage of
// an archive and each archive's outcome go (either may be null), and whether the archives
// are held open meanwhile by the -view server that started it (Windows then shares them
// with that server's reads; nothing may still change them).
struct ExportCompanion {
    Pell::Callback* Progress = nullptr;
    ExportObserver* Observer = nullptr;
    bool ArchivesHeldOpen = false;
};

// RunExport's run with the settings of `options` rather than the command line's. The name
// database must be loaded already when `options` uses it.
int ExportWith(const OptionsRecord& options, const ListingOutput& listing, ExportMode mode,
               const ExportCompanion& companion);

// Where an export writes without -o: "exported" beside the executable.
std::string DefaultOutputFolder();
// The share of exported textures whose name the database gave, in percent, as the summary
// prints it; 0 when names were not linked or nothing was exported.
float LinkedShare(const WriteCounts& counts, bool namesLinked);

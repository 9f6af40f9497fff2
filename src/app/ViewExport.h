// The export a -view page asks for, run in the server's process: the view run's own
// options with the page's choices, the archives that hold a chosen texture and -only with
// the chosen keys, so that it writes what that command line writes.
#pragma once

#include "app/OptionsRecord.h"
#include "view/ExportJob.h"

#include <string>
#include <vector>

class ViewExport {
public:
    // `options`: the view run's, copied here before the server starts; `archives`: the path
    // of each served archive, in the run's order.
    ViewExport(const OptionsRecord& options, std::vector<std::string> archives);

    // What the page needs to show the command line: {"program","archives","flags",
    // "defaultFolder","folder","windows"}.
    std::string SetupJson() const;
    // The record the export runs with, which is the command line's the page shows.
    OptionsRecord OptionsFor(const ExportOrder& order) const;
    // Runs it on the calling thread, its text on the console as an export's, its progress
    // and summary told to `report`; returns the run's exit status.
    int Run(const ExportOrder& order, ExportReport& report) const;

private:
    const OptionsRecord options_;
    const std::vector<std::string> archives_;
};

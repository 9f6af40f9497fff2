// The export the page starts: one at a time, on a thread of its own, its progress and its
// summary kept for the page to ask about.
//
// The job owns its thread and its report. Start hands the order over by value to the new
// thread; from then on only that thread runs the export, and it writes the report, which
// the status route reads, both under the report's mutex. The thread is joined by the next
// Start (it has ended by then) or by the destructor.
#pragma once

#include "view/ExportOrder.h"

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// What an export tells the page as it goes. Called on the export's thread.
class ExportReport {
public:
    // Archive `index` of `count` (from 0) begins; its percentage starts again from 0.
    void Archive(std::size_t index, std::size_t count, const std::string& name);
    void Percent(int percent);
    // A line of the summary, as the console prints it: "DDS Exported", "3".
    void Line(const std::string& label, const std::string& value);

private:
    friend class ExportJob;
    enum class State { Idle, Running, Done };

    void Begin();
    void End(int status);
    bool Running() const;
    std::string Json() const;

    mutable std::mutex lock_;
    State state_ = State::Idle;
    std::size_t archive_ = 0, archives_ = 0;
    std::string name_;
    int percent_ = 0;
    std::vector<std::pair<std::string, std::string>> lines_;
    int status_ = 0;
};

// Runs the export `order` asks for, telling `report`; returns the run's exit status.
using ExportRunner = std::function<int(const ExportOrder& order, ExportReport& report)>;

class ExportJob {
public:
    explicit ExportJob(ExportRunner runner);
    // Waits for a running export: the owner ends the process instead when it cannot wait.
    ~ExportJob();
    ExportJob(const ExportJob&) = delete;
    ExportJob& operator=(const ExportJob&) = delete;

    // Starts the export on its own thread; false, and nothing started, while one runs.
    bool Start(ExportOrder order);
    bool Running() const;
    // {"state":"idle"|"running"|"done","archive":N,"archives":N,"name":"…","percent":N,
    //  "lines":[["label","value"],…],"status":N}: "archive" counts from 1.
    std::string StatusJson() const;

private:
    ExportRunner runner_;
    ExportReport report_;
    std::mutex startLock_; // Start's, so that two requests cannot both start one
    std::thread thread_;
};

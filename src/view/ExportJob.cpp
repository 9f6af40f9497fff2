/*
 * Holds what the status route reports about the one export at a time, each read and write under
 * the report's mutex. Start resets the report, then runs the runner on a new thread, which ends
 * the report with the runner's status. The previous thread is joined by the next Start or by the
 * destructor.
 */
#include "view/ExportJob.h"

#include "gallery/GalleryRecords.h"

#include <system_error>

void ExportReport::Archive(std::size_t index, std::size_t count, const std::string& name)
{
    const std::lock_guard<std::mutex> lock(lock_);
    archive_ = index;
    archives_ = count;
    name_ = name;
    percent_ = 0;
}

void ExportReport::Percent(int percent)
{
    const std::lock_guard<std::mutex> lock(lock_);
    // Clamped to 0 through 100: 130 becomes 100, -5 becomes 0.
    percent_ = percent < 0 ? 0 : percent > 100 ? 100 : percent;
}

void ExportReport::Line(const std::string& label, const std::string& value)
{
    const std::lock_guard<std::mutex> lock(lock_);
    lines_.emplace_back(label, value);
}

// Clears the previous run's figures and lines so a new run's status does not show them.
void ExportReport::Begin()
{
    const std::lock_guard<std::mutex> lock(lock_);
    state_ = State::Running;
    archive_ = archives_ = 0;
    name_.clear();
    percent_ = 0;
    lines_.clear();
    status_ = 0;
}

void ExportReport::End(int status)
{
    const std::lock_guard<std::mutex> lock(lock_);
    state_ = State::Done;
    status_ = status;
}

bool ExportReport::Running() const
{
    const std::lock_guard<std::mutex> lock(lock_);
    return state_ == State::Running;
}

std::string ExportReport::Json() const
{
    const std::lock_guard<std::mutex> lock(lock_);
    static const char* const States[] = {"idle", "running", "done"};
    // The States names follow the enum's order. "archive" counts from 1, and stays 0 until an
    // archive has begun: archive_ 2 of 5 reads as 3.
    std::string json = std::string("{\"state\":\"") + States[static_cast<int>(state_)] + "\",\"archive\":" +
                       std::to_string(archives_ == 0 ? 0 : archive_ + 1) + ",\"archives\":" +
                       std::to_string(archives_) + ",\"name\":" + ScriptSafeJsonString(name_) +
                       ",\"percent\":" + std::to_string(percent_) + ",\"lines\":[";
    for (std::size_t i = 0; i < lines_.size(); ++i)
        json += (i == 0 ? "[" : ",[") + ScriptSafeJsonString(lines_[i].first) + "," +
                ScriptSafeJsonString(lines_[i].second) + "]";
    return json + "],\"status\":" + std::to_string(status_) + "}";
}

ExportJob::ExportJob(ExportRunner runner) : runner_(std::move(runner)) {}

ExportJob::~ExportJob()
{
    if (thread_.joinable())
        thread_.join();
}

bool ExportJob::Start(ExportOrder order)
{
    // The check and the start happen under this lock, so two requests cannot both see no export
    // running and both start one.
    const std::lock_guard<std::mutex> lock(startLock_);
    if (report_.Running())
        return false;
    // The previous export has said it ended; its thread is about to return, if it has not.
    if (thread_.joinable())
        thread_.join();
    // Set to running before the thread exists, so a status asked right after Start already says
    // running.
    report_.Begin();
    try {
        thread_ = std::thread([this, order = std::move(order)] {
            // Stays 1 when the runner throws.
            int status = 1;
            try {
                status = runner_(order, report_);
            } catch (...) {
                // Out of memory, most likely: the page hears of the failure, the server goes on.
                report_.Line("Export Failed", "the export could not be completed");
            }
            report_.End(status);
        });
    } catch (const std::system_error&) {
        report_.Line("Export Failed", "no thread could be started for it");
        report_.End(1);
    }
    return true;
}

bool ExportJob::Running() const
{
    return report_.Running();
}

std::string ExportJob::StatusJson() const
{
    return report_.Json();
}

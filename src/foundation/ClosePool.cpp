#include "foundation/ClosePool.h"

#include "foundation/FileNameRules.h"
#include "platform/CloseThreads.h"
#include "platform/Platform.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

namespace Pell {

ClosePool::ClosePool() : ClosePool(MaxFilesInHand, Platform::ClosesMayWait() ? MaxThreads : 0)
{
}

ClosePool::ClosePool(unsigned maxFilesInHand, unsigned maxThreads)
    : maxInHand_(std::max(maxFilesInHand, 1u)), maxThreads_(maxThreads)
{
}

ClosePool::~ClosePool()
{
    Drain();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    workQueued_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

// Counts one more file in hand under `key`, once the bound allows; false when memory for
// its records ran out. `writer` is not 0 when another file of the name is in hand.
bool ClosePool::Admit(const std::string& key, std::uint64_t& writer)
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return inHand_ < maxInHand_; });
    try {
        // Room for this file's outcome, should it fail or be reported once handed over.
        outcomes_.reserve(outcomes_.size() + inHand_ + 1);
        if (inHandByName_[key].Files++ > 0)
            writer = ++writers_;
    } catch (const std::bad_alloc&) {
        return false;
    }
    ++inHand_;
    mostInHand_ = std::max(mostInHand_, inHand_);
    return true;
}

bool ClosePool::Create(OutputFile& file, const char* finalPath)
{
    file.Abandon();
    std::string key = SameNameKey(finalPath);
    std::uint64_t writer = 0;
    if (!Admit(key, writer)) {
        file.problem_ = Platform::FileProblem::NoMemory;
        return false;
    }
    if (!file.Create(finalPath, writer)) {
        Released(key);
        return false;
    }
    file.pool_ = this;
    file.poolKey_ = std::move(key);
    return true;
}

void ClosePool::Commit(OutputFile& file, std::int32_t entry, std::uint32_t kind)
{
    CommitJob(file, entry, kind, false);
}

void ClosePool::CommitReported(OutputFile& file, std::int32_t entry, std::uint32_t kind)
{
    CommitJob(file, entry, kind, true);
}

void ClosePool::CommitJob(OutputFile& file, std::int32_t entry, std::uint32_t kind, bool reported)
{
    if (!file.IsOpen())
        return;
    Job job;
    job.NameKey = file.poolKey_;
    job.Entry = entry;
    job.Kind = kind;
    job.Reported = reported;
    job.File = std::move(file);
    HandOver(std::move(job));
}

void ClosePool::RemoveInOrder(const char* finalPath)
{
    Job job;
    std::uint64_t writer = 0;
    try {
        job.NameKey = SameNameKey(finalPath);
        job.RemovedPath = finalPath;
    } catch (const std::bad_alloc&) {
        return; // the file there stays, as it would without this call
    }
    if (!Admit(job.NameKey, writer))
        return;
    job.Removal = true;
    HandOver(std::move(job));
}

void ClosePool::HandOver(Job job)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (job.Reported)
        ++reportedUnfinished_;
    if (maxThreads_ == 0) {
        queued_.push_back(std::move(job));
        ++unfinished_;
        lock.unlock();
        Work(true);
        return;
    }
    queued_.push_back(std::move(job));
    ++unfinished_;
    // More files waiting than threads to take them: another thread.
    if (queued_.size() > idle_ && threads_.size() < maxThreads_) {
        try {
            threads_.emplace_back([this] { Work(false); });
        } catch (const std::exception&) { // no thread, or no room to list it
            // Without a thread of its own the pool still finishes: the caller does the work.
            if (threads_.empty()) {
                lock.unlock();
                Work(true);
                return;
            }
        }
    }
    lock.unlock();
    // One thread is enough: a file whose name is busy is taken by the thread that frees it.
    workQueued_.notify_one();
}

std::vector<CloseFailure> ClosePool::Drain()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return unfinished_ == 0; });
    // Reported files in place were the caller's to take; the rest are failures.
    outcomes_.erase(std::remove_if(outcomes_.begin(), outcomes_.end(),
                                   [](const CloseOutcome& outcome) { return outcome.Placed; }),
                    outcomes_.end());
    return std::exchange(outcomes_, std::vector<CloseOutcome>());
}

bool ClosePool::TakeReported(std::vector<CloseOutcome>& into, bool waitForAll)
{
    into.clear();
    std::unique_lock<std::mutex> lock(mutex_);
    if (waitForAll)
        changed_.wait(lock, [this] { return reportedUnfinished_ == 0; });
    const std::size_t reported = static_cast<std::size_t>(
        std::count_if(outcomes_.begin(), outcomes_.end(), [](const CloseOutcome& outcome) { return outcome.Reported; }));
    try {
        into.reserve(reported);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The others keep their order, and the room kept for the files in hand stays.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < outcomes_.size(); ++i) {
        if (outcomes_[i].Reported)
            into.push_back(std::move(outcomes_[i]));
        else if (kept++ != i)
            outcomes_[kept - 1] = std::move(outcomes_[i]);
    }
    outcomes_.erase(outcomes_.begin() + static_cast<std::ptrdiff_t>(kept), outcomes_.end());
    return true;
}

unsigned ClosePool::MostInHand() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return mostInHand_;
}

unsigned ClosePool::ThreadsStarted() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<unsigned>(threads_.size());
}

void ClosePool::Released(const std::string& nameKey)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        --inHand_;
        const auto named = inHandByName_.find(nameKey);
        // A name being put in place keeps its record until it is no longer busy.
        if (named != inHandByName_.end() && --named->second.Files == 0 && !named->second.Busy)
            inHandByName_.erase(named);
    }
    changed_.notify_all();
}

// A removal is in hand like a file until it is done, so it keeps its place in the order
// of its name; a name with no file under it is already what was asked for.
bool ClosePool::RemoveFinal(const Job& job)
{
    Platform::RemoveFile(job.RemovedPath.c_str());
    Released(job.NameKey);
    return true;
}

// Called with the mutex held, like the two below.
bool ClosePool::NameBusy(const std::string& nameKey) const
{
    const auto named = inHandByName_.find(nameKey);
    return named != inHandByName_.end() && named->second.Busy;
}

// A queued file's name is in hand until the file is in place, so its record is there; a
// busy record outlives its last file (Released) and goes when the name is free again.
void ClosePool::MarkBusy(const std::string& nameKey, bool busy)
{
    const auto named = inHandByName_.find(nameKey);
    if (named == inHandByName_.end())
        return;
    named->second.Busy = busy;
    if (!busy && named->second.Files == 0)
        inHandByName_.erase(named);
}

// The first queued file whose name has none before it being put in place.
bool ClosePool::TakeRunnable(Job& job)
{
    for (auto it = queued_.begin(); it != queued_.end(); ++it)
        if (!NameBusy(it->NameKey)) {
            job = std::move(*it);
            queued_.erase(it);
            return true;
        }
    return false;
}

void ClosePool::Work(bool untilEmpty)
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        Job job;
        ++idle_;
        bool taken = false;
        workQueued_.wait(lock, [&] {
            return (taken = TakeRunnable(job)) || ((stopping_ || untilEmpty) && queued_.empty());
        });
        --idle_;
        if (!taken)
            return;
        MarkBusy(job.NameKey, true);
        lock.unlock();
        CloseOutcome outcome;
        outcome.Placed = job.Removal ? RemoveFinal(job) : job.File.Commit();
        outcome.Entry = job.Entry;
        outcome.Kind = job.Kind;
        outcome.Reported = job.Reported;
        if (!outcome.Placed) {
            outcome.FinalPath = std::move(job.File.finalPath_);
            outcome.Reason = job.File.FailureReason();
        }
        lock.lock();
        MarkBusy(job.NameKey, false);
        if (!outcome.Placed || outcome.Reported)
            outcomes_.push_back(std::move(outcome)); // room kept by Create
        if (job.Reported)
            --reportedUnfinished_;
        --unfinished_;
        changed_.notify_all();
        // Without threads of its own, the callers share the work: one may be waiting for
        // the name this one has just freed, or for the queue to empty.
        if (maxThreads_ == 0)
            workQueued_.notify_all();
    }
}

} // namespace Pell

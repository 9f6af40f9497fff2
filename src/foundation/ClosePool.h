// Closing output files off the path of the data. On a desktop the close of a newly
// written file waits while the virus scanner reads it (milliseconds, against microseconds
// to write a small file), so the threads that write hand each file, written whole and
// still under its temporary name, to the pool's threads, which close it and rename it
// into place while the writers go on.
#pragma once

#include "foundation/FileSystem.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Pell {

// What became of a file handed to the pool: in place, or not (a failure).
struct CloseOutcome {
    std::int32_t Entry = -1;  // the number the file was handed over with
    std::uint32_t Kind = 0;   // the caller's kind of output, given back as it was given
    bool Placed = false;
    bool Reported = false;    // handed over by CommitReported
    std::string FinalPath;    // of a failure only
    const char* Reason = "";  // OutputFile::FailureReason: words that live as long as the process
};
// A file handed to the pool that did not reach its final name.
using CloseFailure = CloseOutcome;

class ClosePool {
public:
    // Files created and not yet in place (open, or closed and waiting for their rename):
    // a slow disk makes the writers wait here instead of running the process out of
    // handles and memory.
    static constexpr unsigned MaxFilesInHand = 64;
    // A close that waits for a scanner takes no processor, so threads are added while
    // files wait and none is free, up to one per file in hand: at 10 ms a close, 64
    // threads put 6,400 files a second in place. A run whose closes are quick keeps one
    // or two.
    static constexpr unsigned MaxThreads = MaxFilesInHand;

    // `maxThreads` 0 closes each file on the thread that hands it over, at once; the
    // default does that where closes do not wait (Platform::ClosesMayWait).
    ClosePool();
    ClosePool(unsigned maxFilesInHand, unsigned maxThreads);
    // Waits for every file handed over.
    ~ClosePool();
    ClosePool(const ClosePool&) = delete;
    ClosePool& operator=(const ClosePool&) = delete;

    // Creates `file` for `finalPath`, first waiting while the bound of files in hand is
    // reached. While another file of the same final name is in hand, this one gets a
    // temporary name of its own, so neither touches the other's.
    bool Create(OutputFile& file, const char* finalPath);
    // Hands over a file made by Create and written whole: a pool thread closes it and
    // renames it into place. Files of one final name (SameNameKey) are
    // put in place in the order they were handed over, so the last one stays. `entry` and
    // `kind` come back with the file if it fails.
    void Commit(OutputFile& file, std::int32_t entry, std::uint32_t kind = 0);
    // Commit, for a file whose caller waits to learn that it is in place (or has failed)
    // before it settles what depends on it: its outcome, either way, comes back from
    // TakeReported.
    void CommitReported(OutputFile& file, std::int32_t entry, std::uint32_t kind);
    // Removes the file under `finalPath` in its turn among the files of that name handed
    // over before and after it (an earlier file of the name put in place first, a later
    // one after), as a file of its own would be; a missing file is no failure.
    void RemoveInOrder(const char* finalPath);
    // Waits until every file handed over is in place or has failed; returns the failures
    // since the last Drain.
    std::vector<CloseFailure> Drain();
    // Moves the outcomes of the reported files finished since the last call into `into`
    // (emptied first), in the order they finished; with `waitForAll`, once every reported
    // file handed over is finished. False, and nothing moved, when `into` had no room: they
    // stay for the next call (or Drain, which gives back the failures among them).
    bool TakeReported(std::vector<CloseOutcome>& into, bool waitForAll);

    // The most files in hand at once so far.
    unsigned MostInHand() const;
    unsigned ThreadsStarted() const;

private:
    friend class OutputFile;
    struct Job {
        OutputFile File;
        std::string NameKey;
        std::int32_t Entry = -1;
        std::uint32_t Kind = 0;
        bool Removal = false;     // RemoveInOrder's: no file, the final name goes
        bool Reported = false;    // CommitReported's
        std::string RemovedPath;
    };

    bool Admit(const std::string& key, std::uint64_t& writer);
    void CommitJob(OutputFile& file, std::int32_t entry, std::uint32_t kind, bool reported);
    void HandOver(Job job);
    bool RemoveFinal(const Job& job);

    // Called by a file of the pool once it is in place or removed.
    void Released(const std::string& nameKey);
    bool NameBusy(const std::string& nameKey) const;
    void MarkBusy(const std::string& nameKey, bool busy);
    bool TakeRunnable(Job& job);
    // `untilEmpty`: the caller's own thread, working for a pool that could start none.
    void Work(bool untilEmpty);

    const unsigned maxInHand_;
    const unsigned maxThreads_;
    mutable std::mutex mutex_;
    std::condition_variable workQueued_; // the pool's threads wait here
    std::condition_variable changed_;    // a file in place or removed: Create and Drain wait here
    std::deque<Job> queued_;
    // Files in hand by final name, for the temporary names; Busy while one of them is being
    // closed or renamed, when a later file of the same name waits in the queue until it is
    // in place. A name's record is made by Create, so a hand-over allocates nothing that
    // could fail after the file counts as unfinished (Drain would wait for it forever).
    struct NameInHand {
        unsigned Files = 0;
        bool Busy = false;
    };
    std::unordered_map<std::string, NameInHand> inHandByName_;
    std::vector<std::thread> threads_;
    // The failures, and the outcomes of reported files, not yet given back; room for one
    // more is kept for every file in hand (Admit).
    std::vector<CloseOutcome> outcomes_;
    unsigned inHand_ = 0;
    unsigned mostInHand_ = 0;
    unsigned unfinished_ = 0;  // handed over and not yet in place or failed
    unsigned reportedUnfinished_ = 0; // of them, handed over by CommitReported
    unsigned idle_ = 0;
    std::uint64_t writers_ = 0;
    bool stopping_ = false;
};

} // namespace Pell

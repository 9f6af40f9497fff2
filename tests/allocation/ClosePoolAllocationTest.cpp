// The close pool when memory runs out: an allocation that fails anywhere in a hand-over
// fails that file alone (its temporary removed), and Drain still returns. The program
// replaces operator new with one that fails the n-th allocation of the calling thread,
// so each n in turn fails a different allocation of the same sequence of calls.
#include "foundation/ClosePool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <thread>

namespace {
thread_local long allocationsBeforeFailure = -1; // -1: none fails
}

void* operator new(std::size_t size)
{
    if (allocationsBeforeFailure == 0) {
        allocationsBeforeFailure = -1; // one failure; the caller's handling may allocate
        throw std::bad_alloc();
    }
    if (allocationsBeforeFailure > 0)
        --allocationsBeforeFailure;
    if (void* const block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

// Three files, two of one name, handed over on this thread (a pool that closes at once,
// as on Linux) or to the pool's threads; true when a failure was met.
bool HandOverWithAFailureAt(Pell::ClosePool& pool, const std::string& folder, long failAt)
{
    bool failed = false;
    allocationsBeforeFailure = failAt;
    for (const char* name : {"a.dds", "b.dds", "a.dds"}) {
        try {
            Pell::OutputFile file;
            if (pool.Create(file, (folder + "/" + name).c_str()) && file.Write("bytes", 5))
                pool.Commit(file, 0);
            else
                failed = true;
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    }
    failed = failed || allocationsBeforeFailure == -1;
    allocationsBeforeFailure = -1;
    return failed;
}

std::size_t Temporaries(const std::string& folder)
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().extension() == ".partial";
    return count;
}

TEST(ClosePoolAllocation, EveryFailedAllocationLeavesAPoolThatDrains)
{
    for (const unsigned threads : {0u, 2u}) {
        // Up to the first count at which the whole sequence succeeds.
        for (long failAt = 0;; ++failAt) {
            const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) /
                ("skyrend-allocation-" + std::to_string(threads) + "-" + std::to_string(failAt));
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            bool failed = false;
            {
                Pell::ClosePool pool(8, threads);
                failed = HandOverWithAFailureAt(pool, dir.string(), failAt);
                pool.Drain(); // a hang here is the fault
            }
            EXPECT_EQ(Temporaries(dir.string()), 0u) << "threads " << threads << ", failure at " << failAt;
            std::filesystem::remove_all(dir);
            if (!failed)
                break;
            ASSERT_LT(failAt, 10000) << "the hand-overs never succeed";
        }
    }
}

} // namespace

/*
 * Measures seconds between Start and Stop on a steady clock; until Stop is called, ElapsedSec
 * reports zero.
 */
#pragma once

#include <chrono>

namespace Pell {

class StopWatch {
public:
    void Start() { start_ = stop_ = Clock::now(); }
    void Stop() { stop_ = Clock::now(); }
    float ElapsedSec() const { return std::chrono::duration<float>(stop_ - start_).count(); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_ = Clock::now();
    Clock::time_point stop_ = start_;
};

} // namespace Pell

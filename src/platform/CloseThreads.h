// Whether closing a newly written file may wait long enough to be worth threads of its
// own. On Windows the desktop's virus scanner makes every such close wait; Linux scans
// nothing, and there closing on other threads measured slower than closing in place
// (docs/BENCHMARK.md), except under the simulated scanner of a test or benchmark build.
#pragma once

namespace Platform {

bool ClosesMayWait();

} // namespace Platform

// The progress bar: the listener the export run binds to the write stage's progress
// callback.
#pragma once

#include "foundation/Callback.h"

// The 40-cell bar, redrawn in place on one line whenever the shown percentage grows.
class Progress {
public:
    void Update(std::int32_t value);
};

// The percentage last drawn; -1 so that the first report, even of 0, is drawn.
extern std::int32_t LastPercent;
// The process-wide progress listener; null when there is none.
extern Pell::Callback* ProgressCallback;

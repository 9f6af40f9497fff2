/*
 * Draws the console progress bar from values reported as percentages, and skips any value that
 * would not raise the percentage shown; LastPercent is shared by the whole process.
 */
#include "app/Progress.h"

#include "foundation/ConsoleStyle.h"

#include <iostream>

std::int32_t LastPercent = -1;
Pell::Callback* ProgressCallback = nullptr;

void Progress::Update(std::int32_t value)
{
    constexpr int Cells = 40;
    // Single precision on purpose: the bar shows what that precision gives (29 shows 28).
    const float fraction = static_cast<float>(static_cast<std::uint32_t>(value) / 100.0);
    const int filled = static_cast<int>(static_cast<double>(fraction) * 40.0);
    const int shown = static_cast<int>(fraction * 100.0);
    // For example, 50 gives a fraction of 0.5, 20 filled cells and 50 shown; a repeat of 50, or
    // anything lower, returns without drawing.
    if (shown <= LastPercent)
        return;
    LastPercent = shown;

    std::ostream& out = std::cout;
    out << Red << "\tProgress: " << DarkMagenta << "[" << DarkGreen;
    for (int i = 0; i < filled && i < Cells; ++i)
        out << '|';
    out << DarkGrey;
    for (int i = filled; i < Cells; ++i)
        out << '.';
    out << DarkMagenta << "] " << "- " << Red << LastPercent << "%" << "\r" << std::flush;
}

// The table of distinct image sizes, grouped by width (option "-d").
#pragma once

#include "foundation/List.h"

#include <cstdint>

// One size as the entry reader logs it: the raw 16-bit width of the IWI header in the
// low half, the raw height in the high half. The report reads both as signed numbers.
inline std::int16_t SizeWidth(std::uint32_t size) { return static_cast<std::int16_t>(size & 0xFFFF); }
inline std::int16_t SizeHeight(std::uint32_t size) { return static_cast<std::int16_t>(size >> 16); }

// The sizes that share one width, heights ascending.
using SizeGroup = Pell::List<std::uint32_t>;
constexpr int SizeGroupStep = 16;

// Widths shown side by side, and the characters each one takes.
constexpr int SizeReportColumns = 5;
constexpr int SizeCellWidth = 15;

// Sorts `sizes` by width (signed) and prints the report to standard output: a title, then
// the widths in ascending order, five columns to a block, each column listing that
// width's heights in ascending order, each block closed by a separator line. An empty
// list prints the title alone. Any number of distinct widths is shown. `sizes` is left
// sorted by width; sizes of equal width keep their relative order.
void PrintSizeReport(Pell::List<std::uint32_t>& sizes);

// Prints one cell of the report to standard output, always SizeCellWidth characters: the
// width right-aligned in 6, " x ", the height left-aligned in 6 (both signed); 15 spaces
// when `group` has no entry at `row`. The stream's formatting flags are left as found.
void PrintSizeCell(const SizeGroup& group, int row);

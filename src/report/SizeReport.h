// The table of distinct image sizes, grouped by width (option "-d").
#pragma once

#include "foundation/List.h"

#include <cstdint>

// Sorts `sizes` by width and prints the report; each element holds the width in its low
// 16 bits and the height in its high 16 bits.
void PrintSizeReport(Pell::List<std::uint32_t>& sizes);

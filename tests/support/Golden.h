// Golden transcripts: expected standard output kept in tests/golden/<name>.txt.
// Run the tests with SKYREND_REGENERATE=1 to rewrite them, then review with git diff.
#pragma once

#include <string>

namespace support {

// Compares `actual` (after StripVolatile) with the golden file; returns a failure message
// or an empty string.
std::string CompareWithGolden(const std::string& name, const std::string& actual);

} // namespace support

#define EXPECT_GOLDEN(name, actual)                                           \
    do {                                                                      \
        const std::string goldenFailure = support::CompareWithGolden(name, actual); \
        EXPECT_TRUE(goldenFailure.empty()) << goldenFailure;                  \
    } while (0)

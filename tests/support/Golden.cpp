/*
 * Compares a run's transcript, with its volatile parts stripped, against a stored text file under
 * tests/golden; an empty result means a match, and otherwise the message shows both texts.
 */
#include "support/Golden.h"

#include "support/ToolRun.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace support {

std::string CompareWithGolden(const std::string& name, const std::string& actual)
{
    const std::string path = std::string(SKYREND_SOURCE_DIR) + "/tests/golden/" + name + ".txt";
    const std::string stripped = StripVolatile(actual);
    const char* regenerate = std::getenv("SKYREND_REGENERATE");
    // Only a value starting with '1' rewrites the stored file and reports a match; any other value
    // compares.
    if (regenerate != nullptr && regenerate[0] == '1') {
        std::ofstream(path, std::ios::binary) << stripped;
        return std::string();
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "missing golden file " + path + " (run with SKYREND_REGENERATE=1)";
    std::stringstream expected;
    expected << file.rdbuf();
    // The comparison is byte for byte, so a line ending that differs counts.
    if (expected.str() == stripped)
        return std::string();
    return "transcript differs from " + path + "\n--- expected\n" + expected.str() + "\n--- actual\n" + stripped;
}

} // namespace support

#include "app/Progress.h"
#include "support/CaptureStdout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Bar(int filled, int percent)
{
    return "\tProgress: [" + std::string(filled, '|') + std::string(40 - filled, '.') + "] - " +
           std::to_string(percent) + "%\r";
}

// Reports a sequence from a fresh bar and returns what each report drew.
std::vector<std::string> Draw(const std::vector<int>& reports)
{
    LastPercent = -1;
    Progress progress;
    Pell::ClassCallback<Progress> callback(&progress, &Progress::Update);
    std::vector<std::string> drawn;
    for (int value : reports) {
        support::CaptureStdout capture;
        callback.Call(value);
        drawn.push_back(capture.text());
    }
    return drawn;
}

TEST(ProgressBar, DrawsOnlyWhenTheShownPercentageGrows)
{
    const auto drawn = Draw({0, 0, 1, 2, 29, 35, 50, 100});
    EXPECT_EQ(drawn[0], Bar(0, 0));
    EXPECT_EQ(drawn[1], "");          // the same percentage again
    EXPECT_EQ(drawn[2], "");          // 1 shows as 0 in single precision
    EXPECT_EQ(drawn[3], Bar(0, 1));   // 2 shows as 1, no cell yet
    EXPECT_EQ(drawn[4], Bar(11, 28)); // 29 shows as 28
    EXPECT_EQ(drawn[5], Bar(13, 34)); // 35 shows as 34, with 13 cells
    EXPECT_EQ(drawn[6], Bar(20, 50));
    EXPECT_EQ(drawn[7], Bar(40, 100));
}

TEST(ProgressBar, ExactValuesShowAsThemselves)
{
    for (int value : {5, 10, 20, 25, 50, 100}) {
        const auto drawn = Draw({value});
        EXPECT_NE(drawn[0].find("- " + std::to_string(value) + "%"), std::string::npos) << value;
    }
}

} // namespace

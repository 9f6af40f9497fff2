// The page's export job: one at a time, the order handed to its thread whole, its report
// read while it runs; no timing involved, the runner waits for the test to let it go.
#include "view/ExportJob.h"

#include <gtest/gtest.h>

#include <future>

namespace {

// The order carries one texture with the given key, so the test can tell which order reached the
// runner.
ExportOrder OrderOf(std::uint32_t key)
{
    ExportOrder order;
    order.OutputFolder = "out";
    order.Textures.push_back({0, key});
    return order;
}

TEST(ExportJob, RunsOneAtATimeAndReportsWhatTheRunTold)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<std::uint32_t> seenKey;
    int runs = 0;
    // On its first call the runner reports, hands the key back and then blocks on released, so the
    // job is still running while the test checks it; later calls return 1 at once.
    ExportJob job([&](const ExportOrder& order, ExportReport& report) {
        if (++runs == 1) {
            report.Archive(0, 2, "a.ipak");
            // The expected status shows this as percent 100, and archive 0 of 2 as archive 1.
            report.Percent(140);
            seenKey.set_value(order.Textures.at(0).Key);
            released.wait();
            report.Line("DDS Exported", "1");
            return 0;
        }
        return 1;
    });
    EXPECT_NE(job.StatusJson().find("\"state\":\"idle\""), std::string::npos);
    ASSERT_TRUE(job.Start(OrderOf(1234)));
    EXPECT_EQ(seenKey.get_future().get(), 1234u);
    EXPECT_TRUE(job.Running());
    EXPECT_FALSE(job.Start(OrderOf(5))) << "a second export while one runs";
    EXPECT_EQ(job.StatusJson(), "{\"state\":\"running\",\"archive\":1,\"archives\":2,\"name\":\"a.ipak\","
                                "\"percent\":100,\"lines\":[],\"status\":0}");
    release.set_value();
    // Running turns false only after the runner has returned, so the status read after this loop
    // is the final one.
    while (job.Running())
        std::this_thread::yield();
    EXPECT_EQ(job.StatusJson(), "{\"state\":\"done\",\"archive\":1,\"archives\":2,\"name\":\"a.ipak\","
                                "\"percent\":100,\"lines\":[[\"DDS Exported\",\"1\"]],\"status\":0}");
    // The next starts afresh, and a failed run says so.
    ASSERT_TRUE(job.Start(OrderOf(6)));
    while (job.Running())
        std::this_thread::yield();
    // The second run reported nothing, so each field is back at its empty value, and status is the
    // runner's return value, 1.
    EXPECT_EQ(job.StatusJson(), "{\"state\":\"done\",\"archive\":0,\"archives\":0,\"name\":\"\",\"percent\":0,"
                                "\"lines\":[],\"status\":1}");
    EXPECT_EQ(runs, 2);
}

TEST(ExportJob, ARunThatThrowsEndsAsAFailureAndTheJobGoesOn)
{
    // The job catches the runner's exception: it adds an Export Failed line, sets status to 1, and
    // still accepts the next Start.
    ExportJob job([](const ExportOrder&, ExportReport&) -> int { throw std::bad_alloc(); });
    ASSERT_TRUE(job.Start(OrderOf(1)));
    while (job.Running())
        std::this_thread::yield();
    EXPECT_NE(job.StatusJson().find("\"lines\":[[\"Export Failed\","), std::string::npos) << job.StatusJson();
    EXPECT_NE(job.StatusJson().find("\"status\":1}"), std::string::npos);
    EXPECT_TRUE(job.Start(OrderOf(2)));
}

} // namespace

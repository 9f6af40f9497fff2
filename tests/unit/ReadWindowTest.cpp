// Reads through the window give what reads of the file itself give, wherever they fall:
// within what it holds, across its end, past the file's end, larger than it.
#include "fixture/Fixture.h"
#include "ipak/ReadWindow.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ReadWindow, GivesWhatTheFileHolds)
{
    support::TempDir dir;
    fixture::Bytes bytes(200000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
    fixture::WriteFile(dir / "f", bytes);
    const Platform::FileHandle file = Platform::OpenForReading((dir / "f").c_str());
    ASSERT_NE(file, Platform::InvalidFile);
    ReadWindow window;
    // offset, count: in order and back, across the window's end, at and past the file's end.
    const std::pair<std::uint64_t, std::size_t> reads[] = {
        {0, 141},     {141, 4000},  {60000, 10000}, {65000, 2000}, {100, 50},     {130000, 70000},
        {199990, 50}, {200000, 10}, {250000, 10},   {5, 0},        {1000, 90000}, {199000, 1000},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(read.first);
        std::vector<unsigned char> got(read.second + 1, 0xAB);
        const std::size_t count = window.ReadAt(file, got.data(), read.second, read.first);
        const std::size_t expected =
            read.first >= bytes.size() ? 0 : std::min<std::size_t>(read.second, bytes.size() - read.first);
        ASSERT_EQ(count, expected);
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + count, bytes.begin() + read.first));
        EXPECT_EQ(got[read.second], 0xAB); // nothing written past the count asked for
    }
    Platform::CloseFile(file);
}

/*
 * Checks how List grows: capacity rises in whole steps (16 unless setStep changes it) and makeRoom
 * also raises count. Release empties the list, and a byte size past 32 bits is refused.
 */
#include "foundation/List.h"

#include <gtest/gtest.h>

using Pell::List;

TEST(List, GrowsInWholeSteps)
{
    List<int> list;
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(list.append(i));
    EXPECT_EQ(list.capacity, 16);
    list.append(16);
    EXPECT_EQ(list.capacity, 32);
    EXPECT_EQ(list.count, 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(list[i], i);
}

TEST(List, MakeRoomRoundsUpToTheStep)
{
    List<int> list;
    ASSERT_TRUE(list.makeRoom(20));
    // Twenty elements round up to two steps of 16, so capacity is 32.
    EXPECT_EQ(list.capacity, 32);
    EXPECT_EQ(list.count, 20);

    List<int> empty;
    ASSERT_TRUE(empty.makeRoom(0));
    EXPECT_EQ(empty.storage, nullptr);
    EXPECT_EQ(empty.count, 0);
}

TEST(List, SetStepWithoutStorageOnlyRecordsIt)
{
    List<int> list;
    list.setStep(2048);
    EXPECT_EQ(list.storage, nullptr);
    list.append(1);
    EXPECT_EQ(list.capacity, 2048);
}

TEST(List, ReleaseThenAppendStartsOver)
{
    List<int> list;
    for (int i = 0; i < 40; ++i)
        list.append(i);
    list.release();
    EXPECT_EQ(list.capacity, 0);
    EXPECT_EQ(list.count, 0);
    list.append(7);
    EXPECT_EQ(list.capacity, 16);
    EXPECT_EQ(list[0], 7);
}

TEST(List, RefusesAByteSizeBeyond32Bits)
{
    List<std::uint64_t> list;
    // 2^30 eight-byte elements need 2^33 bytes, past 32 bits, so the call fails and leaves the
    // list as it was.
    EXPECT_FALSE(list.makeRoom(1 << 30));
    EXPECT_EQ(list.storage, nullptr);
    EXPECT_EQ(list.count, 0);
}

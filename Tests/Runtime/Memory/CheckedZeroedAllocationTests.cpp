/*
 * Checks a zeroing allocation whose count times size is tested for overflow; its blocks are
 * released with the C library's free.
 */
#include "Runtime/Memory/CheckedZeroedAllocation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "Tests/Support/LogCapture.h"

namespace
{
TEST(CheckedZeroedAllocation, ZeroesAndRefusesOverflowingProducts)
{
    auto* bytes = static_cast<unsigned char*>(AllocateZeroedChecked(10, 7));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 70; ++i)
        ASSERT_EQ(bytes[i], 0);
    std::free(bytes);

    orvan::test::LogCapture log;
    // This product is exactly SIZE_MAX + 1 and would wrap to 0.
    EXPECT_EQ(AllocateZeroedChecked(SIZE_MAX / 8 + 1, 8), nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Overflow in memory allocator."});
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    // Zero elements cannot overflow, whatever the element size.
    void* none = AllocateZeroedChecked(0, SIZE_MAX);
    std::free(none);
    EXPECT_EQ(log.Count(), 1u);
}
}

/*
 * Compares label names with a table of identifiers, and checks the alignment of blocks from
 * ORVAN_MALLOC_ALIGNED.
 */
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Memory/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
struct LabelNameCase
{
    int identifier;
    const char* name;
};

TEST(MemLabel, NamesMatchTheOutOfMemoryReport)
{
    // 149 still has a name of its own, while 150 and 661 both answer "Custom".
    const LabelNameCase cases[] = {
        {0, "TempLabels"}, {1, "TempAlloc"}, {3, "TempOverflow"}, {9, "NewDelete"}, {52, "BaseObject"},
        {69, "String"}, {71, "DynamicArray"}, {135, "Bootstrap"}, {149, "CachingManager"}, {150, "Custom"}, {661, "Custom"},
    };
    for (const LabelNameCase& c : cases)
        EXPECT_STREQ(GetMemLabelName(MemLabelId{c.identifier}), c.name) << c.identifier;
}

TEST(MemoryEntryPoints, AlignmentIsAtLeastSixteenAndHonoured)
{
    for (size_t alignment : {1u, 8u, 16u, 64u, 4096u})
    {
        void* p = ORVAN_MALLOC_ALIGNED(kMemDefault, 24, alignment);
        ASSERT_NE(p, nullptr);
        // Requests below 16 are held to 16: 1 and 8 must give a multiple of 16, 4096 a multiple of
        // 4096.
        size_t effective = alignment < 16 ? 16 : alignment;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % effective, 0u) << alignment;
        ORVAN_FREE(kMemDefault, p);
    }
}
}

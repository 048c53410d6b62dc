/*
 * Checks how UTF16String converts UTF-8 and who owns the resulting buffer. A string either owns
 * units allocated under its memory label or views units that belong to someone else. Allocation
 * counters created before the strings show that owned buffers are freed and viewed ones are left
 * alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/UTF16String.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
std::vector<uint16_t> Units(const UTF16String& s)
{
    return std::vector<uint16_t>(s.GetData(), s.GetData() + s.GetLength());
}

TEST(UTF16String, EmptyTextHasNoBuffer)
{
    orvan::test::AllocationCounter counter;
    UTF16String s("", kMemUTF16String);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetData(), nullptr);
    EXPECT_FALSE(s.OwnsData());
    EXPECT_EQ(counter.Allocations(), 0);
}

TEST(UTF16String, ConvertsUtf8IntoOwnedUnits)
{
    struct Case
    {
        const char* utf8;
        std::vector<uint16_t> units;
    };
    const Case cases[] = {
        {"abc", {'a', 'b', 'c'}},
        {"a\xC3\xA9\xE2\x82\xAC", {'a', 0x00E9, 0x20AC}},
        {"\xF0\x9F\x98\x80!", {0xFFFD, '!'}},              // outside the basic plane: one replacement unit
        {"x\xE2\x82", {'x'}},                                // a cut-off last sequence is left out
    };
    for (const Case& c : cases)
    {
        // The inner block destroys the string before the live blocks are counted.
        orvan::test::AllocationCounter counter;
        {
            UTF16String s(c.utf8, kMemUTF16String);
            EXPECT_TRUE(s.OwnsData());
            EXPECT_EQ(Units(s), c.units) << c.utf8;
            EXPECT_EQ(counter.Allocations(kMemUTF16String), 1);
        }
        EXPECT_EQ(counter.LiveBlocks(kMemUTF16String), 0);
    }
}

TEST(UTF16String, CopiesOwnTheirUnitsAndAssignmentKeepsTheLabel)
{
    UTF16String source("hello", kMemUTF16String);
    UTF16String copy(source, kMemString);
    EXPECT_EQ(copy.GetMemoryLabel(), kMemString);
    EXPECT_NE(copy.GetData(), source.GetData());
    EXPECT_EQ(Units(copy), Units(source));

    UTF16String target("old text", kMemString);
    // Assignment copies the units but keeps the target's own label, so its buffer stays accounted
    // to kMemString.
    target = source;
    EXPECT_EQ(target.GetMemoryLabel(), kMemString);
    EXPECT_EQ(Units(target), Units(source));

    UTF16String empty(kMemUTF16String);
    target = empty;
    EXPECT_EQ(target.GetLength(), 0);
    EXPECT_FALSE(target.OwnsData());
}

TEST(UTF16String, ViewOfManagedCharactersCopiesAndFreesNothing)
{
    const uint16_t managed[] = {'a', 'b', 'c', 'd'};
    orvan::test::AllocationCounter counter;
    {
        UTF16String view(kMemUTF16String);
        view.Assign("owned", 5);
        // Switching to a view must release the buffer that Assign made; otherwise a live block
        // would remain at the end.
        view.AssignView(managed, 4);
        EXPECT_EQ(view.GetData(), managed);
        EXPECT_EQ(view.GetLength(), 4);
        EXPECT_FALSE(view.OwnsData());
        // A null pointer gives length 0, whatever length is passed with it.
        view.AssignView(nullptr, 3);
        EXPECT_EQ(view.GetLength(), 0);
        // The string is destroyed while it views the local array, which its destructor must not
        // free.
        view.AssignView(managed, 2);
    }
    EXPECT_EQ(counter.Allocations(), 1);
    EXPECT_EQ(counter.LiveBlocks(kMemUTF16String), 0);
}

TEST(UTF16String, AsciiTest)
{
    const uint16_t ascii[] = {'a', 0x7F};
    const uint16_t accented[] = {'a', 0x80};
    EXPECT_TRUE(IsAsciiText(ascii, 2));
    EXPECT_FALSE(IsAsciiText(accented, 2));
    // The same array passes with length 1, because the unit 0x80 then lies outside the range.
    EXPECT_TRUE(IsAsciiText(accented, 1));
}

TEST(UTF16String, IllegalUtf8LeavesItEmpty)
{
    // An overlong form, a stray continuation byte and an encoded surrogate. The valid "ab" before
    // the stray byte is not kept either.
    for (const char* utf8 : {"\xC0\xAF", "ab\x80", "\xED\xA0\x80"})
    {
        UTF16String s(utf8, kMemUTF16String);
        EXPECT_EQ(s.GetLength(), 0) << utf8;
    }
}
}

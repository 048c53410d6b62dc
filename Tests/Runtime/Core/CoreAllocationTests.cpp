/*
 * Counts the heap blocks that engine strings and arrays take while an AllocationCounter is alive.
 * Objects under test are created after the counter, and inputs that should not count are prepared
 * before it. Where frees matter, the objects live in an inner scope, so their destructors have run
 * before the counts are read. Counts are asked for one label or over all labels.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Serialize/CoreTypes/CoreStringTransfer.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Serialize/CoreTypes/DynamicArrayTransfer.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::AllocationCounter;

TEST(CoreStringAllocations, TextsOfUpTo15CharactersNeverAllocate)
{
    struct Case
    {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so each row carries its own
        // code.
        void (*run)();
    };
    const Case cases[] = {
        {"construct and copy", [] {
             // Exactly 15 characters, the longest text that stays inline.
             core::string s("fifteen chars!!");
             core::string copy(s);
             copy = s;
         }},
        {"append up to 15", [] {
             core::string s;
             for (int i = 0; i < 15; ++i)
                 s += 'x';
         }},
        {"assign, resize, reserve, erase", [] {
             core::string s("abc");
             s = "another text";
             s.resize(15, 'y');
             s.reserve(15);
             s.erase(2, 3);
         }},
        {"concatenate and lower", [] {
             core::string left("LEFT");
             // Both steps stay inline: "LEFTright" has 9 characters and the full text 13.
             core::string both = left + "right" + left;
             core::string lower = CoreStringToLower(both);
         }},
        {"substr and find", [] {
             core::string s("abcdefgh");
             core::string part = s.substr(2, 4);
             (void)part.find("de");
         }},
    };
    for (const Case& c : cases)
    {
        AllocationCounter counter;
        c.run();
        EXPECT_EQ(counter.Allocations(), 0) << c.name;
        // Counted apart from allocations, so a block resized in place would show up as well.
        EXPECT_EQ(counter.Reallocations(), 0) << c.name;
    }
}

TEST(CoreStringAllocations, SixteenCharactersTakeOneBlockOf17Bytes)
{
    AllocationCounter counter;
    {
        core::string s("sixteen chars!!!", kMemFile);
        EXPECT_EQ(counter.Allocations(kMemFile), 1);
        // 16 characters and the terminating zero.
        EXPECT_EQ(counter.RequestedBytes(kMemFile), 17u);
    }
    EXPECT_EQ(counter.LiveBlocks(kMemFile), 0);
    // The total over all labels is also one, so nothing was allocated elsewhere on the side.
    EXPECT_EQ(counter.Allocations(), 1);
}

TEST(CoreStringAllocations, ExternalStringsCostNothingUntilChanged)
{
    const char* text = "a literal longer than fifteen characters";
    AllocationCounter counter;
    core::string ref = CoreStringRefFromCString(text, kMemString);
    core::string copy(ref);
    core::string assigned;
    // Assigning from an external string passes the reference on, even though the text is too long
    // for inline storage.
    assigned = ref;
    EXPECT_EQ(counter.Allocations(), 0);

    // Write access needs a private copy, and this text is longer than 15 characters, so the copy
    // takes a block.
    copy.mutable_data()[0] = 'A';
    EXPECT_EQ(counter.Allocations(kMemString), 1);
}

TEST(CoreStringAllocations, FailedLengthCheckAllocatesNothing)
{
    orvan::test::LogCapture log;
    // The first four bytes are a little-endian length of 2147483647 with a single character behind
    // it. The array below claims 268435455 ints and has bytes for one. The length must be checked
    // against the data before memory is requested for it.
    orvan::test::MemoryReadTransfer reader(std::vector<uint8_t>{0xff, 0xff, 0xff, 0x7f, 'a'});
    orvan::test::MemoryReadTransfer arrayReader(std::vector<uint8_t>{0xff, 0xff, 0xff, 0x0f, 1, 2, 3, 4});
    AllocationCounter counter;
    core::string s;
    dynamic_array<int32_t> ints;
    EXPECT_FALSE(TransferStringBinaryRead(s, reader));
    EXPECT_FALSE(TransferInt32ArrayBinaryRead(ints, arrayReader));
    EXPECT_EQ(counter.Allocations(kMemString), 0);
    EXPECT_EQ(counter.Allocations(kMemDynamicArray), 0);
    const std::string corrupted = "The file 'MemoryStream' is corrupted! Remove it and launch orvan again!\n[Position out of bounds!]";
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{corrupted, corrupted}));
}

TEST(DynamicArrayAllocations, BorrowedBufferCostsNothingUntilItOverflows)
{
    int buffer[16];
    AllocationCounter counter;
    {
        dynamic_array<int> array(kMemFile);
        // Starts with no elements and room for 16, so the loop fills the borrowed buffer exactly.
        array.set_external(buffer, 0, 16);
        for (int i = 0; i < 16; ++i)
            array.push_back(i);
        EXPECT_EQ(counter.Allocations(), 0);

        // The 17th element does not fit; the array moves to its own block with twice the capacity,
        // 32 ints.
        array.push_back(16);
        EXPECT_EQ(counter.Allocations(kMemFile), 1);
        EXPECT_EQ(counter.RequestedBytes(kMemFile), 32 * sizeof(int));
    }
    // Only the owned block is freed, under the array's label.
    EXPECT_EQ(counter.Frees(), 1);
    EXPECT_EQ(counter.LiveBlocks(kMemFile), 0);
}

TEST(DynamicArrayAllocations, SwappedBlocksAreFreedUnderTheirOwnLabels)
{
    AllocationCounter counter;
    {
        dynamic_array<int> a(kMemFile);
        dynamic_array<int> b(kMemSerialization);
        a.push_back(1);
        b.push_back(2);
        // Label and block have to move together, or each destructor would free the other array's
        // block under the wrong label.
        a.swap(b);
    }
    EXPECT_EQ(counter.Frees(kMemFile), 1);
    EXPECT_EQ(counter.Frees(kMemSerialization), 1);
    EXPECT_EQ(counter.LiveBlocks(kMemFile), 0);
    EXPECT_EQ(counter.LiveBlocks(kMemSerialization), 0);
}

TEST(DynamicArrayAllocations, ArraysOfEngineStringsFreeTheirStrings)
{
    // 30 characters are too long for inline storage, so each string needs a block.
    const std::string longText(30, 'z');
    AllocationCounter counter;
    {
        dynamic_array<core::string> names;
        for (int i = 0; i < 5; ++i)
            names.push_back(core::string(longText.c_str()));
        names.resize(2);
        // Shrinking the array destroys the three strings cut off and frees their blocks at once.
        EXPECT_EQ(counter.LiveBlocks(kMemString), 2);
    }
    // Each of the five rounds allocates twice, for the temporary and for the element. Growth of
    // the array adds none, so elements are moved without copying their text.
    EXPECT_EQ(counter.Allocations(kMemString), 10);
    EXPECT_EQ(counter.LiveBlocks(kMemString), 0);
    EXPECT_EQ(counter.LiveBlocks(kMemDynamicArray), 0);
}

/*
 * Checks how the engine's growable array obtains, keeps and gives up its storage. The tests follow
 * capacity, data pointer, ownership and memory label through growth, borrowing of a caller's
 * buffer, copying, swapping and shrinking. Requests that cannot be met must return false and leave
 * the array as it was; a captured log tells whether the allocator was asked, since its refusal is
 * reported while a count rejected earlier stays silent. The last test repeats growth and copying
 * with strings, whose elements need real construction and destruction.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// No allocator can serve this many elements (a quarter of the address space).
template<typename T>
constexpr size_t kImpossibleCount = static_cast<size_t>(-1) / 4 / sizeof(T);

template<typename T>
std::vector<T> Contents(const dynamic_array<T>& array)
{
    return std::vector<T>(array.begin(), array.end());
}
}

TEST(DynamicArray, DefaultArrayIsEmptyUnderItsLabel)
{
    dynamic_array<int> array;
    EXPECT_EQ(array.data(), nullptr);
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_TRUE(array.owns_data());
    EXPECT_EQ(array.get_memory_label().identifier, 71);
    EXPECT_EQ(dynamic_array<int>(kMemFile).get_memory_label(), kMemFile);
}

TEST(DynamicArray, PushBackDoublesTheCapacity)
{
    dynamic_array<int> array;
    std::vector<size_t> capacities;
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(array.push_back(i * 10));
        capacities.push_back(array.capacity());
    }
    // The first push makes room for one. The second and third find the block full and double it to
    // 2 and 4, the fourth fits, and the fifth doubles it to 8.
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8}));
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 10, 20, 30, 40}));
}

TEST(DynamicArray, PushingAnElementOfItselfSurvivesTheGrowth)
{
    dynamic_array<int64_t> array;
    array.push_back(7);
    array.push_back(8);
    // Full at two elements, so the next push must reallocate while its argument still refers into
    // the old block. The value has to be taken before that block is released, or the third element
    // would not reliably be 7.
    ASSERT_EQ(array.capacity(), 2u);
    array.push_back(array[0]);
    EXPECT_EQ(Contents(array), (std::vector<int64_t>{7, 8, 7}));
}

TEST(DynamicArray, BorrowedBufferIsUsedUntilItOverflows)
{
    int buffer[16] = {};
    dynamic_array<int> array(kMemFile);
    // Size 0 and capacity 16: the array starts empty but may fill the whole buffer before it needs
    // memory of its own.
    array.set_external(buffer, 0, 16);
    for (int i = 0; i < 16; ++i)
        array.push_back(i);
    EXPECT_EQ(array.data(), buffer);
    EXPECT_FALSE(array.owns_data());
    EXPECT_EQ(buffer[15], 15);

    // The 17th element does not fit, so the contents move to an owned block of twice the borrowed
    // capacity.
    array.push_back(16);
    EXPECT_NE(array.data(), buffer);
    EXPECT_TRUE(array.owns_data());
    EXPECT_EQ(array.capacity(), 32u);
    EXPECT_EQ(array.size(), 17u);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(array[i], i);
    // The caller's buffer is left as it was; destroying the array must not free it.
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[15], 15);
}

TEST(DynamicArray, ResizeZeroFillsAndShrinkingKeepsTheCapacity)
{
    const int values[] = {1, 2, 3, 4};
    dynamic_array<int> array;
    array.assign(values, values + 4);
    ASSERT_TRUE(array.resize(10));
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0}));
    const size_t capacity = array.capacity();
    array.resize(2);
    EXPECT_EQ(array.capacity(), capacity);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2}));

    // The block still holds old values behind the second element; growing from 2 to 5 must
    // overwrite them with the given 9.
    array.resize(5, 9);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 9, 9, 9}));
}

TEST(DynamicArray, ReserveIsExactOnlyWhenAsked)
{
    struct Case
    {
        size_t capacity;
        size_t request;
        bool exact;
        size_t expected;
    };
    // An inexact request gets the larger of itself and twice the present capacity: 5 on top of 4
    // gives 8, while 20 stays 20. A request below the present capacity changes nothing, even when
    // exact.
    const Case cases[] = {
        {4, 5, true, 5},
        {4, 5, false, 8},
        {4, 20, false, 20},
        {8, 3, true, 8},
        {0, 3, false, 3},
    };
    for (const Case& c : cases)
    {
        dynamic_array<int> array;
        // From capacity 0 doubling still gives 0, so the request decides and the array starts with
        // exactly c.capacity.
        array.reserve(c.capacity);
        array.reserve(c.request, c.exact);
        EXPECT_EQ(array.capacity(), c.expected) << c.capacity << " -> " << c.request;
    }
}

TEST(DynamicArray, FailedReallocationKeepsTheData)
{
    dynamic_array<int64_t> array;
    for (int i = 0; i < 3; ++i)
        array.push_back(i + 1);
    const int64_t* block = array.data();
    const size_t capacity = array.capacity();

    orvan::test::LogCapture log;
    EXPECT_FALSE(array.reserve(kImpossibleCount<int64_t>));
    EXPECT_FALSE(array.resize(kImpossibleCount<int64_t>));
    // Beyond what a capacity can even express: refused before any allocator is asked.
    EXPECT_FALSE(array.reserve(static_cast<size_t>(-1)));
    // Two lines for three refusals: the last request ends before the allocator and logs nothing.
    EXPECT_EQ(log.FirstLines(), std::vector<std::string>(2, "Could not allocate memory: System out of memory!"));
    EXPECT_EQ(array.data(), block);
    EXPECT_EQ(array.capacity(), capacity);
    EXPECT_EQ(Contents(array), (std::vector<int64_t>{1, 2, 3}));

    // The array stays usable.
    array.push_back(4);
    array.push_back(5);
    EXPECT_EQ(Contents(array), (std::vector<int64_t>{1, 2, 3, 4, 5}));
}

// The largest count whose capacity word (count shifted left by one) still holds count × element size is passed to
// the allocator, which refuses it and reports; one more is refused before the allocator is asked, silently. A
// 12-byte element shows the bound is rounded down, not taken from a power of two.
template<typename T>
void ExpectCountBoundAt(size_t largest)
{
    dynamic_array<T> array;
    // One element gives a size and capacity of 1, which the checks at the end must find unchanged.
    array.push_back(T{});
    {
        orvan::test::LogCapture log;
        EXPECT_FALSE(array.reserve(largest)) << sizeof(T);
        EXPECT_EQ(log.FirstLines(), std::vector<std::string>{"Could not allocate memory: System out of memory!"}) << sizeof(T);
    }
    {
        orvan::test::LogCapture log;
        // Neither argument wraps around: for one-byte elements largest is kMax / 2, so doubling it
        // gives kMax - 1.
        EXPECT_FALSE(array.reserve(largest + 1)) << sizeof(T);
        EXPECT_FALSE(array.reserve(largest * 2)) << sizeof(T);
        EXPECT_EQ(log.Count(), 0u) << sizeof(T);
    }
    EXPECT_EQ(array.size(), 1u);
    EXPECT_EQ(array.capacity(), 1u);
}

TEST(DynamicArray, CountsBeyondWhatACapacityCanExpressAreRefusedBeforeTheAllocator)
{
    struct Twelve
    {
        int32_t a, b, c;
    };
    constexpr size_t kMax = static_cast<size_t>(-1);
    // The divisor is twice the element size, since the shifted count costs one bit: 2 for one
    // byte, 16 for eight and 24 for twelve.
    ExpectCountBoundAt<uint8_t>(kMax / 2);
    ExpectCountBoundAt<int64_t>(kMax / 16);
    ExpectCountBoundAt<Twelve>(kMax / 24);
}

TEST(DynamicArray, FailedGrowthOfBorrowedStorageKeepsTheBuffer)
{
    int buffer[2] = {5, 6};
    dynamic_array<int> array;
    // Size and capacity are both 2, so the buffer is full; the failed request must neither drop it
    // nor mark it as owned.
    array.set_external(buffer, 2, 2);
    orvan::test::LogCapture log;
    EXPECT_FALSE(array.reserve(kImpossibleCount<int>));
    EXPECT_EQ(log.FirstLines(), std::vector<std::string>{"Could not allocate memory: System out of memory!"});
    EXPECT_EQ(array.data(), buffer);
    EXPECT_FALSE(array.owns_data());
    EXPECT_EQ(Contents(array), (std::vector<int>{5, 6}));
}

TEST(DynamicArray, CopiesTakeTheSourceLabelAndExactCapacity)
{
    dynamic_array<int> source(kMemFile);
    for (int i = 0; i < 5; ++i)
        source.push_back(i);
    // Spare room in the source makes the exact copies below distinguishable: they hold 5 slots,
    // not 8.
    ASSERT_EQ(source.capacity(), 8u);

    dynamic_array<int> copy(source);
    EXPECT_EQ(copy.get_memory_label(), kMemFile);
    EXPECT_EQ(copy.capacity(), 5u);
    EXPECT_EQ(Contents(copy), Contents(source));

    dynamic_array<int> assigned;
    assigned.push_back(42);
    assigned = source;
    // Unlike copy construction, assignment keeps the target's own label and takes only the
    // elements.
    EXPECT_EQ(assigned.get_memory_label(), kMemDynamicArray);
    EXPECT_EQ(assigned.capacity(), 5u);
    EXPECT_EQ(Contents(assigned), Contents(source));

    const auto& same = assigned;
    // Source and target are the same object here, so releasing the old block before copying would
    // lose the elements.
    assigned = same;
    EXPECT_EQ(Contents(assigned), Contents(source));

    dynamic_array<int> emptyCopy{dynamic_array<int>(kMemFile)};
    EXPECT_EQ(emptyCopy.data(), nullptr);
}

TEST(DynamicArray, SwapExchangesStorageAndLabels)
{
    dynamic_array<int> a(kMemFile);
    dynamic_array<int> b(kMemSerialization);
    a.push_back(1);
    b.push_back(2);
    b.push_back(3);
    const int* blockA = a.data();
    a.swap(b);
    EXPECT_EQ(a.get_memory_label(), kMemSerialization);
    EXPECT_EQ(b.get_memory_label(), kMemFile);
    // The blocks change hands without copying elements, and each label travels with its block, so
    // memory is still released under the label it came from.
    EXPECT_EQ(b.data(), blockA);
    EXPECT_EQ(Contents(a), (std::vector<int>{2, 3}));
    EXPECT_EQ(Contents(b), (std::vector<int>{1}));
}

TEST(DynamicArray, SizedConstructionShrinkAndClear)
{
    dynamic_array<float> sized(6, kMemFile);
    EXPECT_EQ(sized.size(), 6u);
    EXPECT_EQ(sized.capacity(), 6u);

    dynamic_array<int> array;
    for (int i = 0; i < 5; ++i)
        array.push_back(i);
    // Five pushes left a capacity of 8; shrinking cuts it to the size.
    ASSERT_TRUE(array.shrink_to_fit());
    EXPECT_EQ(array.capacity(), 5u);
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 1, 2, 3, 4}));

    array.clear();
    EXPECT_EQ(array.capacity(), 5u);
    // With size 0 there is nothing to hold, so shrinking gives up the block entirely, whereas
    // clear alone kept all 5 slots.
    ASSERT_TRUE(array.shrink_to_fit());
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_EQ(array.data(), nullptr);

    array.push_back(1);
    array.clear_dealloc();
    EXPECT_EQ(array.data(), nullptr);
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_EQ(array.size(), 0u);
}

TEST(DynamicArray, EmplaceBackReturnsTheNewSlot)
{
    dynamic_array<int> array;
    // The slot already counts towards the size but has no defined value until the caller writes
    // it.
    int* slot = array.emplace_back_uninitialized();
    ASSERT_NE(slot, nullptr);
    *slot = 3;
    EXPECT_EQ(Contents(array), (std::vector<int>{3}));
}

TEST(DynamicArray, StorageHasTheRequestedAlignment)
{
    dynamic_array<float, 64> array;
    // Three floats need just 12 bytes, so the 64-byte alignment must come from the template
    // argument and not from the size of the request.
    array.resize(3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(array.data()) % 64, 0u);
}

TEST(DynamicArray, ArraysOfEngineStringsCopyAndDestroyTheirStrings)
{
    const std::string longText(40, 'x');
    dynamic_array<core::string> names;
    names.push_back(core::string(longText.c_str()));
    // Each push copies an element of the same array, and some of them reallocate, so the source
    // string must survive until it is copied.
    for (int i = 0; i < 4; ++i)
        names.push_back(names[0]);
    // Grows from five to seven; the two added strings are constructed as empty ones under the
    // string label, not left as raw zeroed memory.
    names.resize(7);
    EXPECT_EQ(names[6].get_memory_label(), kMemString);
    EXPECT_TRUE(names[6].empty());

    dynamic_array<core::string> copy(names);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(std::string(copy[i].c_str()), longText);
        // Different addresses show that each copy has characters of its own.
        EXPECT_NE(copy[i].data(), names[i].data());
    }
    names.resize(1);
    names.clear_dealloc();
    // The originals are destroyed by now, so a shared block would be dangling here.
    EXPECT_EQ(std::string(copy[4].c_str()), longText);
}

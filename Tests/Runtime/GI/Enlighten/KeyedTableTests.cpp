/*
 * Exercises the key tables, the sorted guid queue and the reference table of the GI runtime as
 * plain CPU objects. The key containers take entries in any order and hand them back sorted by
 * unsigned words and free of duplicates, so their content hash depends on the keys alone; the
 * expected hashes are chained by hand with ComputeHash128. The guid vector reports a duplicate at
 * the insertion itself, and the reference table is watched through a counter that notes when its
 * last reference goes.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/HashFunctions.h"
#include "Runtime/GI/Enlighten/GILights.h"
#include "Runtime/GI/Enlighten/KeyedTable.h"
#include "Runtime/GI/Enlighten/ReferenceTable.h"
#include "Runtime/GI/Enlighten/SortedGuidVector.h"

namespace
{
Hash128 H(uint64_t first, uint64_t second)
{
    Hash128 hash;
    hash.u64[0] = first;
    hash.u64[1] = second;
    return hash;
}

// The running value from (0, 0) through each key's 16 bytes, written out by hand.
Hash128 Chained(std::initializer_list<Hash128> keys)
{
    // Both words are carried on from key to key, so the result depends on the order of the list.
    // Callers therefore pass the keys already sorted.
    uint64_t a = 0;
    uint64_t b = 0;
    for (const Hash128& key : keys)
        ComputeHash128(key.u64, 16, &a, &b);
    return H(a, b);
}

TEST(GIHashSet, NormalisesLazilyInUnsignedWordOrder)
{
    HashSet set;
    const Hash128 high = H(0x8000000000000000ull, 0);   // above every word below 2^63 when unsigned
    set.Append(high);
    set.Append(H(1, 2));
    // Three keys share the first word 1, which makes the second word decide their order, and the
    // repeated (1, 2) must collapse: four appends leave three entries.
    set.Append(H(1, 1));
    set.Append(H(1, 2));
    const dynamic_array<Hash128>& hashes = set.Entries();
    ASSERT_EQ(hashes.size(), 3u);
    EXPECT_EQ(hashes[0], H(1, 1));
    EXPECT_EQ(hashes[1], H(1, 2));
    EXPECT_EQ(hashes[2], high);
    // A signed comparison would take the high key for the lowest value and put it first, which
    // would change this hash as well as the order.
    EXPECT_EQ(set.GetContentHash(), Chained({H(1, 1), H(1, 2), high}));
}

TEST(GIHashSet, ContentHashIsCachedUntilAChange)
{
    HashSet empty;
    EXPECT_EQ(empty.GetContentHash(), Hash128());

    HashSet set;
    set.Append(H(5, 5));
    EXPECT_EQ(set.GetContentHash(), Chained({H(5, 5)}));
    EXPECT_EQ(set.GetContentHash(), Chained({H(5, 5)}));
    // Two reads but one computation: the second read returned the cached value.
    EXPECT_EQ(set.GetContentHashComputations(), 1u);

    EXPECT_FALSE(set.Remove(H(9, 9)));   // absent: nothing changes, nothing is recomputed
    set.GetContentHash();
    EXPECT_EQ(set.GetContentHashComputations(), 1u);

    set.Append(H(5, 5));                // already present: same content after normalising
    EXPECT_EQ(set.GetContentHash(), Chained({H(5, 5)}));
    // An append drops the cached value even when its key turns out to be a duplicate, so the count
    // rises to 2 although the hash stays the same.
    EXPECT_EQ(set.GetContentHashComputations(), 2u);

    set.Clear();
    EXPECT_EQ(set.GetContentHash(), Hash128());
}

TEST(GIHashSet, RemoveMovesTheLastIntoTheGapAndResorts)
{
    HashSet set;
    const Hash128 list[] = {H(4, 0), H(1, 0), H(3, 0), H(2, 0)};
    set.Assign(list, 4);
    // Sorted, the list is 1, 2, 3, 4. With the last entry moved into the gap it reads 1, 4, 3, so
    // it has to be sorted again before it is read or searched.
    EXPECT_TRUE(set.Remove(H(2, 0)));
    const dynamic_array<Hash128>& hashes = set.Entries();
    ASSERT_EQ(hashes.size(), 3u);
    EXPECT_EQ(hashes[0], H(1, 0));
    EXPECT_EQ(hashes[1], H(3, 0));
    EXPECT_EQ(hashes[2], H(4, 0));
    EXPECT_TRUE(set.Contains(H(4, 0)));
    EXPECT_FALSE(set.Contains(H(2, 0)));

    const Hash128 other[] = {H(7, 7)};
    set.Assign(other, 1);
    EXPECT_EQ(set.GetContentHash(), Chained({H(7, 7)}));
}

TEST(GIHashSet, DifferenceListsWhatToAddAndRemove)
{
    HashSet loaded;
    HashSet wanted;
    const Hash128 a[] = {H(3, 0), H(1, 0), H(2, 0)};
    const Hash128 b[] = {H(2, 0), H(3, 0), H(1, 0)};
    loaded.Assign(a, 3);
    wanted.Assign(b, 3);
    dynamic_array<Hash128> toAdd;
    dynamic_array<Hash128> toRemove;
    EXPECT_EQ(ComputeHashSetDifference(loaded, wanted, toAdd, toRemove), 0u);

    const Hash128 c[] = {H(4, 0), H(2, 0), H(0, 9)};
    wanted.Assign(c, 3);
    // The return value counts both lists. Against the loaded 1, 2, 3 the wanted set lacks 1 and 3
    // and brings (0, 9) and 4, which makes two removals and two additions.
    EXPECT_EQ(ComputeHashSetDifference(loaded, wanted, toAdd, toRemove), 4u);
    ASSERT_EQ(toAdd.size(), 2u);
    EXPECT_EQ(toAdd[0], H(0, 9));
    EXPECT_EQ(toAdd[1], H(4, 0));
    ASSERT_EQ(toRemove.size(), 2u);
    EXPECT_EQ(toRemove[0], H(1, 0));
    EXPECT_EQ(toRemove[1], H(3, 0));
}

TEST(GIKeyedTable, RecordsKeepOnePerKeyAndHashOnlyTheKeys)
{
    KeyedTable<GuidRecord> first;
    KeyedTable<GuidRecord> second;
    for (uint64_t k : {3u, 1u, 2u})
        first.Append()->key = H(k, 0);
    for (uint64_t k : {2u, 3u, 1u, 3u})
    {
        GuidRecord* record = second.Append();
        record->key = H(k, 0);
        // Only the second table fills in guids, and it appends key 3 twice, so equal hashes show
        // that payload, order and repetition do not count. Both records of key 3 carry the same
        // guid, so the test leaves open which of them is kept.
        record->guid.bytes[0] = uint8_t(k);
    }
    EXPECT_EQ(first.GetContentHash(), second.GetContentHash());
    EXPECT_EQ(second.size(), 3u);
    GuidRecord* found = second.Find(H(3, 0));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->guid.bytes[0], 3);
    EXPECT_EQ(second.Find(H(4, 0)), nullptr);

    KeyedTable<GuidRecord> single;
    single.Append()->key = H(6, 1);
    EXPECT_EQ(single.GetContentHash(), Chained({H(6, 1)}));
}

TEST(GIHashIntPair, ChainsBothValuesFromZero)
{
    int32_t values[2] = {7, -3};
    uint64_t a = 0;
    uint64_t b = 0;
    ComputeHash128(&values[0], 4, &a, &b);
    // The second value continues from the state the first one left, which is why swapping the pair
    // gives another hash.
    ComputeHash128(&values[1], 4, &a, &b);
    EXPECT_EQ(HashIntPair(7, -3), H(a, b));
    EXPECT_FALSE(HashIntPair(7, -3) == HashIntPair(-3, 7));
}

TEST(GISortedGuidVector, InsertAndEraseKeepKeyOrderWithoutDuplicates)
{
    auto guid = [](uint8_t first, uint8_t high) {
        SystemGuid g;
        g.bytes[0] = first;
        g.bytes[7] = high;   // the top byte of the first word
        return g;
    };
    SortedGuidVector queue;
    EXPECT_TRUE(queue.Insert(guid(1, 0x80)));
    EXPECT_TRUE(queue.Insert(guid(9, 0)));
    EXPECT_TRUE(queue.Insert(guid(2, 0)));
    // A duplicate is refused with false and leaves the size at 3.
    EXPECT_FALSE(queue.Insert(guid(9, 0)));
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue.Guids()[0], guid(2, 0));
    EXPECT_EQ(queue.Guids()[1], guid(9, 0));
    // On a little-endian machine guid(1, 0x80) has the first word 0x8000000000000001 and so sorts
    // after guid(9, 0), although its first byte is smaller.
    EXPECT_EQ(queue.Guids()[2], guid(1, 0x80));

    EXPECT_FALSE(queue.Erase(guid(3, 0)));
    EXPECT_TRUE(queue.Erase(guid(9, 0)));
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.Guids()[1], guid(1, 0x80));
    EXPECT_FALSE(queue.Contains(guid(9, 0)));
}
}

namespace
{
// Release only sets a flag instead of deleting, so the objects can live on the stack and be
// inspected after their last reference is gone.
struct Counted
{
    int count = 1;
    bool destroyed = false;
    void Retain() { ++count; }
    void Release()
    {
        if (--count < 1)
            destroyed = true;
    }
};

TEST(GIReferenceTable, ClearingAndDestroyingReleaseEveryReference)
{
    Counted shared;
    Counted owned;
    {
        ReferenceTable<Counted> table;
        // The table takes over the caller's reference and adds none. This extra one is for the
        // table; the initial one stays with the test, so the count is back at 1 after Clear.
        shared.Retain();
        EXPECT_TRUE(table.Append(&shared));
        EXPECT_TRUE(table.Append(&owned));
        EXPECT_TRUE(table.Append(nullptr));
        table.Clear();
        EXPECT_EQ(table.size(), 0u);
        EXPECT_EQ(shared.count, 1);
        EXPECT_TRUE(owned.destroyed);

        shared.Retain();
        // Left in the table so that its destructor has a reference to release when the scope ends.
        table.Append(&shared);
    }
    EXPECT_EQ(shared.count, 1);
    EXPECT_FALSE(shared.destroyed);
}
}

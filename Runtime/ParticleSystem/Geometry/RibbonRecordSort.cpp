#include "Runtime/ParticleSystem/Geometry/RibbonRecordSort.h"

#include <cstring>
#include <utility>

namespace
{
constexpr ptrdiff_t kRibbonInsertionSortLimit = 31;

// a, b, c end in descending key order.
void OrderThreeDescending(RibbonSortRecord* a, RibbonSortRecord* b, RibbonSortRecord* c)
{
    if (b->key > a->key)
        std::swap(*a, *b);
    if (c->key > b->key)
        std::swap(*b, *c);
    if (b->key > a->key)
        std::swap(*a, *b);
}

// Puts the pivot's median into the last record.
void ChooseRibbonPivot(RibbonSortRecord* first, RibbonSortRecord* last)
{
    const ptrdiff_t n = last - first;
    RibbonSortRecord* mid = first + n / 2;
    if (n <= 64)
    {
        OrderThreeDescending(first, mid, last);
    }
    else
    {
        const ptrdiff_t s = n / 8;
        OrderThreeDescending(first, first + s, first + 2 * s);
        OrderThreeDescending(mid - s, mid, mid + s);
        OrderThreeDescending(last - 2 * s, last - s, last);
        OrderThreeDescending(first + s, mid, last - s);
    }
    std::swap(*mid, *last);
}

// The pivot (in the last record) moves to its final place, which is returned. The pivot stops the
// first upward scan; after an exchange each scan stops at the latest at the record the other one
// placed, so the scans test no bounds.
RibbonSortRecord* PartitionRibbonRecords(RibbonSortRecord* first, RibbonSortRecord* last)
{
    const uint64_t k = last->key;
    RibbonSortRecord* i = first;
    RibbonSortRecord* j = last - 1;
    // Presorted ranges give long first runs: step over four records at a time while they fit.
    while (last - i >= 4 && ((i[0].key > k) & (i[1].key > k) & (i[2].key > k) & (i[3].key > k)))
        i += 4;
    while (i->key > k)
        ++i;
    // The first downward scan has nothing below it to stop at unless the first record's key is at
    // least k; lending it k for that scan stops it where the bound would.
    const uint64_t firstKey = first->key;
    if (firstKey < k)
        first->key = k;
    while (j - first >= 4 && ((j[0].key < k) & (j[-1].key < k) & (j[-2].key < k) & (j[-3].key < k)))
        j -= 4;
    while (k > j->key)
        --j;
    first->key = firstKey;
    while (i < j)
    {
        std::swap(*i, *j);
        do
            ++i;
        while (i->key > k);
        do
            --j;
        while (k > j->key);
    }
    std::swap(*i, *last);
    return i;
}

// Sift-down in a heap whose first record holds the smallest key. Keys never shrink along the path
// of smaller children, so walking it to the bottom and climbing back to the first key larger
// than the moving one lands where the step-by-step descent stops, with half the comparisons.
void SiftRibbonRecordDown(RibbonSortRecord* heap, ptrdiff_t count, ptrdiff_t at)
{
    const RibbonSortRecord moving = heap[at];
    const ptrdiff_t top = at;
    ptrdiff_t child = 2 * at + 1;
    while (child + 1 < count)
    {
        if (heap[child + 1].key < heap[child].key)
            ++child;
        heap[at] = heap[child];
        at = child;
        child = 2 * at + 1;
    }
    if (child < count)
    {
        heap[at] = heap[child];
        at = child;
    }
    while (at > top)
    {
        const ptrdiff_t parent = (at - 1) / 2;
        if (!(moving.key < heap[parent].key))
            break;
        heap[at] = heap[parent];
        at = parent;
    }
    heap[at] = moving;
}

void HeapSortRibbonRecords(RibbonSortRecord* first, ptrdiff_t count)
{
    for (ptrdiff_t parent = (count - 2) / 2; parent >= 0; --parent)
        SiftRibbonRecordDown(first, count, parent);
    for (ptrdiff_t size = count - 1; size > 0; --size)
    {
        std::swap(first[0], first[size]);
        SiftRibbonRecordDown(first, size, 0);
    }
}

// A record larger than the first goes straight to the front; any other stops at the first record
// at the latest, so the inner loop needs no bound.
void InsertionSortRibbonRecords(RibbonSortRecord* first, RibbonSortRecord* end)
{
    for (RibbonSortRecord* next = first + 1; next < end; ++next)
    {
        const RibbonSortRecord moving = *next;
        if (moving.key > first->key)
        {
            std::memmove(first + 1, first, size_t(next - first) * sizeof(RibbonSortRecord));
            *first = moving;
            continue;
        }
        RibbonSortRecord* at = next;
        while ((at - 1)->key < moving.key)
        {
            *at = *(at - 1);
            --at;
        }
        *at = moving;
    }
}
}

void SortRibbonRecords(RibbonSortRecord* first, RibbonSortRecord* end, ptrdiff_t budget)
{
    while (end - first > kRibbonInsertionSortLimit && budget >= 1)
    {
        RibbonSortRecord* last = end - 1;
        ChooseRibbonPivot(first, last);
        RibbonSortRecord* p = PartitionRibbonRecords(first, last);
        budget = budget / 2 + budget / 4;
        const ptrdiff_t left = p - first;
        const ptrdiff_t right = end - (p + 1);
        // A side of one record or none is already in place.
        if (left < right)
        {
            if (left > 1)
                SortRibbonRecords(first, p, left);
            first = p + 1;
        }
        else
        {
            if (right > 1)
                SortRibbonRecords(p + 1, end, right);
            end = p;
        }
    }
    const ptrdiff_t count = end - first;
    if (count > kRibbonInsertionSortLimit)
        HeapSortRibbonRecords(first, count);
    else if (count > 1)
        InsertionSortRibbonRecords(first, end);
}

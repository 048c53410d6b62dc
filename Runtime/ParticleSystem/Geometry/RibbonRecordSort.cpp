#include "Runtime/ParticleSystem/Geometry/RibbonRecordSort.h"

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

// The pivot (in the last record) moves to its final place, which is returned.
RibbonSortRecord* PartitionRibbonRecords(RibbonSortRecord* first, RibbonSortRecord* last)
{
    const uint64_t k = last->key;
    RibbonSortRecord* i = first;
    RibbonSortRecord* j = last - 1;
    for (;;)
    {
        while (i < last && i->key > k)
            ++i;
        while (j > first && k > j->key)
            --j;
        if (i >= j)
            break;
        std::swap(*i, *j);
        ++i;
        --j;
    }
    std::swap(*i, *last);
    return i;
}

// Sift-down in a heap whose first record holds the smallest key.
void SiftRibbonRecordDown(RibbonSortRecord* heap, ptrdiff_t count, ptrdiff_t at)
{
    const RibbonSortRecord moving = heap[at];
    for (;;)
    {
        ptrdiff_t child = 2 * at + 1;
        if (child >= count)
            break;
        if (child + 1 < count && heap[child + 1].key < heap[child].key)
            ++child;
        if (moving.key < heap[child].key)
            break;
        heap[at] = heap[child];
        at = child;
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

void InsertionSortRibbonRecords(RibbonSortRecord* first, RibbonSortRecord* end)
{
    for (RibbonSortRecord* next = first + 1; next < end; ++next)
    {
        const RibbonSortRecord moving = *next;
        RibbonSortRecord* at = next;
        while (at > first && (at - 1)->key < moving.key)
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
        if (left < right)
        {
            SortRibbonRecords(first, p, left);
            first = p + 1;
        }
        else
        {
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

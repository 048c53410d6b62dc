#pragma once
// The order ribbons join their particles in: records sorted descending by key (ribbon group in the
// high word, the particle's age bits in the low word), so each group runs oldest to youngest.
// An unstable introsort in place: pivot by medians, partition, recursion into the smaller side
// only, heap sort once the budget runs out, insertion sort for ranges of up to 31 records.
#include <cstddef>
#include <cstdint>

struct RibbonSortRecord
{
    uint32_t index;
    uint64_t key;
};

// Orders [first, end) descending by key; callers pass the record count as the budget.
void SortRibbonRecords(RibbonSortRecord* first, RibbonSortRecord* end, ptrdiff_t budget);

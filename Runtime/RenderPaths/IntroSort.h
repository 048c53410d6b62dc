#pragma once
// The one sort of the camera passes' draw items: a quicksort that finishes short ranges by
// insertion sort and falls back to heap sort when its depth budget runs out, so no input makes
// it quadratic. Not stable.
#include <cstddef>
#include <utility>

constexpr ptrdiff_t kIntroSortInsertionLimit = 31;

namespace introsort_detail
{
template <typename T, typename Less>
void InsertionSort(T* items, ptrdiff_t count, Less& less)
{
    for (ptrdiff_t i = 1; i < count; ++i)
    {
        T value = std::move(items[i]);
        ptrdiff_t j = i;
        for (; j > 0 && less(value, items[j - 1]); --j)
            items[j] = std::move(items[j - 1]);
        items[j] = std::move(value);
    }
}

template <typename T, typename Less>
void SiftDown(T* items, ptrdiff_t root, ptrdiff_t count, Less& less)
{
    for (;;)
    {
        ptrdiff_t child = 2 * root + 1;
        if (child >= count)
            return;
        if (child + 1 < count && less(items[child], items[child + 1]))
            ++child;
        if (!less(items[root], items[child]))
            return;
        std::swap(items[root], items[child]);
        root = child;
    }
}

template <typename T, typename Less>
void HeapSort(T* items, ptrdiff_t count, Less& less)
{
    for (ptrdiff_t root = count / 2 - 1; root >= 0; --root)
        SiftDown(items, root, count, less);
    for (ptrdiff_t end = count - 1; end > 0; --end)
    {
        std::swap(items[0], items[end]);
        SiftDown(items, 0, end, less);
    }
}

template <typename T, typename Less>
ptrdiff_t MedianOfThree(const T* items, ptrdiff_t a, ptrdiff_t b, ptrdiff_t c, Less& less)
{
    if (less(items[a], items[b]))
    {
        if (less(items[b], items[c]))
            return b;
        return less(items[a], items[c]) ? c : a;
    }
    if (less(items[a], items[c]))
        return a;
    return less(items[b], items[c]) ? c : b;
}

// The pivot's final position; the items before it are not after it, those behind not before it.
template <typename T, typename Less>
ptrdiff_t Partition(T* items, ptrdiff_t count, Less& less)
{
    const ptrdiff_t last = count - 1, middle = count / 2;
    ptrdiff_t pivot;
    if (count > 64)
    {
        const ptrdiff_t step = count / 8;
        const ptrdiff_t a = MedianOfThree(items, 0, step, 2 * step, less);
        const ptrdiff_t b = MedianOfThree(items, middle - step, middle, middle + step, less);
        const ptrdiff_t c = MedianOfThree(items, last - 2 * step, last - step, last, less);
        pivot = MedianOfThree(items, a, b, c, less);
    }
    else
        pivot = MedianOfThree(items, 0, middle, last, less);
    std::swap(items[pivot], items[last]);
    const T& value = items[last];
    ptrdiff_t i = 0, j = last - 1;
    for (;;)
    {
        while (i <= j && less(items[i], value))
            ++i;
        while (j >= i && less(value, items[j]))
            --j;
        if (i >= j)
            break;
        std::swap(items[i], items[j]);
        ++i;
        --j;
    }
    std::swap(items[i], items[last]);
    return i;
}

template <typename T, typename Less>
void IntroSortLoop(T* items, ptrdiff_t count, ptrdiff_t budget, Less& less)
{
    while (count > kIntroSortInsertionLimit)
    {
        if (budget <= 0)
        {
            HeapSort(items, count, less);
            return;
        }
        const ptrdiff_t split = Partition(items, count, less);
        budget = budget / 2 + budget / 4;
        const ptrdiff_t leftCount = split, rightCount = count - split - 1;
        // The smaller part recurses with its own size as its budget; the larger one loops.
        if (leftCount < rightCount)
        {
            IntroSortLoop(items, leftCount, leftCount, less);
            items += split + 1;
            count = rightCount;
        }
        else
        {
            IntroSortLoop(items + split + 1, rightCount, rightCount, less);
            count = leftCount;
        }
    }
    InsertionSort(items, count, less);
}
}

template <typename T, typename Less>
void IntroSort(T* items, size_t count, Less less)
{
    introsort_detail::IntroSortLoop(items, static_cast<ptrdiff_t>(count), static_cast<ptrdiff_t>(count), less);
}

// For an order in which no two items tie, the sorted result is the one permutation there is, whatever the algorithm:
// items already in it are left as they are after one pass of count - 1 comparisons. A still scene hands the camera
// passes their items in order frame after frame; the first item out of order sends the rest to the sort.
template <typename T, typename Less>
void IntroSortUnlessInOrder(T* items, size_t count, Less less)
{
    for (size_t i = 1; i < count; ++i)
    {
        if (less(items[i], items[i - 1]))
        {
            introsort_detail::IntroSortLoop(items, static_cast<ptrdiff_t>(count), static_cast<ptrdiff_t>(count), less);
            return;
        }
    }
}

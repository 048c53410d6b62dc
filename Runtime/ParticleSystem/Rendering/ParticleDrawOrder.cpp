#include "Runtime/ParticleSystem/Rendering/ParticleDrawOrder.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace particle_draw_order_detail
{
constexpr uint32_t kInsertionSortLimit = 31;
constexpr uint32_t kNinePointLimit = 64;
constexpr uint16_t kYoungestInFrontMode = 3;

inline uint32_t KeyBits(const ParticleSortEntry& e)
{
    uint32_t bits;
    std::memcpy(&bits, &e.key, 4);
    return bits;
}

// "a goes before b": the direction is a type, so the comparisons in the loops carry no branch of their own.
struct LargestFirst
{
    bool operator()(const ParticleSortEntry& a, const ParticleSortEntry& b) const { return KeyBits(a) > KeyBits(b); }
};
struct SmallestFirst
{
    bool operator()(const ParticleSortEntry& a, const ParticleSortEntry& b) const { return KeyBits(a) < KeyBits(b); }
};

template<class Before>
void InsertionSortRange(ParticleSortEntry* first, uint32_t count, Before before)
{
    for (uint32_t i = 1; i < count; ++i)
    {
        const ParticleSortEntry value = first[i];
        // A value that goes before the first moves the whole sorted run up at once; any other one stops at
        // an entry it does not go before, so its walk needs no bound.
        if (before(value, first[0]))
        {
            std::memmove(first + 1, first, sizeof(ParticleSortEntry) * i);
            first[0] = value;
            continue;
        }
        uint32_t j = i;
        for (; before(value, first[j - 1]); --j)
            first[j] = first[j - 1];
        first[j] = value;
    }
}

template<class Before>
void HeapSortRange(ParticleSortEntry* first, uint32_t count, Before before)
{
    std::make_heap(first, first + count, before);
    std::sort_heap(first, first + count, before);
}

template<class Before>
uint32_t MedianOfThree(const ParticleSortEntry* e, uint32_t a, uint32_t b, uint32_t c, Before before)
{
    if (before(e[b], e[a]))
        std::swap(a, b);
    if (before(e[c], e[b]))
    {
        b = c;
        if (before(e[b], e[a]))
            b = a;
    }
    return b;
}

template<class Before>
uint32_t ChoosePivot(const ParticleSortEntry* e, uint32_t count, Before before)
{
    const uint32_t last = count - 1, middle = count / 2;
    if (count <= kNinePointLimit)
        return MedianOfThree(e, 0, middle, last, before);
    const uint32_t step = count / 8;
    const uint32_t m0 = MedianOfThree(e, 0, step, 2 * step, before);
    const uint32_t m1 = MedianOfThree(e, middle - step, middle, middle + step, before);
    const uint32_t m2 = MedianOfThree(e, last - 2 * step, last - step, last, before);
    return MedianOfThree(e, m0, m1, m2, before);
}

template<class Before>
void HybridSort(ParticleSortEntry* first, uint32_t count, uint32_t budget, Before before)
{
    while (count > kInsertionSortLimit && budget >= 1)
    {
        const uint32_t pivotIndex = ChoosePivot(first, count, before);
        std::swap(first[pivotIndex], first[count - 1]);
        const ParticleSortEntry pivot = first[count - 1];
        // Two cursors meeting from both ends; keys equal to the pivot stop both, so runs of
        // equal keys split evenly. The pivot at the end bounds the left cursor; the right one needs
        // its bound only until the first swap leaves an entry it stops at behind it.
        int64_t i = 0, j = int64_t(count) - 2;
        while (before(first[i], pivot))
            ++i;
        while (j > 0 && before(pivot, first[j]))
            --j;
        while (i < j)
        {
            std::swap(first[i], first[j]);
            ++i;
            --j;
            while (before(first[i], pivot))
                ++i;
            while (before(pivot, first[j]))
                --j;
        }
        std::swap(first[i], first[count - 1]);
        const uint32_t leftCount = uint32_t(i);
        const uint32_t rightCount = count - uint32_t(i) - 1;
        ParticleSortEntry* right = first + i + 1;
        budget = budget / 2 + budget / 4;
        if (leftCount < rightCount)
        {
            HybridSort(first, leftCount, leftCount, before);
            first = right;
            count = rightCount;
        }
        else
        {
            HybridSort(right, rightCount, rightCount, before);
            count = leftCount;
        }
    }
    if (count > kInsertionSortLimit)
        HeapSortRange(first, count, before);
    else
        InsertionSortRange(first, count, before);
}

template<class Before>
void SortInDrawOrder(ParticleSortEntry* entries, uint32_t count, Before before)
{
    // Particles emitted in order often arrive in exactly the opposite order: one pass turns them.
    uint32_t descendingRun = 1;
    while (descendingRun < count && before(entries[descendingRun], entries[descendingRun - 1]))
        ++descendingRun;
    if (descendingRun == count)
    {
        std::reverse(entries, entries + count);
        return;
    }
    HybridSort(entries, count, count, before);
}

// 1 / sqrt(x) with two refinement steps.
float RefinedReciprocalSqrt(float x)
{
    float y = 1.0f / std::sqrt(x);
    y = y * (1.5f - 0.5f * x * y * y);
    y = y * (1.5f - 0.5f * x * y * y);
    return y;
}
}

void SortParticleDrawOrder(ParticleSortEntry* entries, uint32_t count, bool descending)
{
    if (entries == nullptr || count < 2)
        return;
    if (descending)
        particle_draw_order_detail::SortInDrawOrder(entries, count, particle_draw_order_detail::LargestFirst{});
    else
        particle_draw_order_detail::SortInDrawOrder(entries, count, particle_draw_order_detail::SmallestFirst{});
}

void PrepareParticleDrawOrder(ParticleSortEntry* entries, const ParticleBuffer& buffer, const ParticleRenderData& data, uint16_t sortMode)
{
    using namespace particle_draw_order_detail;
    const uint32_t n = static_cast<uint32_t>(buffer.GetParticleCount());
    if (entries == nullptr || n == 0 || sortMode == 0)
        return;
    if (sortMode == 1)
    {
        // The view axis in simulation space and the camera's place there.
        Vector3f axis(data.depthPlane.x, data.depthPlane.y, data.depthPlane.z);
        const float sq = SqrMagnitude(axis);
        axis = sq > 1e-30f ? axis * RefinedReciprocalSqrt(sq) : Vector3f(0.0f, 0.0f, 1.0f);
        Matrix4x4f simulationToWorldInverse;
        if (!data.systemMatrix.InvertFull(simulationToWorldInverse))
            simulationToWorldInverse.SetIdentity();
        const Vector3f camera = simulationToWorldInverse.MultiplyPoint3(data.cameraToWorld.GetPosition());
        const float base = data.nearClip - Dot(axis, camera);
        for (uint32_t i = 0; i < n; ++i)
        {
            const float d = base + axis.x * buffer.position.x[i] + axis.y * buffer.position.y[i] + axis.z * buffer.position.z[i];
            entries[i] = {i, std::min(d, -1e-6f)};
        }
    }
    else
        for (uint32_t i = 0; i < n; ++i)
        {
            const float inverse = buffer.startLifetimeReciprocal[i];
            const float remaining = std::max(100.0f - buffer.lifePercent[i], 0.0f);
            entries[i] = {i, inverse != 0.0f ? remaining / inverse : 0.0f};
        }
    SortParticleDrawOrder(entries, n, sortMode != kYoungestInFrontMode);
    const uint32_t c4 = (n + 3u) & ~3u;
    for (uint32_t i = n; i < c4; ++i)
        entries[i] = entries[n - 1];
}

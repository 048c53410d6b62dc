#pragma once
// A reference-counted array of points shared between a line or trail renderer and its geometry
// jobs. Writers call Unshare first: a job of the previous pass may still be reading the array.
//
//     SharedLineArray<Vector3f>* positions = SharedLineArray<Vector3f>::Create(kMemRenderer);
//     positions = SharedLineArray<Vector3f>::Unshare(positions);
//     positions->items.push_back(Vector3f(0, 0, 1));
//     SharedLineArray<Vector3f>::Release(positions);
#include <atomic>
#include <cstdint>
#include <new>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/MemoryManager.h"

// The whole record is one cache line: the pass reads the array's size and takes a reference, so
// the count beside the array costs it no other line (a worker's release makes the pass fetch the
// line once, for the reference it must take anyway).
template<class T>
struct alignas(64) SharedLineArray
{
    MemLabelId label;
    dynamic_array<T> items;
    std::atomic<int32_t> referenceCount{1};

    explicit SharedLineArray(MemLabelId memLabel) : label(memLabel), items(memLabel) {}

    static SharedLineArray* Create(MemLabelId memLabel)
    {
        void* memory = ORVAN_MALLOC_ALIGNED(memLabel, sizeof(SharedLineArray), alignof(SharedLineArray));
        return memory != nullptr ? new (memory) SharedLineArray(memLabel) : nullptr;
    }
    void Retain() { referenceCount.fetch_add(1, std::memory_order_relaxed); }
    static void Release(SharedLineArray* shared)
    {
        if (shared == nullptr || shared->referenceCount.fetch_sub(1, std::memory_order_release) != 1)
            return;
        std::atomic_thread_fence(std::memory_order_acquire);
        const MemLabelId memLabel = shared->label;
        shared->~SharedLineArray();
        ORVAN_FREE(memLabel, shared);
    }
    // The array itself when this is its only owner, else a private copy (one reference of the
    // shared one dropped). A failed copy keeps the shared array.
    static SharedLineArray* Unshare(SharedLineArray* shared)
    {
        if (shared == nullptr || shared->referenceCount.load(std::memory_order_acquire) == 1)
            return shared;
        SharedLineArray* copy = Create(shared->label);
        if (copy == nullptr)
            return shared;
        copy->items.assign(shared->items.begin(), shared->items.end());
        Release(shared);
        return copy;
    }

    SharedLineArray(const SharedLineArray&) = delete;
    SharedLineArray& operator=(const SharedLineArray&) = delete;
};

using SharedLinePositions = SharedLineArray<Vector3f>;

// One recorded trail point: where and when it was added, and whether the trail was emitting.
struct TrailPoint
{
    Vector3f position;
    float time;
    uint8_t emitting;
};

using SharedTrailPoints = SharedLineArray<TrailPoint>;

static_assert(sizeof(SharedLinePositions) == 64 && sizeof(SharedTrailPoints) == 64, "a shared line array is one cache line");

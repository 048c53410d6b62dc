#pragma once
// Culling-result records of scriptable render pipelines, pooled process-wide on a lock-free stack
// so a record and its allocations are reused from frame to frame. Each record owns a render-node
// queue and two scratch areas. The pool is a runtime static, emptied at shutdown.
#include <cstddef>
#include <cstdint>

#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Threads/LockFreeStack.h"

struct CullingResultsRecord
{
    explicit CullingResultsRecord(MemLabelId label);
    CullingResultsRecord(const CullingResultsRecord&) = delete;
    CullingResultsRecord& operator=(const CullingResultsRecord&) = delete;

    // The stack links records through it; its first data slot points back at the record.
    LockFreeNode node{};
    RenderNodeQueue queue;
    dynamic_array<uint8_t> scratch[2];
};

class CullingResultsPool
{
public:
    explicit CullingResultsPool(MemLabelId label);
    // Frees every pooled record.
    ~CullingResultsPool();
    CullingResultsPool(const CullingResultsPool&) = delete;
    CullingResultsPool& operator=(const CullingResultsPool&) = delete;

    // A pooled record, or a new one when the pool is empty; null when memory runs out.
    CullingResultsRecord* Acquire();
    // Cleared (nodes, scratch contents) and back in the pool; null does nothing.
    void Release(CullingResultsRecord* record);

private:
    MemLabelId m_Label;
    LockFreeStack* m_Stack;
};

CullingResultsPool& GetCullingResultsPool();

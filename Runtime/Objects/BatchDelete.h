#pragma once
// Deletes many objects in batches of at most 256: every object of a full batch is unregistered
// under the global object mutex, then the batch is handed over for destruction. The player may
// hand batches to a background deleter; by default they are destroyed at once.
#include <cstddef>

#include "Runtime/Objects/Object.h"

class BatchDelete
{
public:
    static constexpr size_t kMaxBatchSize = 256;

    BatchDelete() = default;
    ~BatchDelete() { Flush(); }
    BatchDelete(const BatchDelete&) = delete;
    BatchDelete& operator=(const BatchDelete&) = delete;

    // A persistent object is first forgotten by the persistent manager; a full batch is flushed.
    void Add(Object& object);
    void Flush();

private:
    Object* m_Objects[kMaxBatchSize];
    size_t m_Count = 0;
};

// Receives each flushed batch (already unregistered) and must destroy its objects; null restores
// the immediate destruction.
using BatchDeleteHandler = void (*)(Object** objects, size_t count);
void SetBatchDeleteHandler(BatchDeleteHandler handler);
// Runs destructors and frees each object under its own label.
void DestroyUnregisteredObjects(Object** objects, size_t count);

#include "Runtime/PlayerLoop/BatchDeletion.h"

#include <cstring>

#include "Runtime/Memory/PhysicalMemory.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
struct BatchDeletion
{
    ThreadedStreamBuffer stream;
    Thread thread;

    explicit BatchDeletion(int32_t size) : stream(ThreadedStreamBuffer::kModeThreaded, size, kMemDefault) {}
};

BatchDeletion* gDeletion = nullptr;

void* DeletionThreadMain(void* userData)
{
    ThreadedStreamBuffer& stream = static_cast<BatchDeletion*>(userData)->stream;
    for (;;)
    {
        uint32_t count = 0;
        if (!stream.ReadValueType(count, 8) || count == 0)
            break;
        const void* pointers = stream.GetReadDataPointer(static_cast<int32_t>(count * sizeof(Object*)), 8);
        if (pointers == nullptr)
            break;
        Object* objects[kBatchDeleteMaxObjects];
        std::memcpy(objects, pointers, count * sizeof(Object*));
        for (uint32_t i = 0; i < count; ++i)
            if (objects[i] != nullptr)
                DestroyObjectMemory(objects[i]);
        stream.ReadReleaseData();
    }
    stream.ReadReleaseData();
    return nullptr;
}

// Batches of the object model's own deletions take the same road.
void HandOverBatch(Object** objects, size_t count)
{
    ThreadedStreamBuffer& stream = gDeletion->stream;
    stream.WriteValueType(static_cast<uint32_t>(count), 8);
    void* slots = stream.GetWriteDataPointer(static_cast<int32_t>(count * sizeof(Object*)), 8);
    std::memcpy(slots, objects, count * sizeof(Object*));
    stream.WriteSubmitData();
}

// Unregisters the batch's objects here, then hands the batch to the deletion thread. Unregistering
// runs each object's clean-up step and drops its managed wrapper, so whatever touches engine or
// managed state happens here and the deletion thread only runs destructors and frees memory.
void EndBatchDelete(Object** objects, size_t count)
{
    {
        GlobalObjectMutexLock lock;
        for (size_t i = 0; i < count; ++i)
            if (objects[i] != nullptr)
                UnregisterObject(*objects[i]);
    }
    if (gDeletion == nullptr)
    {
        for (size_t i = 0; i < count; ++i)
            DestroyObjectMemory(objects[i]);
    }
    else
        HandOverBatch(objects, count);
}
}

int32_t GetBatchDeleteStreamSize(int physicalMemoryMB)
{
    return physicalMemoryMB < 2048 ? 256 * 1024 : 1024 * 1024;
}

void StartBatchDeletion()
{
    if (gDeletion != nullptr)
        return;
    gDeletion = new BatchDeletion(GetBatchDeleteStreamSize(GetPhysicalMemoryMB()));
    gDeletion->thread.SetName("BatchDeleteObjects");
    gDeletion->thread.SetPriority(kBelowNormalPriority);
    gDeletion->thread.Run(&DeletionThreadMain, gDeletion);
    SetBatchDeleteHandler(&HandOverBatch);
}

void StopBatchDeletion()
{
    if (gDeletion == nullptr)
        return;
    SetBatchDeleteHandler(nullptr);
    gDeletion->stream.WriteValueType(static_cast<uint32_t>(0), 8);
    gDeletion->stream.WriteSubmitData();
    gDeletion->thread.WaitForExit();
    delete gDeletion;
    gDeletion = nullptr;
}

bool IsBatchDeletionRunning()
{
    return gDeletion != nullptr;
}

void BatchDeleteObjects(const int32_t* instanceIDs, size_t count)
{
    Object* batch[kBatchDeleteMaxObjects];
    for (size_t first = 0; first < count; first += kBatchDeleteMaxObjects)
    {
        const size_t size = count - first < kBatchDeleteMaxObjects ? count - first : kBatchDeleteMaxObjects;
        for (size_t i = 0; i < size; ++i)
            batch[i] = FindLiveObject(instanceIDs[first + i]);
        EndBatchDelete(batch, size);
    }
}

/*
 * Hands out load records from a lock-free list and takes them back, so that one record serves many
 * loads. Start-up fills the list; an acquire pops a record, or makes one when the list is empty or
 * absent, then resets a few fields. A release pushes the record back, or destroys it once the list
 * is gone. The counter follows records made and destroyed, not records in use.
 */
#include "Runtime/Graphics/AsyncTextureLoadPool.h"

#include <atomic>
#include <new>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Graphics/AsyncTextureLoadRecord.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/LockFreeStack.h"

namespace
{
constexpr int kInitialRecords = 32;

// Null until CreatePool runs and again after DestroyPool; acquire and release test it and then
// make or destroy records directly.
LockFreeStack* gFreeRecords = nullptr;
std::atomic<size_t> gRecordCount{0};

AsyncTextureLoadRecord* MakeRecord()
{
    void* memory = ORVAN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(AsyncTextureLoadRecord), 16);
    if (memory == nullptr)
        return nullptr;
    gRecordCount.fetch_add(1, std::memory_order_relaxed);
    return new (memory) AsyncTextureLoadRecord();
}

void DestroyRecord(AsyncTextureLoadRecord* record)
{
    // The record was built by placement new in raw memory, so its destructor is called by hand
    // before the block is freed.
    record->~AsyncTextureLoadRecord();
    ORVAN_FREE(kMemGfxDevice, record);
    gRecordCount.fetch_sub(1, std::memory_order_relaxed);
}

AsyncTextureLoadRecord* FromNode(LockFreeNode* node)
{
    static_assert(offsetof(AsyncTextureLoadRecord, link) == 0, "the pool links records through their first field");
    return reinterpret_cast<AsyncTextureLoadRecord*>(node);
}

void CreatePool(void*)
{
    gFreeRecords = CreateLockFreeStack();
    for (int i = 0; i < kInitialRecords; ++i)
    {
        // A failed allocation is skipped, so the pool may start with fewer records.
        if (AsyncTextureLoadRecord* record = MakeRecord())
            gFreeRecords->Push(&record->link);
    }
}

void DestroyPool(void*)
{
    if (gFreeRecords == nullptr)
        return;
    while (LockFreeNode* node = gFreeRecords->Pop())
        DestroyRecord(FromNode(node));
    DestroyLockFreeStack(gFreeRecords);
    gFreeRecords = nullptr;
}

RuntimeInitRegistration gPoolRegistration(CreatePool, DestroyPool, kRuntimeInitOrderDefault);
}

AsyncTextureLoadRecord::AsyncTextureLoadRecord()
    : link{}
    , path(kMemString)
    , name(kMemString)
{
}

AsyncTextureLoadRecord* AcquireAsyncTextureLoadRecord()
{
    LockFreeNode* node = gFreeRecords != nullptr ? gFreeRecords->Pop() : nullptr;
    AsyncTextureLoadRecord* record = node != nullptr ? FromNode(node) : MakeRecord();
    if (record == nullptr)
        return nullptr;
    // The image sets are cleared and the kind reset for every use; strings keep their blocks.
    record->imageSetA = UploadImageSet{};
    record->imageSetB = UploadImageSet{};
    record->jobKind = kAsyncTextureJobNone;
    record->owner = nullptr;
    record->decodedBuffer = nullptr;
    return record;
}

void ReleaseAsyncTextureLoadRecord(AsyncTextureLoadRecord* record)
{
    if (record == nullptr)
        return;
    // A record still in flight when DestroyPool ran comes back here and is freed instead of kept.
    if (gFreeRecords == nullptr)
    {
        DestroyRecord(record);
        return;
    }
    gFreeRecords->Push(&record->link);
}

size_t GetAsyncTextureLoadRecordCount()
{
    return gRecordCount.load(std::memory_order_relaxed);
}

#pragma once
// Background deletion: objects are unregistered on the main thread and handed, in batches of at
// most 256, to the "BatchDeleteObjects" thread, which runs their destructors and frees them.
#include <cstddef>
#include <cstdint>

constexpr size_t kBatchDeleteMaxObjects = 256;

// The stream size for the device's memory: 256 KB below 2048 MB, else 1 MB.
int32_t GetBatchDeleteStreamSize(int physicalMemoryMB);
void StartBatchDeletion();
// Lets the thread finish the queued batches, then ends it.
void StopBatchDeletion();
bool IsBatchDeletionRunning();
// Deletes the live objects among the IDs; IDs no longer live are skipped. Without the thread the
// objects are destroyed at once.
void BatchDeleteObjects(const int32_t* instanceIDs, size_t count);

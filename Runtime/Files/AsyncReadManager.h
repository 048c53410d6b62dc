#pragma once
// Reads byte ranges of files on the "AsyncReadManager" thread, so that the main and loading
// threads only queue requests and later find them completed; or at once, on the calling thread.
//
//     AsyncReadCommand command;
//     command.path = "/data/sharedassets0.resource";
//     command.buffer = pixels; command.offset = 4096; command.size = 65536;
//     AsyncReadManagerRequest(command);
//     ...
//     if (command.GetStatus() == kAsyncReadDone) UsePixels(pixels);
#include <atomic>
#include <cstdint>

#include "Runtime/Core/CoreString.h"

enum AsyncReadStatus : int32_t
{
    kAsyncReadDone = 0,
    kAsyncReadInProgress = 1,
    kAsyncReadFailed = 2,
};

struct AsyncReadSubRead
{
    void* buffer;
    uint64_t offset;
    uint64_t size;
};

// Owned by the caller, who keeps it and its buffers alive until it completes.
struct AsyncReadCommand
{
    using CompletionCallback = void (*)(AsyncReadCommand& command, AsyncReadStatus status);

    core::string path{kMemFile};
    void* buffer = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
    // Written by the reading thread with release ordering: a caller that loads kAsyncReadDone
    // (acquire) also sees the bytes in the buffer.
    std::atomic<int32_t> status{kAsyncReadDone};
    // Non-zero: complete as failed without reading.
    std::atomic<int32_t> cancelled{0};
    // Optional ranges of the same file, read in order instead of the single range above.
    const AsyncReadSubRead* subReads = nullptr;
    uint32_t subReadCount = 0;
    // When set, receives the status instead of the status field (on the reading thread).
    CompletionCallback callback = nullptr;
    // Left alone by the manager; for the completion callback.
    void* userData = nullptr;
    // Non-zero: served before every queued command without it.
    uint8_t priority = 0;

    AsyncReadStatus GetStatus() const { return static_cast<AsyncReadStatus>(status.load(std::memory_order_acquire)); }
};

// Created once during engine initialisation, destroyed at quit.
void CreateAsyncReadManager();
// Stops the worker after it has completed every queued command, and closes every cached file.
void DestroyAsyncReadManager();
bool IsAsyncReadManagerRunning();

// Queues the command (status becomes kAsyncReadInProgress). Without a manager the command fails.
void AsyncReadManagerRequest(AsyncReadCommand& command);
// Reads the command's single range now, on the calling thread (sub-reads and the cancel flag are
// not looked at), and completes it as the worker would.
void AsyncReadManagerSyncRequest(AsyncReadCommand& command);
// Closes the cached open files of the path (before the file is changed or deleted).
void AsyncReadManagerCloseCachedFile(const core::string& path);

/*
 * Suppresses repeats by keeping a locked, ordered set of the messages already posted. A post first
 * tries to insert its key, and goes on to PostLogEntry only if the insert was new or there is no
 * record to ask; clearing the set lets each message through once more.
 */
#include "Runtime/Logging/LogMessageOnce.h"

#include <cstddef>
#include <set>

#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// Standard containers of the record allocate under the Utility label.
template<typename T>
struct UtilityAllocator
{
    using value_type = T;
    UtilityAllocator() = default;
    template<typename U>
    UtilityAllocator(const UtilityAllocator<U>&)
    {
    }
    T* allocate(size_t count) { return static_cast<T*>(ORVAN_MALLOC_ALIGNED(kMemUtility, count * sizeof(T), alignof(T))); }
    void deallocate(T* pointer, size_t) { ORVAN_FREE(kMemUtility, pointer); }
    // The allocator holds no state, so memory taken through one instance can be freed through any
    // other.
    template<typename U>
    bool operator==(const UtilityAllocator<U>&) const
    {
        return true;
    }
};

struct LogMessageKey
{
    core::string text;
    int32_t mode;
    int32_t instanceID;

    bool operator<(const LogMessageKey& other) const
    {
        // The cheap integer comparisons come first; the text is compared only when both match.
        if (instanceID != other.instanceID)
            return instanceID < other.instanceID;
        if (mode != other.mode)
            return mode < other.mode;
        return text < other.text;
    }
};

// Messages may be posted from any thread, so the set is locked.
struct LogMessageOnceRecord
{
    Mutex mutex;
    std::set<LogMessageKey, std::less<LogMessageKey>, UtilityAllocator<LogMessageKey>> keys;
};

RuntimeStatic<LogMessageOnceRecord> s_LogMessages(kMemUtility, "Log System", "LogMessages");

// True when the key was seen before; records it otherwise.
bool AlreadyLogged(LogMessageOnceRecord& record, const core::string& text, int32_t mode, int32_t instanceID)
{
    Mutex::AutoLock lock(record.mutex);
    // The key holds its own string, so it doesn't depend on the caller's. The same text with mode
    // 0x1 and then 0x4 makes two keys, so both are posted.
    return !record.keys.insert(LogMessageKey{core::string(text, kMemUtility), mode, instanceID}).second;
}
}

void LogMessageOnce(const core::string& text, int32_t mode, int32_t instanceID)
{
    LogMessageOnceRecord* record = s_LogMessages.GetIfCreated();
    if (record != nullptr && AlreadyLogged(*record, text, mode, instanceID))
        return;

    // The record's lock is already released here, so a log callback may itself call LogMessageOnce
    // without deadlocking on it.
    LogEntry entry;
    entry.message = text.c_str();
    entry.mode = mode;
    entry.instanceID = instanceID;
    PostLogEntry(&entry);
}

void ClearLogMessageOnceRecord()
{
    LogMessageOnceRecord* record = s_LogMessages.GetIfCreated();
    if (record == nullptr)
        return;
    Mutex::AutoLock lock(record->mutex);
    record->keys.clear();
}

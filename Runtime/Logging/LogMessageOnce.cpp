#include "Runtime/Logging/LogMessageOnce.h"

#include <cstddef>
#include <set>
#include <string>
#include <tuple>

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
    template<typename U>
    bool operator==(const UtilityAllocator<U>&) const
    {
        return true;
    }
};

using UtilityString = std::basic_string<char, std::char_traits<char>, UtilityAllocator<char>>;

struct LogMessageKey
{
    UtilityString text;
    int32_t mode;
    int32_t instanceID;

    bool operator<(const LogMessageKey& other) const
    {
        return std::tie(instanceID, mode, text) < std::tie(other.instanceID, other.mode, other.text);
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
bool AlreadyLogged(LogMessageOnceRecord& record, const char* text, int32_t mode, int32_t instanceID)
{
    Mutex::AutoLock lock(record.mutex);
    return !record.keys.insert(LogMessageKey{UtilityString(text), mode, instanceID}).second;
}
}

void LogMessageOnce(const char* text, int32_t mode, int32_t instanceID)
{
    if (text == nullptr)
        text = "";
    LogMessageOnceRecord* record = s_LogMessages.GetIfCreated();
    if (record != nullptr && AlreadyLogged(*record, text, mode, instanceID))
        return;

    LogEntry entry;
    entry.message = text;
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

#pragma once
// The one managed float array every script filter's block passes through, pinned by a strong handle, with the
// mutex that lets filters use it one at a time; and a second array of 4096 floats with its own mutex. The audio
// manager makes them on the main thread after each successful start-up, sized for the largest block the kit can
// deliver, so no read ever allocates.
#include <cstddef>
#include <mutex>

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"

class ScriptSampleBuffers
{
public:
    static constexpr size_t kSecondArrayLength = 4096;

    ScriptSampleBuffers() = default;
    ~ScriptSampleBuffers();
    ScriptSampleBuffers(const ScriptSampleBuffers&) = delete;
    ScriptSampleBuffers& operator=(const ScriptSampleBuffers&) = delete;

    // New arrays, the filter one of `capacity` floats; without a managed runtime both stay empty.
    void Rebuild(size_t capacity);
    void Release();

    // Hold filterMutex while using these.
    ScriptingArrayPtr FilterArray() const { return static_cast<ScriptingArrayPtr>(m_FilterArray.cachedTarget); }
    size_t FilterCapacity() const { return m_FilterCapacity; }

    std::mutex filterMutex;
    std::mutex secondMutex;

private:
    GCHandleRecord m_FilterArray;
    size_t m_FilterCapacity = 0;
    GCHandleRecord m_SecondArray;
};

// The length field of a managed array, rewritten in place: the array's storage stays as it was made.
void SetScriptingArrayLengthInPlace(ScriptingArrayPtr array, size_t length);

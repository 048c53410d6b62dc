/*
 * Makes and drops the two managed float arrays, each held by a strong handle, and resets the
 * filter capacity with them.
 */
#include "Modules/Audio/Public/ScriptSampleBuffers.h"

#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Zorbel/Corlib/Array.h"

namespace
{
ScriptingClassPtr SampleBufferFloatClass()
{
    MonoManager* mono = GetMonoManagerPtr();
    return mono != nullptr ? mono->GetCommonClasses().floatSingle : nullptr;
}
}

ScriptSampleBuffers::~ScriptSampleBuffers()
{
    Release();
}

void ScriptSampleBuffers::Rebuild(size_t capacity)
{
    // Both methods lock the filter mutex first, then the second; code needing both must keep that
    // order or risk a deadlock.
    std::lock_guard filterLock(filterMutex);
    std::lock_guard secondLock(secondMutex);
    ReleaseGCHandle(m_FilterArray);
    ReleaseGCHandle(m_SecondArray);
    m_FilterCapacity = 0;
    ScriptingClassPtr floatClass = SampleBufferFloatClass();
    if (floatClass == nullptr || GetScriptingHandleProvider() == nullptr)
        return;
    AcquireStrongGCHandle(m_SecondArray, NewScriptingArray(floatClass, kSecondArrayLength));
    if (ScriptingArrayPtr array = NewScriptingArray(floatClass, capacity))
    {
        AcquireStrongGCHandle(m_FilterArray, array);
        // Capacity stays 0 unless the handle really has a target, so a failed allocation can't
        // look usable.
        if (m_FilterArray.cachedTarget != nullptr)
            m_FilterCapacity = capacity;
    }
}

void ScriptSampleBuffers::Release()
{
    std::lock_guard filterLock(filterMutex);
    std::lock_guard secondLock(secondMutex);
    if (GetScriptingHandleProvider() != nullptr)
    {
        ReleaseGCHandle(m_FilterArray);
        ReleaseGCHandle(m_SecondArray);
    }
    m_FilterArray = GCHandleRecord{};
    m_SecondArray = GCHandleRecord{};
    m_FilterCapacity = 0;
}

// Checks nothing: a length beyond the array's real storage would let managed bounds checks pass
// past its end.
void SetScriptingArrayLengthInPlace(ScriptingArrayPtr array, size_t length)
{
    static_cast<Managed::System::ArrayBase*>(array)->length_ = length;
}

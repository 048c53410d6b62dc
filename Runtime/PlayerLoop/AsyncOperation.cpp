/*
 * Implements the shared lifetime of asynchronous operations and the single completion callback
 * each can carry. An operation starts with one reference and destroys itself when the last is
 * released. On completion the waiter's callback runs first, then its cleanup, then the managed
 * hook. The reference count is atomic but the callback fields are not, so those must be used by
 * one thread at a time.
 */
#include "Runtime/PlayerLoop/AsyncOperation.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
void (*gManagedCompletion)(ScriptingObjectPtr wrapper) = nullptr;
const char* const kAsyncOperationYieldedTwiceMessage =
    "This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only be yielded once.";
}

AsyncOperation::~AsyncOperation()
{
    ReleaseGCHandle(m_ManagedWrapper);
}

void AsyncOperation::Release()
{
    // fetch_sub answers the count before the subtraction, so 1 means this was the last reference.
    // The acquire-release order makes the other owners' earlier writes visible before the
    // destruction.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Copied out first, because the member is gone once the destructor has run and the memory must
    // be freed under the same label.
    const MemLabelId label = m_Label;
    this->~AsyncOperation();
    FreeWithLabel(this, label);
}

bool AsyncOperation::SetCompletionCallback(CompletionCallback callback, int32_t behaviourInstanceID, void* userData, CleanupCallback cleanup)
{
    if (m_CompletionCallback != nullptr)
    {
        ErrorString(kAsyncOperationYieldedTwiceMessage);
        return false;
    }
    m_CompletionCallback = callback;
    m_Behaviour = behaviourInstanceID;
    m_UserData = userData;
    m_Cleanup = cleanup;
    return true;
}

void AsyncOperation::ReleaseCompletionCallback()
{
    if (m_CompletionCallback == nullptr)
        return;
    // Copied and cleared before the call, so a cleanup that comes back to this operation finds no
    // callback and cannot run a second time.
    const CleanupCallback cleanup = m_Cleanup;
    void* const userData = m_UserData;
    m_CompletionCallback = nullptr;
    m_Cleanup = nullptr;
    m_UserData = nullptr;
    if (cleanup != nullptr)
        cleanup(userData);
}

bool AsyncOperation::DropCompletionCallback(void* userData)
{
    // userData identifies the waiter, so one waiter cannot drop a callback that belongs to
    // another.
    if (m_CompletionCallback == nullptr || m_UserData != userData)
        return false;
    m_CompletionCallback = nullptr;
    m_Cleanup = nullptr;
    m_UserData = nullptr;
    return true;
}

void AsyncOperation::InvokeCompletion()
{
    if (m_CompletionCallback != nullptr)
    {
        // Taken off first: the callback may yield, stop or drop waiters, and must find this operation free.
        const CompletionCallback callback = m_CompletionCallback;
        const CleanupCallback cleanup = m_Cleanup;
        void* const userData = m_UserData;
        m_CompletionCallback = nullptr;
        m_Cleanup = nullptr;
        m_UserData = nullptr;
        // A behaviour destroyed meanwhile loses its callback, but its cleanup still runs.
        int keep = 1;
        if (Object* behaviour = FindLiveObject(m_Behaviour))
            keep = callback(behaviour, userData);
        if (cleanup != nullptr && keep != 0)
            cleanup(userData);
    }
    if (ScriptingObjectPtr wrapper = GetGCHandleRecordTarget(m_ManagedWrapper); wrapper != nullptr && gManagedCompletion != nullptr)
        gManagedCompletion(wrapper);
    // Released after the hook, since the wrapper is looked up through this handle.
    ReleaseGCHandle(m_ManagedWrapper);
}

void SetManagedCompletionHook(void (*hook)(ScriptingObjectPtr wrapper))
{
    gManagedCompletion = hook;
}

// Timings are ignored unless a derived class overrides this.
void AsyncOperation::ReportTimes(float, float, float, float)
{
}

// The default has no sliced work: it ignores the budget and reports itself finished on the first
// call.
bool PreloadManagerOperation::IntegrateTimeSliced(int)
{
    return true;
}

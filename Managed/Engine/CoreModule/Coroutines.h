// What scripts yield from coroutines, the managed face of a running coroutine, and the two entry points the
// engine steps coroutines and by-name calls through.
#pragma once
#include "Zorbel/Corlib/Enumerator.h"
#include "Managed/Engine/CoreModule/UnsupportedEntryPoint.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class YieldInstruction : public System::Object {
    ZORBEL_CLASS(YieldInstruction, System::Object)
};

// The engine keeps the running coroutine; this object only carries its record's address.
class Coroutine final : public YieldInstruction {
    ZORBEL_CLASS(Coroutine, YieldInstruction)
    System::IntPtr m_Ptr;
    // Lets the engine free the record; a second call does nothing.
    void Finalize() override
    {
        ReleaseCoroutine(m_Ptr.value);
        m_Ptr.value = 0;
    }
    static void ReleaseCoroutine(intptr_t ptr);
};
static_assert(offsetof(Coroutine, m_Ptr) == 16, "the record's address is the first field");

class WaitForSeconds final : public YieldInstruction {
    ZORBEL_CLASS(WaitForSeconds, YieldInstruction)
    float m_Seconds;
    void ctor(float seconds) {
        YieldInstruction::ctor();
        m_Seconds = seconds;
    }
};
static_assert(offsetof(WaitForSeconds, m_Seconds) == 16, "the seconds are the first field");

class WaitForFixedUpdate final : public YieldInstruction {
    ZORBEL_CLASS(WaitForFixedUpdate, YieldInstruction)
};

class WaitForEndOfFrame final : public YieldInstruction {
    ZORBEL_CLASS(WaitForEndOfFrame, YieldInstruction)
};

// An engine operation that runs in the background; its native record's address is the first field.
class AsyncOperation : public YieldInstruction {
    ZORBEL_CLASS(AsyncOperation, YieldInstruction)
    System::IntPtr m_Ptr;
    // Drops this object's reference to the operation; a second call does nothing.
    void Finalize() override
    {
        InternalDestroy(m_Ptr.value);
        m_Ptr.value = 0;
    }
    static void InternalDestroy(intptr_t ptr);
    // Called by the engine by name once the operation completes.
    void InvokeCompletionEvent() { ReportUnsupportedEntryPoint("OrvanEngine.AsyncOperation.InvokeCompletionEvent"); }
};
static_assert(offsetof(AsyncOperation, m_Ptr) == 16, "the record's address is the first field");

class SetupCoroutine final : public System::Object {
    ZORBEL_CLASS(SetupCoroutine, System::Object)
    // Steps the enumerator and stores MoveNext's answer as one byte at returnValueAddress.
    static void InvokeMoveNext(Ref<System::Collections::IEnumerator> enumerator, System::IntPtr returnValueAddress);
    // Calls the named method of behaviour with the one argument, choosing the overload the argument fits.
    static Ref<System::Object> InvokeMember(Ref<System::Object> behaviour, Ref<System::String> name, Ref<System::Object> variable);
};

}  // namespace Managed::OrvanEngine

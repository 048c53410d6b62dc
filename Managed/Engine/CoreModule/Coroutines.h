// What scripts yield from coroutines, the managed face of a running coroutine, and the two entry points the
// engine steps coroutines and by-name calls through.
#pragma once
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Corlib/Enumerator.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class YieldInstruction : public System::Object {
    ZORBEL_CLASS(YieldInstruction, System::Object)
};

// The engine keeps the running coroutine; this object only carries its record's address.
class Coroutine final : public YieldInstruction {
    ZORBEL_CLASS(Coroutine, YieldInstruction)
    System::IntPtr m_NativeHandle;
    // Lets the engine free the record once; the base finaliser runs even when the release raises.
    void Finalize() override;
    static void ReleaseCoroutine(intptr_t ptr);
};
static_assert(offsetof(Coroutine, m_NativeHandle) == 16, "the record's address is the first field");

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
    Ref<System::Action<Ref<AsyncOperation>>> completionCallback;
    // Drops this object's reference to the operation; a second call does nothing.
    void Finalize() override
    {
        InternalDestroy(m_Ptr.value);
        m_Ptr.value = 0;
    }
    static void InternalDestroy(intptr_t ptr);
    // Called by the engine by name once the operation completes: the callback runs once, and is cleared only when
    // it returns normally.
    void InvokeCompletionEvent()
    {
        if (Ref<System::Action<Ref<AsyncOperation>>> callback = completionCallback; callback.Object())
        {
            callback->Invoke(Ref<AsyncOperation>(this));
            completionCallback = nullptr;
        }
    }
};
static_assert(offsetof(AsyncOperation, m_Ptr) == 16, "the record's address is the first field");

// A yield instruction a script defines by when it stops waiting; the engine steps it like any enumerator.
class ScriptYieldInstruction : public System::Object, public System::Collections::IEnumerator {
    ZORBEL_CLASS(ScriptYieldInstruction, System::Object)
    virtual bool get_stillWaiting() = 0;
    bool MoveNext() override { return get_stillWaiting(); }
    Ref<System::Object> get_Current() override { return nullptr; }
    void Reset() override {}
};

// Waits seconds of real time, whatever the time scale. The end time is set on the first question and cleared
// when the wait ends, so the same object can be yielded again; two coroutines waiting on it share one end time.
class WaitForRealSeconds final : public ScriptYieldInstruction {
    ZORBEL_CLASS(WaitForRealSeconds, ScriptYieldInstruction)
    void ctor(float time)
    {
        System::Object::ctor();
        m_Seconds = time;
        m_WaitUntilTime = -1.0f;
    }
    float get_seconds() { return m_Seconds; }
    void set_seconds(float value) { m_Seconds = value; }
    bool get_stillWaiting() override;

    float m_Seconds;
    float m_WaitUntilTime;
};

class SetupCoroutine final : public System::Object {
    ZORBEL_CLASS(SetupCoroutine, System::Object)
    // Steps the enumerator and stores MoveNext's answer as one byte at returnValueAddress.
    static void InvokeMoveNext(Ref<System::Collections::IEnumerator> enumerator, System::IntPtr returnValueAddress);
    // Calls the named method of behaviour with the one argument, choosing the overload the argument fits.
    static Ref<System::Object> InvokeMember(Ref<System::Object> behaviour, Ref<System::String> name, Ref<System::Object> variable);

    static constexpr const char* kNullAddressMessage = "Return value address cannot be 0.";
    static constexpr const char* kAddressParameterName = "returnValueAddress";
};

}  // namespace Managed::OrvanEngine

/*
 * Supplies the engine-facing half of coroutines: releasing native records, timing real-time waits,
 * and letting the engine step an enumerator or call a method by name. InvokeMoveNext asks the
 * enumerator for its next step and writes the answer to memory the engine supplies. For a
 * script-defined wait that step ends in get_stillWaiting, so true means the coroutine keeps
 * waiting. The class tables in the middle register these types with the core module image.
 */
#include "Managed/Engine/CoreModule/Coroutines.h"

#include <utility>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Exception.h"
#include "Zorbel/Corlib/Reflection.h"
#include "Zorbel/Corlib/Type.h"
#include "Zorbel/InternalCall.h"

namespace Managed::OrvanEngine {

void Coroutine::Finalize() {
    // Takes the handle and leaves zero in one step, before the release, so a release that raises
    // cannot lead to a second one for the same record.
    const intptr_t handle = std::exchange(m_NativeHandle.value, 0);
    zorbel::Finally baseFinalizer([this] { YieldInstruction::Finalize(); });
    // A zero handle means there is no record to give back; the base finalizer still runs through
    // the guard above.
    if (handle != 0) ReleaseCoroutine(handle);
}

void Coroutine::ReleaseCoroutine(intptr_t ptr) {
    ZORBEL_ICALL(void(intptr_t), "OrvanEngine.Coroutine::ReleaseCoroutine(System.IntPtr)")(ptr);
}

void AsyncOperation::InternalDestroy(intptr_t ptr) {
    ZORBEL_ICALL(void(intptr_t), "OrvanEngine.AsyncOperation::InternalDestroy(System.IntPtr)")(ptr);
}

// The tables for the plain yield types list fields or nothing at all: the engine recognises the
// type and reads its data, with no managed method to call.
ZORBEL_CLASS_BEGIN(YieldInstruction, "OrvanEngine", "YieldInstruction", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Coroutine, "OrvanEngine", "Coroutine", CoreModuleImage)
    ZORBEL_FIELD(m_NativeHandle, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(WaitForSeconds, "OrvanEngine", "WaitForSeconds", CoreModuleImage)
    ZORBEL_FIELD(m_Seconds, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(WaitForFixedUpdate, "OrvanEngine", "WaitForFixedUpdate", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(WaitForEndOfFrame, "OrvanEngine", "WaitForEndOfFrame", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ScriptYieldInstruction, "OrvanEngine", "ScriptYieldInstruction", CoreModuleImage)
    ZORBEL_IMPLEMENTS(System::Collections::IEnumerator)
    ZORBEL_METHOD(get_stillWaiting, zorbel::kPublic)
    ZORBEL_METHOD(MoveNext, zorbel::kPublic)
    ZORBEL_METHOD(get_Current, zorbel::kPublic)
    ZORBEL_METHOD(Reset, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(WaitForRealSeconds, "OrvanEngine", "WaitForRealSeconds", CoreModuleImage)
    ZORBEL_FIELD(m_Seconds, zorbel::kPrivate)
    ZORBEL_FIELD(m_WaitUntilTime, zorbel::kPrivate)
    ZORBEL_METHOD_NAMED(ctor, ".ctor", zorbel::kPublic)
    ZORBEL_METHOD(get_seconds, zorbel::kPublic)
    ZORBEL_METHOD(set_seconds, zorbel::kPublic)
    ZORBEL_METHOD(get_stillWaiting, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AsyncOperation, "OrvanEngine", "AsyncOperation", CoreModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kAssembly)
    ZORBEL_FIELD(completionCallback, zorbel::kAssembly)
    ZORBEL_METHOD(InvokeCompletionEvent, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SetupCoroutine, "OrvanEngine", "SetupCoroutine", CoreModuleImage)
    ZORBEL_METHOD(InvokeMoveNext, zorbel::kPublic)
    ZORBEL_METHOD(InvokeMember, zorbel::kPublic)
ZORBEL_CLASS_END()

bool WaitForRealSeconds::get_stillWaiting() {
    // A negative end time marks a wait not yet started. With m_Seconds 2 and a first question at
    // 10.0, the end becomes 12.0; changing the seconds after that does not affect the running
    // wait.
    if (m_WaitUntilTime < 0.0f) m_WaitUntilTime = Time::get_realtimeSinceStartup() + m_Seconds;
    // The comparison is strict: at 11.5 the answer is true, at exactly 12.0 the wait is over.
    if (Time::get_realtimeSinceStartup() < m_WaitUntilTime) return true;
    m_WaitUntilTime = -1.0f;
    return false;
}

void SetupCoroutine::InvokeMoveNext(Ref<System::Collections::IEnumerator> enumerator, System::IntPtr returnValueAddress) {
    // Checked before the enumerator is touched, so it does not advance when its answer could not
    // be stored.
    if (returnValueAddress.value == 0) {
        zorbel::Raise(zorbel::New<System::ArgumentException>(System::String::FromUtf8(kNullAddressMessage),
                                                             System::String::FromUtf8(kAddressParameterName)).Get());
    }
    if (IsNull(enumerator)) zorbel::RaiseNullReference();
    // If MoveNext raises, the exception leaves from here and the byte at the address is not
    // written.
    const bool more = enumerator->MoveNext();
    *reinterpret_cast<uint8_t*>(returnValueAddress.value) = more ? 1 : 0;
}

Ref<System::Object> SetupCoroutine::InvokeMember(Ref<System::Object> behaviour, Ref<System::String> name,
                                                 Ref<System::Object> variable) {
    Ref<System::Array<Ref<System::Object>>> args;
    // A null variable leaves args null and the method is called without arguments, so a null
    // cannot be passed on as an argument.
    if (variable) {
        args = System::Array<Ref<System::Object>>::New(1);
        (*args)[0] = variable;
    }
    using System::Reflection::BindingFlags;
    // Instance 4, Public 16, NonPublic 32 and InvokeMethod 256 add up to 308. Static is not among
    // them, so static methods are not found.
    constexpr int32_t flags = BindingFlags::Instance | BindingFlags::Public | BindingFlags::NonPublic | BindingFlags::InvokeMethod;
    static_assert(flags == 308, "instance methods of any visibility, invoked");
    // The null binder selects the default one, which picks the overload; the method's own return
    // value is passed back to the caller.
    return behaviour->GetType()->InvokeMember(name, flags, nullptr, behaviour, args);
}

}  // namespace Managed::OrvanEngine

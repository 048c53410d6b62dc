#include "Managed/Engine/CoreModule/Coroutines.h"

#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Corlib/Reflection.h"
#include "Zorbel/Corlib/Type.h"
#include "Zorbel/InternalCall.h"

namespace Managed::OrvanEngine {

void Coroutine::ReleaseCoroutine(intptr_t ptr) {
    ZORBEL_ICALL(void(intptr_t), "OrvanEngine.Coroutine::ReleaseCoroutine")(ptr);
}

void AsyncOperation::InternalDestroy(intptr_t ptr) {
    ZORBEL_ICALL(void(intptr_t), "OrvanEngine.AsyncOperation::InternalDestroy")(ptr);
}

ZORBEL_CLASS_BEGIN(YieldInstruction, "OrvanEngine", "YieldInstruction", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Coroutine, "OrvanEngine", "Coroutine", CoreModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(WaitForSeconds, "OrvanEngine", "WaitForSeconds", CoreModuleImage)
    ZORBEL_FIELD(m_Seconds, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(WaitForFixedUpdate, "OrvanEngine", "WaitForFixedUpdate", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(WaitForEndOfFrame, "OrvanEngine", "WaitForEndOfFrame", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AsyncOperation, "OrvanEngine", "AsyncOperation", CoreModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kAssembly)
    ZORBEL_METHOD(InvokeCompletionEvent, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SetupCoroutine, "OrvanEngine", "SetupCoroutine", CoreModuleImage)
    ZORBEL_METHOD(InvokeMoveNext, zorbel::kPublic)
    ZORBEL_METHOD(InvokeMember, zorbel::kPublic)
ZORBEL_CLASS_END()

void SetupCoroutine::InvokeMoveNext(Ref<System::Collections::IEnumerator> enumerator, System::IntPtr returnValueAddress) {
    *reinterpret_cast<bool*>(returnValueAddress.value) = enumerator->MoveNext();
}

Ref<System::Object> SetupCoroutine::InvokeMember(Ref<System::Object> behaviour, Ref<System::String> name,
                                                 Ref<System::Object> variable) {
    Ref<System::Array<Ref<System::Object>>> args;
    if (variable) {
        args = System::Array<Ref<System::Object>>::New(1);
        (*args)[0] = variable;
    }
    using System::Reflection::BindingFlags;
    const int32_t flags = BindingFlags::Instance | BindingFlags::Public | BindingFlags::NonPublic | BindingFlags::InvokeMethod;
    return behaviour->GetType()->InvokeMember(name, flags, nullptr, behaviour, args);
}

}  // namespace Managed::OrvanEngine

/*
 * Wraps a native boot configuration handle in a managed object, refusing a zero handle, and
 * registers that class and FormerlySerializedAsAttribute with the runtime.
 */
#include "Managed/Engine/CoreModule/BootConfigData.h"

#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

void BootConfigData::ctor(System::IntPtr nativeHandle) {
    System::Object::ctor();
    // Checked before the field is written, so a constructed object holds a non-zero handle.
    if (nativeHandle.value == 0) zorbel::RaiseArgument(kNullHandleMessage);
    m_NativeHandle = nativeHandle;
}

Ref<BootConfigData> BootConfigData::WrapBootConfigData(System::IntPtr nativeHandle) {
    // Creation goes through the constructor above, so a zero handle raises here instead of
    // returning null.
    return zorbel::New<BootConfigData>(nativeHandle);
}

ZORBEL_CLASS_BEGIN(BootConfigData, "OrvanEngine", "BootConfigData", CoreModuleImage)
    ZORBEL_FIELD(m_NativeHandle, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(System::IntPtr), zorbel::kPrivate)
    ZORBEL_METHOD(WrapBootConfigData, zorbel::kPrivate)
ZORBEL_CLASS_END()

namespace Serialization {
ZORBEL_CLASS_BEGIN(FormerlySerializedAsAttribute, "OrvanEngine.Serialization", "FormerlySerializedAsAttribute", CoreModuleImage)
    ZORBEL_FIELD(m_oldName, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<System::String>), zorbel::kPublic)
    ZORBEL_METHOD(get_oldName, zorbel::kPublic)
ZORBEL_CLASS_END()
}  // namespace Serialization

}  // namespace Managed::OrvanEngine

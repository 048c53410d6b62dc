// OrvanEngine.BootConfigData: the managed face of the player's boot settings, holding the native record's handle.
#pragma once
#include <cstddef>
#include "Zorbel/Corlib/Attribute.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class BootConfigData final : public System::Object {
    ZORBEL_CLASS(BootConfigData, System::Object)
    System::IntPtr m_NativeHandle;

    // A zero handle raises ArgumentException: no object stands for no record.
    void ctor(System::IntPtr nativeHandle);
    // Called by the engine by name.
    static Ref<BootConfigData> WrapBootConfigData(System::IntPtr nativeHandle);

    static constexpr const char* kNullHandleMessage = "BootConfigData handle is null";
};
static_assert(offsetof(BootConfigData, m_NativeHandle) == 16, "the handle is the first field, where natives read it");

// OrvanEngine.Serialization.FormerlySerializedAsAttribute: the name a field was stored under before a rename.
namespace Serialization {
class FormerlySerializedAsAttribute final : public System::Attribute {
    ZORBEL_CLASS(FormerlySerializedAsAttribute, System::Attribute)
    Ref<System::String> m_oldName;
    void ctor(Ref<System::String> oldName)
    {
        System::Attribute::ctor();
        m_oldName = oldName;
    }
    Ref<System::String> get_oldName() { return m_oldName; }
};
}  // namespace Serialization

}  // namespace Managed::OrvanEngine

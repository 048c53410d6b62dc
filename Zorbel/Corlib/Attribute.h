// System.Attribute and the attributes the runtime and the serializer look up.
#pragma once
#include "Zorbel/Corlib/Object.h"

namespace Managed::System {

class Attribute : public Object {
    ZORBEL_CLASS(Attribute, Object)
};

class AttributeUsageAttribute final : public Attribute {
    ZORBEL_CLASS(AttributeUsageAttribute, Attribute)
    int32_t m_attributeTarget;
    bool m_allowMultiple;
    bool m_inherited;
};

}  // namespace Managed::System

namespace Managed::System::Runtime::CompilerServices {

// Marks a fixed-size buffer field: its element type and length.
class FixedBufferAttribute final : public System::Attribute {
    ZORBEL_CLASS(FixedBufferAttribute, System::Attribute)
    Ref<System::Type> elementType;
    int32_t length;
};

}  // namespace Managed::System::Runtime::CompilerServices

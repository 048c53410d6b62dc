// The attributes scripts declare for the engine: required components, one-per-game-object and the default
// execution order. Attributes are built without arguments, so a script declares a subclass whose ctor() sets
// the values.
#pragma once
#include "Zorbel/Corlib/Attribute.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class RequireComponent : public System::Attribute {
    ZORBEL_CLASS(RequireComponent, System::Attribute)
    Ref<System::Type> m_Type0;
    Ref<System::Type> m_Type1;
    Ref<System::Type> m_Type2;
};

class DisallowMultipleComponent : public System::Attribute {
    ZORBEL_CLASS(DisallowMultipleComponent, System::Attribute)
};

class DefaultExecutionOrder : public System::Attribute {
    ZORBEL_CLASS(DefaultExecutionOrder, System::Attribute)
    int32_t m_Order;
    int32_t get_order() { return m_Order; }
};

}  // namespace Managed::OrvanEngine

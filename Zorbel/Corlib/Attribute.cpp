// System.Attribute and friends.
#include "Zorbel/Corlib/Attribute.h"
#include "Zorbel/Corlib/Type.h"
#include "Zorbel/Runtime.h"

namespace Managed::System {

// The class declares no members of its own; the abstract flag tells the managed side that it
// serves only as a base, which the C++ declaration does not enforce.
ZORBEL_CLASS_BEGIN(Attribute, "System", "Attribute", zorbel::CorlibImageDef)
    b.Flags(zorbel::kTypeAbstract | zorbel::kTypeSerializable);
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AttributeUsageAttribute, "System", "AttributeUsageAttribute", zorbel::CorlibImageDef)
    ZORBEL_FIELD(m_attributeTarget, zorbel::kPrivate)
    ZORBEL_FIELD(m_allowMultiple, zorbel::kPrivate)
    ZORBEL_FIELD(m_inherited, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::System

namespace Managed::System::Runtime::CompilerServices {

// Only the two fields are registered, with no constructor or accessor, so their names here must
// match the names that lookups use.
ZORBEL_CLASS_BEGIN(FixedBufferAttribute, "System.Runtime.CompilerServices", "FixedBufferAttribute",
                   zorbel::CorlibImageDef)
    ZORBEL_FIELD(elementType, zorbel::kPrivate)
    ZORBEL_FIELD(length, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::System::Runtime::CompilerServices

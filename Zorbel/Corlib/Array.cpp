// System.Array.
#include "Zorbel/Runtime.h"

namespace Managed::System {

// The C++ name ArrayBase differs from the managed name Array, which lookups must use.
ZORBEL_CLASS_BEGIN(ArrayBase, "System", "Array", zorbel::CorlibImageDef)
    b.Flags(zorbel::kTypeAbstract | zorbel::kTypeSerializable);
    ZORBEL_METHOD(get_Length, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::System

#include "Zorbel/Corlib/CommonTypes.h"

#include "Zorbel/Runtime.h"

namespace Managed::System {

ZORBEL_STRUCT_BEGIN(DateTime, "System", "DateTime", zorbel::CorlibImageDef)
    ZORBEL_FIELD(dateData, zorbel::kPrivate)
ZORBEL_CLASS_END()

namespace Collections {

ZORBEL_INTERFACE_BEGIN(IList, "System.Collections", "IList", zorbel::CorlibImageDef)
    ZORBEL_METHOD(get_Count, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(IDictionary, "System.Collections", "IDictionary", zorbel::CorlibImageDef)
    ZORBEL_METHOD(get_Count, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ArrayList, "System.Collections", "ArrayList", zorbel::CorlibImageDef)
    ZORBEL_IMPLEMENTS(IList)
    ZORBEL_METHOD(get_Count, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Hashtable, "System.Collections", "Hashtable", zorbel::CorlibImageDef)
    ZORBEL_IMPLEMENTS(IDictionary)
    ZORBEL_METHOD(get_Count, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

}  // namespace Collections
}  // namespace Managed::System

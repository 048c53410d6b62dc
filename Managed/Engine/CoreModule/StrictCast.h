// The engine API's checked conversions: a System.Type for a class, and a cast whose failure names both types.
#pragma once
#include <string>

#include "Zorbel/Corlib/Type.h"
#include "Zorbel/Exception.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

inline zorbel::Ref<System::Type> TypeOfClass(const zorbel::Class& klass)
{
    return zorbel::Ref<System::Type>(static_cast<System::Type*>(zorbel::TypeObjectOf(&klass)));
}

// "Unable to cast object of type 'A' to type 'B'." with the full managed names.
[[noreturn]] void RaiseStrictCastFailure(const zorbel::Class* from, const zorbel::Class* to);

// Null passes as null; an object that is not a T raises InvalidCastException naming both types.
template<class T, class U>
zorbel::Ref<T> StrictCast(zorbel::Ref<U> r)
{
    if (r.Object() != nullptr && !zorbel::Is<T>(r.Object()))
        RaiseStrictCastFailure(zorbel::ObjectClass(r.Object()), &T::StaticClass());
    return zorbel::Ref<T>::FromObject(r.Object());
}

}  // namespace Managed::OrvanEngine

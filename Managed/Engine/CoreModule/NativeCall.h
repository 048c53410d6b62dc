// The plain types internal calls are declared with on the managed side: references as runtime pointers, value
// types by address.
#pragma once
#include "Zorbel/InternalCall.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine::native {

using zorbel::Ref;

using Obj = System::Object*;
using Str = System::String*;
using In = const void*;
using Out = void*;

template<class T>
Obj Raw(Ref<T> r) { return r.Object(); }

// A wrapper result as the managed type the method declares (a wrong class gives null).
template<class T>
Ref<T> Result(Obj o) { return zorbel::As<T>(Ref<System::Object>(o)); }

}  // namespace Managed::OrvanEngine::native

// Composite formatting ("{0}", "{1,-8}", "{2:F2}", "{{" and "}}") of an argument array, invariant and without a
// format provider, as log messages, assertion texts and value types' text forms build their strings.
#pragma once
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

// A null format or argument array raises ArgumentNullException; a malformed item or an index past the arguments
// raises FormatException. Null arguments format as "". Boxed numbers, booleans and characters take their
// invariant text forms (D, X, F and G specifiers with an optional precision); other objects their ToString.
Ref<System::String> FormatComposite(Ref<System::String> format, Ref<System::Array<Ref<System::Object>>> args);

}  // namespace Managed::OrvanEngine

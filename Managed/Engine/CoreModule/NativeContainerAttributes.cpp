/*
 * Describes the job system's marker attributes to the managed runtime and adds them to an image.
 * The class blocks give each C++ type its managed namespace, name and image; they are empty
 * because the markers have no fields or methods to expose. RegisterNativeContainerAttributes then
 * adds the same types to the builder it is given. A new marker therefore needs three matching
 * entries: its declaration in the header, a class block here and an Add line in the function.
 */
#include "Managed/Engine/CoreModule/NativeContainerAttributes.h"

#include "Managed/Engine/EngineImages.h"

namespace Managed::Orvan::Collections {
// These six live in Orvan.Collections. The namespace and name strings are what managed code knows
// the class by, so they must stay in step with the managed names even if the C++ type is renamed.
// The image constant is qualified with OrvanEngine because these blocks stand outside that
// namespace.
ZORBEL_CLASS_BEGIN(DeallocateOnJobCompletionAttribute, "Orvan.Collections", "DeallocateOnJobCompletionAttribute", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(NativeDisableParallelForRestrictionAttribute, "Orvan.Collections", "NativeDisableParallelForRestrictionAttribute", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(NativeFixedLengthAttribute, "Orvan.Collections", "NativeFixedLengthAttribute", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(NativeMatchesParallelForLengthAttribute, "Orvan.Collections", "NativeMatchesParallelForLengthAttribute", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(ReadOnlyAttribute, "Orvan.Collections", "ReadOnlyAttribute", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(WriteOnlyAttribute, "Orvan.Collections", "WriteOnlyAttribute", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
}  // namespace Managed::Orvan::Collections

namespace Managed::Orvan::Collections::LowLevel::Unsafe {
// The markers from here on belong to the nested managed namespace, which is written with dots in
// the string and with :: in C++. Both spellings have to name the same place. A type registered
// under the outer namespace would have a different full name and would not be found under this
// one.
ZORBEL_CLASS_BEGIN(NativeContainerAttribute, "Orvan.Collections.LowLevel.Unsafe", "NativeContainerAttribute", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(NativeContainerIsAtomicWriteOnlyAttribute, "Orvan.Collections.LowLevel.Unsafe", "NativeContainerIsAtomicWriteOnlyAttribute", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(NativeContainerIsReadOnlyAttribute, "Orvan.Collections.LowLevel.Unsafe", "NativeContainerIsReadOnlyAttribute", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(NativeContainerNeedsThreadIndexAttribute, "Orvan.Collections.LowLevel.Unsafe", "NativeContainerNeedsThreadIndexAttribute", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(NativeContainerSupportsDeallocateOnJobCompletionAttribute, "Orvan.Collections.LowLevel.Unsafe", "NativeContainerSupportsDeallocateOnJobCompletionAttribute", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(NativeContainerSupportsDeferredConvertListToArray, "Orvan.Collections.LowLevel.Unsafe", "NativeContainerSupportsDeferredConvertListToArray", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(NativeContainerSupportsMinMaxWriteRestrictionAttribute, "Orvan.Collections.LowLevel.Unsafe", "NativeContainerSupportsMinMaxWriteRestrictionAttribute", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(NativeDisableContainerSafetyRestrictionAttribute, "Orvan.Collections.LowLevel.Unsafe", "NativeDisableContainerSafetyRestrictionAttribute", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(NativeDisableUnsafePtrRestrictionAttribute, "Orvan.Collections.LowLevel.Unsafe", "NativeDisableUnsafePtrRestrictionAttribute", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(NativeSetClassTypeToNullOnScheduleAttribute, "Orvan.Collections.LowLevel.Unsafe", "NativeSetClassTypeToNullOnScheduleAttribute", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(NativeSetThreadIndexAttribute, "Orvan.Collections.LowLevel.Unsafe", "NativeSetThreadIndexAttribute", OrvanEngine::CoreModuleImage) ZORBEL_CLASS_END()
}  // namespace Managed::Orvan::Collections::LowLevel::Unsafe

namespace Managed::OrvanEngine {

void RegisterNativeContainerAttributes(zorbel::ImageBuilder& b) {
    b.Add<Managed::Orvan::Collections::DeallocateOnJobCompletionAttribute>();
    b.Add<Managed::Orvan::Collections::NativeDisableParallelForRestrictionAttribute>();
    b.Add<Managed::Orvan::Collections::NativeFixedLengthAttribute>();
    b.Add<Managed::Orvan::Collections::NativeMatchesParallelForLengthAttribute>();
    b.Add<Managed::Orvan::Collections::ReadOnlyAttribute>();
    b.Add<Managed::Orvan::Collections::WriteOnlyAttribute>();
    // From here the types come from LowLevel.Unsafe, in the same order as their class blocks
    // above, which makes it easy to check the two lists against each other.
    b.Add<Managed::Orvan::Collections::LowLevel::Unsafe::NativeContainerAttribute>();
    b.Add<Managed::Orvan::Collections::LowLevel::Unsafe::NativeContainerIsAtomicWriteOnlyAttribute>();
    b.Add<Managed::Orvan::Collections::LowLevel::Unsafe::NativeContainerIsReadOnlyAttribute>();
    b.Add<Managed::Orvan::Collections::LowLevel::Unsafe::NativeContainerNeedsThreadIndexAttribute>();
    b.Add<Managed::Orvan::Collections::LowLevel::Unsafe::NativeContainerSupportsDeallocateOnJobCompletionAttribute>();
    // This marker's name has no Attribute suffix, here and in its managed name string. Adding one
    // for uniformity would change the name the runtime sees.
    b.Add<Managed::Orvan::Collections::LowLevel::Unsafe::NativeContainerSupportsDeferredConvertListToArray>();
    b.Add<Managed::Orvan::Collections::LowLevel::Unsafe::NativeContainerSupportsMinMaxWriteRestrictionAttribute>();
    b.Add<Managed::Orvan::Collections::LowLevel::Unsafe::NativeDisableContainerSafetyRestrictionAttribute>();
    b.Add<Managed::Orvan::Collections::LowLevel::Unsafe::NativeDisableUnsafePtrRestrictionAttribute>();
    b.Add<Managed::Orvan::Collections::LowLevel::Unsafe::NativeSetClassTypeToNullOnScheduleAttribute>();
    b.Add<Managed::Orvan::Collections::LowLevel::Unsafe::NativeSetThreadIndexAttribute>();
}

}  // namespace Managed::OrvanEngine

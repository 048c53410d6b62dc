// The markers the job system's native containers and job structs carry; the engine reads them by class.
#pragma once
#include "Zorbel/Corlib/Attribute.h"
#include "Zorbel/Runtime.h"

namespace Managed::Orvan::Collections {
// The markers carry no data of their own: the presence of the class on a declaration is the whole
// message. They are final and derive directly from System::Attribute, so one marker never counts
// as another in a class test.
class DeallocateOnJobCompletionAttribute final : public System::Attribute { ZORBEL_CLASS(DeallocateOnJobCompletionAttribute, System::Attribute) };
class NativeDisableParallelForRestrictionAttribute final : public System::Attribute { ZORBEL_CLASS(NativeDisableParallelForRestrictionAttribute, System::Attribute) };
class NativeFixedLengthAttribute final : public System::Attribute { ZORBEL_CLASS(NativeFixedLengthAttribute, System::Attribute) };
class NativeMatchesParallelForLengthAttribute final : public System::Attribute { ZORBEL_CLASS(NativeMatchesParallelForLengthAttribute, System::Attribute) };
// Shares nothing with WriteOnlyAttribute below but the base class; the two are separate markers,
// not two values of one setting.
class ReadOnlyAttribute final : public System::Attribute { ZORBEL_CLASS(ReadOnlyAttribute, System::Attribute) };
class WriteOnlyAttribute final : public System::Attribute { ZORBEL_CLASS(WriteOnlyAttribute, System::Attribute) };
}  // namespace Managed::Orvan::Collections

namespace Managed::Orvan::Collections::LowLevel::Unsafe {
// The first of the markers in the LowLevel::Unsafe namespace. It is a sibling of the longer
// NativeContainer names that follow, not their base, so a test for this class does not match them.
class NativeContainerAttribute final : public System::Attribute { ZORBEL_CLASS(NativeContainerAttribute, System::Attribute) };
class NativeContainerIsAtomicWriteOnlyAttribute final : public System::Attribute { ZORBEL_CLASS(NativeContainerIsAtomicWriteOnlyAttribute, System::Attribute) };
class NativeContainerIsReadOnlyAttribute final : public System::Attribute { ZORBEL_CLASS(NativeContainerIsReadOnlyAttribute, System::Attribute) };
class NativeContainerNeedsThreadIndexAttribute final : public System::Attribute { ZORBEL_CLASS(NativeContainerNeedsThreadIndexAttribute, System::Attribute) };
class NativeContainerSupportsDeallocateOnJobCompletionAttribute final : public System::Attribute { ZORBEL_CLASS(NativeContainerSupportsDeallocateOnJobCompletionAttribute, System::Attribute) };
// Derives from System::Attribute like its neighbours although its name lacks the suffix.
class NativeContainerSupportsDeferredConvertListToArray final : public System::Attribute { ZORBEL_CLASS(NativeContainerSupportsDeferredConvertListToArray, System::Attribute) };
class NativeContainerSupportsMinMaxWriteRestrictionAttribute final : public System::Attribute { ZORBEL_CLASS(NativeContainerSupportsMinMaxWriteRestrictionAttribute, System::Attribute) };
class NativeDisableContainerSafetyRestrictionAttribute final : public System::Attribute { ZORBEL_CLASS(NativeDisableContainerSafetyRestrictionAttribute, System::Attribute) };
class NativeDisableUnsafePtrRestrictionAttribute final : public System::Attribute { ZORBEL_CLASS(NativeDisableUnsafePtrRestrictionAttribute, System::Attribute) };
class NativeSetClassTypeToNullOnScheduleAttribute final : public System::Attribute { ZORBEL_CLASS(NativeSetClassTypeToNullOnScheduleAttribute, System::Attribute) };
class NativeSetThreadIndexAttribute final : public System::Attribute { ZORBEL_CLASS(NativeSetThreadIndexAttribute, System::Attribute) };
}  // namespace Managed::Orvan::Collections::LowLevel::Unsafe

namespace Managed::OrvanEngine {
// Declared in OrvanEngine, not beside the markers, so that one call with an image builder adds the
// markers of both namespaces. The definition must cover every class declared above.
void RegisterNativeContainerAttributes(zorbel::ImageBuilder& b);
}  // namespace Managed::OrvanEngine

// What the engine asks of a script class's attributes, each answered for a System.Type.
#pragma once
#include "Managed/Engine/CoreModule/UnsupportedEntryPoint.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class AttributeHelperEngine final : public System::Object {
    ZORBEL_CLASS(AttributeHelperEngine, System::Object)
    // The class nearest the root, among the type and its bases, that disallows multiple inclusion; null for none.
    static Ref<System::Type> GetParentTypeDisallowingMultipleInclusion(Ref<System::Type> type);
    // The non-null types named by the type's and its bases' RequireComponent attributes, the type's own first;
    // null when there are none.
    static Ref<System::Array<Ref<System::Type>>> GetRequiredComponents(Ref<System::Type> type);
    // The order of the nearest DefaultExecutionOrder attribute of the type or its bases; 0 without one.
    static int32_t GetDefaultExecutionOrderFor(Ref<System::Type> type);
    static int32_t CheckIsEditorScript(Ref<System::Type>)
    {
        ReportUnsupportedEntryPoint("OrvanEngine.AttributeHelperEngine.CheckIsEditorScript");
        return 0;
    }
};

}  // namespace Managed::OrvanEngine

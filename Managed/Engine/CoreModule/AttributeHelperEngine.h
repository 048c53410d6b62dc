// What the engine asks of a script class's attributes, each answered for a System.Type.
#pragma once
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class AttributeHelperEngine final : public System::Object {
    ZORBEL_CLASS(AttributeHelperEngine, System::Object)
    // The class nearest the root, among the type and its bases, that disallows multiple inclusion; null for none.
    static Ref<System::Type> GetParentTypeDisallowingMultipleInclusion(Ref<System::Type> type);
    // The types named by the type's and its bases' RequiredComponents attributes, the type's own first, nulls left
    // out; null when there are none. A class right below MonoBehaviour with one such attribute gets that
    // attribute's three slots as stored, nulls included.
    static Ref<System::Array<Ref<System::Type>>> GetRequiredComponents(Ref<System::Type> type);
    // The order of the nearest DefaultExecutionOrder attribute of the type or its bases; 0 without one.
    static int32_t GetDefaultExecutionOrderFor(Ref<System::Type> type);
    // The first edit-mode marker the class itself carries decides: 2 for ExecuteAlways, 1 for ExecuteInEditMode,
    // 0 for none. A marker on a base class does not count.
    static int32_t CheckIsEditorScript(Ref<System::Type> type);

    static constexpr int32_t kNotEditorScript = 0;
    static constexpr int32_t kExecuteInEditMode = 1;
    static constexpr int32_t kExecuteAlways = 2;
};

}  // namespace Managed::OrvanEngine

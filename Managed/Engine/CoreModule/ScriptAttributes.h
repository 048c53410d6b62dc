// The attributes scripts declare for the engine: required components, one-per-game-object, the edit-mode
// markers and the default execution order. Attributes are built without arguments, so a script declares a subclass whose ctor() sets
// the values.
#pragma once
#include "Zorbel/Corlib/Attribute.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class RequiredComponents : public System::Attribute {
    ZORBEL_CLASS(RequiredComponents, System::Attribute)
    Ref<System::Type> type0;
    Ref<System::Type> type1;
    Ref<System::Type> type2;
};

class SingleInstanceComponent : public System::Attribute {
    ZORBEL_CLASS(SingleInstanceComponent, System::Attribute)
};

// Markers of scripts that also run outside play mode; the engine asks which one a class carries itself.
class ExecuteAlways final : public System::Attribute {
    ZORBEL_CLASS(ExecuteAlways, System::Attribute)
};

class ExecuteInEditMode final : public System::Attribute {
    ZORBEL_CLASS(ExecuteInEditMode, System::Attribute)
};

// Markers of an "OnRenderImage" method: run after the opaque objects, run after the camera's scaling, and the
// effect leaves its result in low dynamic range.
class ImageEffectOpaque final : public System::Attribute {
    ZORBEL_CLASS(ImageEffectOpaque, System::Attribute)
};

class ImageEffectAfterScale final : public System::Attribute {
    ZORBEL_CLASS(ImageEffectAfterScale, System::Attribute)
};

class ImageEffectTransformsToLDR final : public System::Attribute {
    ZORBEL_CLASS(ImageEffectTransformsToLDR, System::Attribute)
};

class DefaultExecutionOrder : public System::Attribute {
    ZORBEL_CLASS(DefaultExecutionOrder, System::Attribute)
    int32_t m_Order;
    int32_t get_order() { return m_Order; }
};

enum class RuntimeInitializeLoadType : int32_t { AfterSceneLoad = 0, BeforeSceneLoad = 1 };

// Marks a static method the player calls at start-up, before or after the first scene loads.
class RuntimeInitializeOnLoadMethodAttribute final : public System::Attribute {
    ZORBEL_CLASS(RuntimeInitializeOnLoadMethodAttribute, System::Attribute)
    void ctor() { ctor(RuntimeInitializeLoadType::AfterSceneLoad); }
    void ctor(RuntimeInitializeLoadType loadType)
    {
        System::Attribute::ctor();
        m_LoadType = loadType;
    }
    RuntimeInitializeLoadType get_loadType() { return m_LoadType; }
    void set_loadType(RuntimeInitializeLoadType value) { m_LoadType = value; }
    RuntimeInitializeLoadType m_LoadType;
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::RuntimeInitializeLoadType)

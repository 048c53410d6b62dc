#include "Managed/Engine/CoreModule/Object.h"

#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

ZORBEL_CLASS_BEGIN(Object, "OrvanEngine", "Object", CoreModuleImage)
    ZORBEL_FIELD(m_CachedPtr, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Component, "OrvanEngine", "Component", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Behaviour, "OrvanEngine", "Behaviour", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MonoBehaviour, "OrvanEngine", "MonoBehaviour", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ScriptableObject, "OrvanEngine", "ScriptableObject", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(OrvanException, "OrvanEngine", "OrvanException", CoreModuleImage)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

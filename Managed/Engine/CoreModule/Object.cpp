#include "Managed/Engine/CoreModule/Object.h"

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

ZORBEL_CLASS_BEGIN(Object, "OrvanEngine", "Object", CoreModuleImage)
    ZORBEL_FIELD(m_CachedPtr, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Component, "OrvanEngine", "Component", CoreModuleImage)
    ZORBEL_METHOD(get_transform, zorbel::kPublic)
    ZORBEL_METHOD(get_gameObject, zorbel::kPublic)
    ZORBEL_METHOD(CompareTag, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Behaviour, "OrvanEngine", "Behaviour", CoreModuleImage)
    ZORBEL_METHOD(get_enabled, zorbel::kPublic)
    ZORBEL_METHOD(set_enabled, zorbel::kPublic)
    ZORBEL_METHOD(get_isActiveAndEnabled, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MonoBehaviour, "OrvanEngine", "MonoBehaviour", CoreModuleImage)
    ZORBEL_METHOD(set_useGUILayout, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Invoke, void (Self::*)(Ref<System::String>, float), zorbel::kPublic)
    ZORBEL_METHOD(InvokeRepeating, zorbel::kPublic)
    ZORBEL_METHOD(IsObjectMonoBehaviour, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ScriptableObject, "OrvanEngine", "ScriptableObject", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(OrvanException, "OrvanEngine", "OrvanException", CoreModuleImage)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

using namespace Managed::OrvanEngine;

ZORBEL_ENUM_BEGIN(SendMessageOptions, "OrvanEngine", "SendMessageOptions", CoreModuleImage)
    ZORBEL_ENUM_VALUE(RequireReceiver)
    ZORBEL_ENUM_VALUE(DontRequireReceiver)
ZORBEL_ENUM_END()

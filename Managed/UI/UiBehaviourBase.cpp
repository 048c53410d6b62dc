/*
 * Registers the component base class and its overridable messages with the runtime image. The
 * method bodies are in the header, and they are empty except for IsActive and IsDestroyed, which
 * are also the two entries registered as public.
 */
#include "Managed/UI/UiBehaviourBase.h"

namespace Managed::OrvanEngine::UI {

// Every entry is virtual so that a derived component can override it. A message added to the
// header needs an entry here too, under the exact message name.
ZORBEL_CLASS_BEGIN(UiBehaviourBase, "OrvanEngine.UI", "UiBehaviourBase", UiPackageImage)
    ZORBEL_METHOD(Awake, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Start, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDestroy, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IsActive, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnRectTransformDimensionsChange, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnBeforeTransformParentChanged, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnTransformParentChanged, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDidApplyAnimationProperties, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnCanvasGroupChanged, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnCanvasHierarchyChanged, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IsDestroyed, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterUiBehaviourBase(zorbel::ImageBuilder& b) { b.Add<UiBehaviourBase>(); }

}  // namespace Managed::OrvanEngine::UI

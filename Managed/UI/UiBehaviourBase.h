// The base of every UI package component: one overridable operation per engine lifecycle message and per
// rect-transform or canvas notification, each found by the engine by its message name.
#pragma once
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/UI/UiImage.h"

namespace Managed::OrvanEngine::UI {

using zorbel::Ref;

class UiBehaviourBase : public MonoBehaviour {
    ZORBEL_CLASS(UiBehaviourBase, MonoBehaviour)
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual bool IsActive() { return get_isActiveAndEnabled(); }
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnBeforeTransformParentChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnDidApplyAnimationProperties() {}
    virtual void OnCanvasGroupChanged() {}
    virtual void OnCanvasHierarchyChanged() {}
    // The native object is gone (engine object equality with null).
    virtual bool IsDestroyed() { return !Object::EngineObjectIsAlive(this); }
};

void RegisterUiBehaviourBase(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

// OrvanEngine.GUIElement and OrvanEngine.GUILayer: the older screen-space GUI, whose layer on a camera finds
// the element under a screen position.
#pragma once
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Managed::OrvanEngine {

class GUIElement : public Behaviour {
    ZORBEL_CLASS(GUIElement, Behaviour)
};

class GUILayer final : public Behaviour {
    ZORBEL_CLASS(GUILayer, Behaviour)
    // The topmost element under the position, or null; a 3D position is tested at its x and y.
    Ref<GUIElement> HitTest(Vector3 screenPosition) { return HitTest(Vector2{screenPosition.x, screenPosition.y}); }
    Ref<GUIElement> HitTest(Vector2 screenPosition);
};

}  // namespace Managed::OrvanEngine

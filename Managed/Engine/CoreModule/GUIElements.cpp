/*
 * Sends GUI hit tests to the engine and describes the two GUI classes to the runtime.
 */
#include "Managed/Engine/CoreModule/GUIElements.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

Ref<GUIElement> GUILayer::HitTest(Vector2 screenPosition) {
    // The binding takes the vector by reference; the address of the by-value parameter is valid
    // only during the call.
    native::Obj hit = ZORBEL_ICALL(native::Obj(native::Obj, native::In), "OrvanEngine.GUILayer::HitTest_Injected(OrvanEngine.Vector2&)")(
        this, &screenPosition);
    return native::Result<GUIElement>(hit);
}

// Adds no methods to those of Behaviour.
ZORBEL_CLASS_BEGIN(GUIElement, "OrvanEngine", "GUIElement", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(GUILayer, "OrvanEngine", "GUILayer", CoreModuleImage)
    ZORBEL_METHOD_SIG(HitTest, Ref<GUIElement> (Self::*)(Vector3), zorbel::kPublic)
    ZORBEL_METHOD_SIG(HitTest, Ref<GUIElement> (Self::*)(Vector2), zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

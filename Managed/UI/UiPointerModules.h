// The two concrete input modules: the desktop module (touches, the mouse's three buttons and wheel, and
// navigation of the selected object by axes and buttons) and the touch-only module (touches, or the left mouse
// button as a touch on a device without touch).
#pragma once
#include <cstdint>

#include "Managed/UI/UiInputModules.h"

namespace Managed::OrvanEngine::UI {

class DesktopInputModule final : public PointerInputModuleBase {
    ZORBEL_CLASS(DesktopInputModule, PointerInputModuleBase)
    float prevActionTime;
    Vector2 lastMoveVector;
    int32_t consecutiveMoveCount;
    Vector2 lastMousePosition;
    Vector2 mousePosition;
    Ref<GameObject> focusedObject;
    Ref<System::String> horizontalAxisName;
    Ref<System::String> verticalAxisName;
    Ref<System::String> submitButtonName;
    Ref<System::String> cancelButtonName;
    float actionsPerSecond;
    float repeatDelay;
    bool forceActive;

    void ctor();
    // True on the desktop operating-system families.
    bool IgnoresEventsWithoutFocus();
    void Tick() override;
    bool IsSupported() override;
    bool ShouldActivate() override;
    void Activate() override;
    void Deactivate() override { ClearSelection(); }
    void Process() override;
    Ref<GameObject> get_focusedObject() { return focusedObject; }

    Ref<System::String> get_horizontalAxis() { return horizontalAxisName; }
    void set_horizontalAxis(Ref<System::String> value) { horizontalAxisName = value; }
    Ref<System::String> get_verticalAxis() { return verticalAxisName; }
    void set_verticalAxis(Ref<System::String> value) { verticalAxisName = value; }
    Ref<System::String> get_submitButton() { return submitButtonName; }
    void set_submitButton(Ref<System::String> value) { submitButtonName = value; }
    Ref<System::String> get_cancelButton() { return cancelButtonName; }
    void set_cancelButton(Ref<System::String> value) { cancelButtonName = value; }
    float get_inputActionsPerSecond() { return actionsPerSecond; }
    void set_inputActionsPerSecond(float value) { actionsPerSecond = value; }
    float get_repeatDelay() { return repeatDelay; }
    void set_repeatDelay(float value) { repeatDelay = value; }
    bool get_forceModuleActive() { return forceActive; }
    void set_forceModuleActive(bool value) { forceActive = value; }
    // The older name of the same flag.
    bool get_allowActivationOnMobileDevice() { return forceActive; }
    void set_allowActivationOnMobileDevice(bool value) { forceActive = value; }

    void ProcessMouse(int32_t id);
    void ProcessMousePress(Ref<ButtonFrameData> data);
    bool SendSelectedUpdate();
    Vector2 RawMoveVector();
    bool SendMove();
    bool SendSubmitCancel();
};

class TouchOnlyInputModule final : public PointerInputModuleBase {
    ZORBEL_CLASS(TouchOnlyInputModule, PointerInputModuleBase)
    Vector2 lastMousePosition;
    Vector2 mousePosition;
    bool forceActive;

    void ctor() { PointerInputModuleBase::ctor(); }
    bool UsesMouseAsTouch();
    void Tick() override;
    bool IsSupported() override;
    bool ShouldActivate() override;
    void Process() override;
    void Deactivate() override { ClearSelection(); }
    Ref<System::String> ToString() override;
    bool get_forceModuleActive() { return forceActive; }
    void set_forceModuleActive(bool value) { forceActive = value; }
    // The older name of the same flag.
    bool get_allowActivationOnStandalone() { return forceActive; }
    void set_allowActivationOnStandalone(bool value) { forceActive = value; }

    void MouseAsTouch();
};

void RegisterUiPointerModules(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

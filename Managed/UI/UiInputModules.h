// Input modules turn the engine's raw input into UI events: the source they read input through, the base the
// event system selects, ticks and runs, and the base of the pointer-driven modules with its pointer table, mouse
// snapshot, hover tracking and dragging.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/UI/UiEventDispatch.h"
#include "Managed/UI/UiEventSystem.h"
#include "Zorbel/Corlib/Dictionary.h"

namespace Managed::OrvanEngine::UI {

// Forwards to the engine's input; a subclass given as a module's override answers instead.
class UiInputSource : public UiBehaviourBase {
    ZORBEL_CLASS(UiInputSource, UiBehaviourBase)
    void ctor() { UiBehaviourBase::ctor(); }
    virtual Ref<System::String> get_compositionString() { return Input::get_compositionString(); }
    virtual int32_t get_imeCompositionMode() { return Input::get_imeCompositionMode(); }
    virtual void set_imeCompositionMode(int32_t value) { Input::set_imeCompositionMode(value); }
    virtual Vector2 get_compositionCursorPos() { return Input::get_compositionCursorPos(); }
    virtual void set_compositionCursorPos(Vector2 value) { Input::set_compositionCursorPos(value); }
    virtual bool get_mousePresent() { return Input::get_mousePresent(); }
    virtual bool GetMouseButtonDown(int32_t button) { return Input::GetMouseButtonDown(button); }
    virtual bool GetMouseButtonUp(int32_t button) { return Input::GetMouseButtonUp(button); }
    virtual bool GetMouseButton(int32_t button) { return Input::GetMouseButton(button); }
    virtual Vector2 get_mousePosition() {
        const Vector3 p = Input::get_mousePosition();
        return Vector2{p.x, p.y};
    }
    virtual Vector2 get_mouseScrollDelta() { return Input::get_mouseScrollDelta(); }
    virtual bool get_touchSupported() { return Input::get_touchSupported(); }
    virtual int32_t get_touchCount() { return Input::get_touchCount(); }
    virtual Touch GetTouch(int32_t index) { return Input::GetTouch(index); }
    virtual float GetAxisRaw(Ref<System::String> axisName) { return Input::GetAxisRaw(axisName); }
    virtual bool GetButtonDown(Ref<System::String> buttonName) { return Input::GetButtonDown(buttonName); }
};

class UiInputModuleBase : public UiBehaviourBase {
    ZORBEL_CLASS(UiInputModuleBase, UiBehaviourBase)
    Ref<RaycastResultList> hitCache;
    Ref<UiMoveEventData> moveEventData;
    Ref<UiEventSystem> eventSystem;
    Ref<UiSystemEventData> systemEventData;
    Ref<UiInputSource> inputSourceOverride;
    Ref<UiInputSource> defaultInputSource;

    void ctor();
    virtual void Process() = 0;
    virtual Ref<UiMoveEventData> GetMoveEventData(float x, float y, float deadZone);
    virtual Ref<UiSystemEventData> GetSystemEventData();
    virtual bool IsPointerOverObject(int32_t /*pointerId*/) { return false; }
    // Enabled and active in the hierarchy.
    virtual bool ShouldActivate();
    virtual void Deactivate() {}
    virtual void Activate() {}
    virtual void Tick() {}
    virtual bool IsSupported() { return true; }

    // The override when it exists, else the plain source on this object (added when there is none).
    Ref<UiInputSource> InputSource();
    Ref<UiInputSource> get_inputSourceOverride() { return inputSourceOverride; }
    void set_inputSourceOverride(Ref<UiInputSource> value) { inputSourceOverride = value; }
    Ref<UiEventSystem> get_eventSystem() { return eventSystem; }

    void OnEnable() override;
    void OnDisable() override;

    // The first hit whose object still exists, else the empty record.
    static RaycastResult FirstValidHit(Ref<RaycastResultList> hits);
    static MoveDirection MoveDirectionOf(float x, float y, float deadZone = 0.6f);
    static Ref<GameObject> CommonAncestor(Ref<GameObject> a, Ref<GameObject> b);
    // Keeps the hover chain equal to the new target and its ancestors below the common ancestor with the old one,
    // with hover exits and enters for what leaves and joins it.
    void UpdateHover(Ref<PointerEventInfo> pointer, Ref<GameObject> newTarget);
};

enum class ButtonFrameState : int32_t { Pressed = 0, Released = 1, PressedAndReleased = 2, Unchanged = 3 };

class ButtonFrameData final : public System::Object {
    ZORBEL_CLASS(ButtonFrameData, System::Object)
    ButtonFrameState state;
    Ref<PointerEventInfo> pointer;
    void ctor() { System::Object::ctor(); }
    bool PressedThisFrame() { return state == ButtonFrameState::Pressed || state == ButtonFrameState::PressedAndReleased; }
    bool ReleasedThisFrame() { return state == ButtonFrameState::Released || state == ButtonFrameState::PressedAndReleased; }
};

class MouseButtonSlot final : public System::Object {
    ZORBEL_CLASS(MouseButtonSlot, System::Object)
    PointerButton button;
    Ref<ButtonFrameData> frameData;
    void ctor() { System::Object::ctor(); }
};

class MouseSnapshot final : public System::Object {
    ZORBEL_CLASS(MouseSnapshot, System::Object)
    Ref<UiList<Ref<MouseButtonSlot>>> buttons;
    void ctor();
    // Made when the button has none yet.
    Ref<MouseButtonSlot> ButtonSlot(PointerButton button);
    void SetButton(PointerButton button, ButtonFrameState state, Ref<PointerEventInfo> pointer);
};

class PointerInputModuleBase : public UiInputModuleBase {
    ZORBEL_CLASS(PointerInputModuleBase, UiInputModuleBase)
    static constexpr int32_t kLeftMouseId = -1;
    static constexpr int32_t kRightMouseId = -2;
    static constexpr int32_t kMiddleMouseId = -3;
    // Two presses on one target closer than this make a multi-click.
    static constexpr float kDoubleClickSeconds = 0.3f;
    using PointerTable = System::Collections::Generic::Dictionary<int32_t, Ref<PointerEventInfo>>;

    Ref<PointerTable> pointerRecords;
    Ref<MouseSnapshot> mouseSnapshot;

    void ctor();
    virtual Ref<MouseSnapshot> MousePointers() { return MousePointers(0); }
    // The three mouse records always have ids -1, -2 and -3, whatever the id.
    virtual Ref<MouseSnapshot> MousePointers(int32_t id);
    virtual void ProcessHover(Ref<PointerEventInfo> pointer);
    virtual void ProcessDragging(Ref<PointerEventInfo> pointer);

    // True when the record was made now.
    bool GetOrCreatePointer(int32_t id, Ref<PointerEventInfo>& pointer, bool create);
    void RemovePointer(Ref<PointerEventInfo> pointer);
    Ref<PointerEventInfo> LastPointer(int32_t id);
    // The finger's record, moved and raycast for this frame.
    Ref<PointerEventInfo> TouchPointer(Touch touch, bool& pressed, bool& released);
    static void CopyPointerState(Ref<PointerEventInfo> from, Ref<PointerEventInfo> to);
    ButtonFrameState ButtonFrameStateOf(int32_t button);
    static bool DragShouldStart(Vector2 pressPosition, Vector2 position, float threshold, bool applyThreshold);
    bool IsPointerOverObject(int32_t pointerId) override;
    // Hover exits for every record, then no pointer and no selection.
    void ClearSelection();
    void DropSelectionIfOther(Ref<GameObject> over, Ref<PointerEventInfo> pointer);
    // The press and release of a touch (or of the left mouse button standing in for one).
    void ProcessTouchPress(Ref<PointerEventInfo> pointer, bool pressed, bool released, bool hoverOnPress = true,
                           bool exitHoverOnRelease = true);
    // Every direct touch of the frame, pressed, released, hovered and dragged; true when there were touches.
    bool ProcessTouches();
    Ref<System::String> ToString() override;

    // The record of the last pointer pressed or released.
    Ref<PointerEventInfo> activePointer;

protected:
    void RaycastInto(Ref<PointerEventInfo> pointer);
};

void RegisterUiInputModules(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::ButtonFrameState)

/*
 * Turns polled mouse, touch, axis and button state into UI events through two input modules, one
 * for desktop use and one for touch. In both, Tick stores the previous and current mouse position,
 * ShouldActivate compares that pair to detect movement, and Process sends the events. The desktop
 * module offers input to the selected object first and then handles touches or the mouse, while
 * the touch module lets the left mouse button act as a finger where touch is not supported. Press,
 * hover and drag handling is shared by both through inherited methods. Losing focus ends a running
 * drag, on the desktop module only for certain operating system families.
 */
#include "Managed/UI/UiPointerModules.h"

#include <string>

#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/UI/UiConstants.h"

namespace Managed::OrvanEngine::UI {

namespace pointer_module_detail {
// Compares the squared length, which needs no square root. The test is strict, so equal positions
// give false, while a step from (3, 4) to (3, 5) gives 1 and counts as movement.
bool Moved(Vector2 from, Vector2 to) {
    const Vector2 d = to - from;
    return d.x * d.x + d.y * d.y > 0.0f;
}
Ref<System::String> NameText(const char* utf8) { return System::String::FromUtf8(utf8); }
}  // namespace pointer_module_detail

void DesktopInputModule::ctor() {
    horizontalAxisName = pointer_module_detail::NameText(UiStrings::kHorizontalAxis);
    verticalAxisName = pointer_module_detail::NameText(UiStrings::kVerticalAxis);
    submitButtonName = pointer_module_detail::NameText(UiStrings::kSubmitButton);
    cancelButtonName = pointer_module_detail::NameText(UiStrings::kCancelButton);
    // Ten actions per second means 1 / 10 = 0.1 seconds between repeats of a held direction. The
    // first repeat waits for the longer repeatDelay instead.
    actionsPerSecond = 10.0f;
    repeatDelay = 0.5f;
    PointerInputModuleBase::ctor();
}

// Families 1 to 3 make the module pause without focus. For any other value it keeps working in the
// background.
bool DesktopInputModule::IgnoresEventsWithoutFocus() {
    const int32_t family = SystemInfo::GetOperatingSystemFamily();
    return family >= 1 && family <= 3;
}

void DesktopInputModule::Tick() {
    if (!eventSystem->IsFocused() && IgnoresEventsWithoutFocus()) {
        // Ends a running drag here, because Process does nothing in this state and would not get
        // to finish it. Clearing activePointer afterwards keeps the next unfocused Tick from
        // sending DragEnd again.
        if (activePointer && activePointer->dragTarget && activePointer->dragging)
            UiEventDispatch::Send(activePointer->dragTarget, activePointer, UiEventDispatch::DragEnd());
        activePointer = nullptr;
        return;
    }
    // The old position must be saved before the new one is read. In the reverse order both would
    // be equal and movement would never be detected.
    lastMousePosition = mousePosition;
    mousePosition = InputSource()->get_mousePosition();
}

bool DesktopInputModule::IsSupported() {
    return forceActive || InputSource()->get_mousePresent() || InputSource()->get_touchSupported();
}

bool DesktopInputModule::ShouldActivate() {
    if (!UiInputModuleBase::ShouldActivate()) return false;
    Ref<UiInputSource> source = InputSource();
    // Movement is judged from the positions stored by Tick, so Tick has to run before this check
    // even while the module is inactive.
    return forceActive || source->GetButtonDown(submitButtonName) || source->GetButtonDown(cancelButtonName) ||
           !Mathf::Approximately(source->GetAxisRaw(horizontalAxisName), 0.0f) ||
           !Mathf::Approximately(source->GetAxisRaw(verticalAxisName), 0.0f) ||
           pointer_module_detail::Moved(lastMousePosition, mousePosition) || source->GetMouseButtonDown(0) ||
           source->get_touchCount() > 0;
}

void DesktopInputModule::Activate() {
    if (!eventSystem->IsFocused() && IgnoresEventsWithoutFocus()) return;
    // Both positions start out equal, so cursor travel from before activation does not count as
    // movement.
    mousePosition = InputSource()->get_mousePosition();
    lastMousePosition = mousePosition;
    // An existing selection is kept, and the configured first object is only a fallback.
    Ref<GameObject> selected = eventSystem->get_selectedObject();
    if (!selected) selected = eventSystem->get_firstSelected();
    eventSystem->SetSelectedObject(selected, Ref<System::Object>(GetSystemEventData()));
}

void DesktopInputModule::Process() {
    if (!eventSystem->IsFocused() && IgnoresEventsWithoutFocus()) return;
    // Each step runs only if the earlier ones left the event unused, so a selected object that
    // consumes its update also blocks move, submit and cancel. Pointer input below is handled
    // either way.
    bool used = SendSelectedUpdate();
    if (eventSystem->get_sendNavigationEvents()) {
        if (!used) used = SendMove();
        if (!used) SendSubmitCancel();
    }
    // While fingers are down the mouse is not read.
    if (!ProcessTouches() && InputSource()->get_mousePresent()) ProcessMouse(0);
}

void DesktopInputModule::ProcessMouse(int32_t id) {
    Ref<MouseSnapshot> snapshot = MousePointers(id);
    Ref<ButtonFrameData> left = snapshot->ButtonSlot(PointerButton::Left)->frameData;
    // Recorded before the press, hover and drag steps below, whose handlers may change what lies
    // under the pointer.
    focusedObject = left->pointer->currentHit.m_GameObject;
    ProcessMousePress(left);
    // Hover runs for the left pointer alone, since the three buttons share one cursor and would
    // otherwise repeat the same work.
    ProcessHover(left->pointer);
    ProcessDragging(left->pointer);
    Ref<ButtonFrameData> right = snapshot->ButtonSlot(PointerButton::Right)->frameData;
    ProcessMousePress(right);
    ProcessDragging(right->pointer);
    Ref<ButtonFrameData> middle = snapshot->ButtonSlot(PointerButton::Middle)->frameData;
    ProcessMousePress(middle);
    ProcessDragging(middle->pointer);
    const Vector2 scroll = left->pointer->scrollDelta;
    // The squared length makes the sign irrelevant: a scroll of (0, -1) gives 1 and is sent, while
    // (0, 0) sends nothing.
    if (!Mathf::Approximately(scroll.x * scroll.x + scroll.y * scroll.y, 0.0f)) {
        Ref<GameObject> scrolled = UiEventDispatch::FindReceiverObject<ScrollReceiver>(left->pointer->currentHit.m_GameObject);
        UiEventDispatch::SendUpHierarchy(scrolled, left->pointer, UiEventDispatch::Scroll());
    }
}

void DesktopInputModule::ProcessMousePress(Ref<ButtonFrameData> data) {
    ProcessTouchPress(data->pointer, data->PressedThisFrame(), data->ReleasedThisFrame(), false, false);
}

bool DesktopInputModule::SendSelectedUpdate() {
    Ref<GameObject> selected = eventSystem->get_selectedObject();
    if (!selected) return false;
    Ref<UiSystemEventData> data = GetSystemEventData();
    UiEventDispatch::Send(selected, data, UiEventDispatch::SelectedUpdate());
    // Reports whether a handler consumed the event, which Process uses to skip navigation. Without
    // a selection the result is false, so navigation is still tried.
    return data->IsUsed();
}

Vector2 DesktopInputModule::RawMoveVector() {
    Ref<UiInputSource> source = InputSource();
    Vector2 move{source->GetAxisRaw(horizontalAxisName), source->GetAxisRaw(verticalAxisName)};
    auto unit = [](float v) { return v < 0.0f ? -1.0f : (v > 0.0f ? 1.0f : v); };
    // On the frame of the press, a partial reading counts as a full push: 0.3 becomes 1, -0.3
    // becomes -1 and 0 stays 0. On later frames the raw value is used.
    if (source->GetButtonDown(horizontalAxisName)) move.x = unit(move.x);
    if (source->GetButtonDown(verticalAxisName)) move.y = unit(move.y);
    return move;
}

bool DesktopInputModule::SendMove() {
    const float now = Time::get_unscaledTime();
    const Vector2 move = RawMoveVector();
    if (Mathf::Approximately(move.x, 0.0f) && Mathf::Approximately(move.y, 0.0f)) {
        // Letting go resets the count, so the next push starts a new sequence and gets the long
        // first delay again.
        consecutiveMoveCount = 0;
        return false;
    }
    Ref<UiInputSource> source = InputSource();
    const bool pressedNow = source->GetButtonDown(horizontalAxisName) || source->GetButtonDown(verticalAxisName);
    // A positive dot product means less than 90 degrees between the directions. From (1, 0), a
    // move of (0.9, 0.3) gives 0.9 and is similar, while (0, 1) gives 0 and is a change of
    // direction.
    const bool similar = Vector2::Dot(move, lastMoveVector) > 0.0f;
    if (!pressedNow) {
        // With the defaults, a push sent at time 0 as the first of its sequence repeats after 0.5
        // seconds, then at steps of just over 0.1. A fresh button press skips this wait entirely.
        const bool allowed = similar && consecutiveMoveCount == 1 ? now > prevActionTime + repeatDelay
                                                                  : now > prevActionTime + 1.0f / actionsPerSecond;
        if (!allowed) return false;
    }
    Ref<UiMoveEventData> data = GetMoveEventData(move.x, move.y, 0.6f);
    if (data->moveDirection != MoveDirection::None) {
        UiEventDispatch::Send(eventSystem->get_selectedObject(), data, UiEventDispatch::Move());
        // Count, time and direction change together and only after a move was sent, so frames that
        // were held back do not push the next repeat further away.
        consecutiveMoveCount = similar ? consecutiveMoveCount + 1 : 1;
        prevActionTime = now;
        lastMoveVector = move;
    } else {
        consecutiveMoveCount = 0;
    }
    return data->IsUsed();
}

bool DesktopInputModule::SendSubmitCancel() {
    Ref<GameObject> selected = eventSystem->get_selectedObject();
    if (!selected) return false;
    Ref<UiSystemEventData> data = GetSystemEventData();
    // Both buttons are checked independently with the same event data, so pressing them in one
    // frame sends Submit and then Cancel.
    if (InputSource()->GetButtonDown(submitButtonName)) UiEventDispatch::Send(selected, data, UiEventDispatch::Submit());
    if (InputSource()->GetButtonDown(cancelButtonName)) UiEventDispatch::Send(selected, data, UiEventDispatch::Cancel());
    return data->IsUsed();
}

bool TouchOnlyInputModule::UsesMouseAsTouch() { return !InputSource()->get_touchSupported(); }

void TouchOnlyInputModule::Tick() {
    // Unlike the desktop module, this one has no platform check and does not return early, so the
    // mouse positions stay current without focus.
    if (!eventSystem->IsFocused()) {
        if (activePointer && activePointer->dragTarget && activePointer->dragging)
            UiEventDispatch::Send(activePointer->dragTarget, activePointer, UiEventDispatch::DragEnd());
        activePointer = nullptr;
    }
    lastMousePosition = mousePosition;
    mousePosition = InputSource()->get_mousePosition();
}

bool TouchOnlyInputModule::IsSupported() { return forceActive || InputSource()->get_touchSupported(); }

bool TouchOnlyInputModule::ShouldActivate() {
    if (!UiInputModuleBase::ShouldActivate()) return false;
    // Forcing activation skips the input tests below but not the base check above, which can still
    // refuse.
    if (forceActive) return true;
    if (UsesMouseAsTouch())
        return InputSource()->GetMouseButtonDown(0) || pointer_module_detail::Moved(lastMousePosition, mousePosition);
    return InputSource()->get_touchCount() > 0;
}

void TouchOnlyInputModule::Process() {
    if (UsesMouseAsTouch())
        MouseAsTouch();
    else
        ProcessTouches();
}

void TouchOnlyInputModule::MouseAsTouch() {
    Ref<MouseSnapshot> snapshot = MousePointers(0);
    Ref<ButtonFrameData> left = snapshot->ButtonSlot(PointerButton::Left)->frameData;
    // A finger has no travel before it lands, so the cursor movement leading up to the press is
    // dropped rather than counted as dragging.
    if (left->PressedThisFrame()) left->pointer->delta = Vector2{};
    ProcessTouchPress(left->pointer, left->PressedThisFrame(), left->ReleasedThisFrame());
    // Hover and drag need the button held, just as a finger does nothing while lifted. The press
    // call above runs every frame, so the release is still seen once the button is up.
    if (InputSource()->GetMouseButton(0)) {
        ProcessHover(left->pointer);
        ProcessDragging(left->pointer);
    }
}

// Describes the mode Process would use now, followed by the left mouse pointer or every non-null
// pointer record with its id.
Ref<System::String> TouchOnlyInputModule::ToString() {
    std::string text = UsesMouseAsTouch() ? UiStrings::kTouchOnlyMouseLabel : UiStrings::kTouchOnlyTouchLabel;
    text += "\n";
    if (UsesMouseAsTouch()) {
        if (Ref<PointerEventInfo> left = LastPointer(kLeftMouseId); !zorbel::IsNull(left)) text += left->ToString()->ToUtf8();
    } else {
        pointerRecords->ForEach([&](int32_t id, Ref<PointerEventInfo> pointer) {
            if (zorbel::IsNull(pointer)) return;
            text += std::to_string(id) + "\n" + pointer->ToString()->ToUtf8() + "\n";
        });
    }
    return System::String::FromUtf8(text.c_str());
}

// Attribute lines follow the field they describe, so a new field must not be placed between the
// two. The former name on forceActive lets data saved under that name still load.
ZORBEL_CLASS_BEGIN(DesktopInputModule, "OrvanEngine.UI", "DesktopInputModule", UiPackageImage)
    ZORBEL_FIELD(prevActionTime, zorbel::kPrivate)
    ZORBEL_FIELD(lastMoveVector, zorbel::kPrivate)
    ZORBEL_FIELD(consecutiveMoveCount, zorbel::kPrivate)
    ZORBEL_FIELD(lastMousePosition, zorbel::kPrivate)
    ZORBEL_FIELD(mousePosition, zorbel::kPrivate)
    ZORBEL_FIELD(focusedObject, zorbel::kPrivate)
    ZORBEL_FIELD(horizontalAxisName, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(verticalAxisName, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(submitButtonName, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(cancelButtonName, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(actionsPerSecond, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(repeatDelay, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(forceActive, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("m_AllowActivationOnMobileDevice")
    ZORBEL_METHOD(Process, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TouchOnlyInputModule, "OrvanEngine.UI", "TouchOnlyInputModule", UiPackageImage)
    ZORBEL_FIELD(lastMousePosition, zorbel::kPrivate)
    ZORBEL_FIELD(mousePosition, zorbel::kPrivate)
    ZORBEL_FIELD(forceActive, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("m_AllowActivationOnStandalone")
    ZORBEL_METHOD(Process, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterUiPointerModules(zorbel::ImageBuilder& b) {
    // Both modules are added to the image builder here, and a further module in this file would
    // need its own call.
    b.Add<DesktopInputModule>();
    b.Add<TouchOnlyInputModule>();
}

}  // namespace Managed::OrvanEngine::UI

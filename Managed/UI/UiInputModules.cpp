/*
 * Turns the frame's mouse and touch state into hover, press, click, drag and drop events for UI
 * objects. A module reads its input source, finds or makes a record per pointer id, raycasts it,
 * and hands it to the press, hover and drag steps, which send the events. The records stay in one
 * table between frames, so a new position or target can be compared with the last one. Order
 * matters: the raycast fills currentHit, which press and hover read, and the press sets the drag
 * target that dragging needs.
 */
#include "Managed/UI/UiInputModules.h"

#include <string>

#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/UI/UiConstants.h"

namespace Managed::OrvanEngine::UI {

namespace input_module_detail {
constexpr int32_t kCursorLocked = 1;
// Any lock state other than 1 counts as free. While the cursor is locked, MousePointers parks the
// pointer at (-1, -1), ProcessHover hovers nothing and ProcessDragging does nothing.
bool CursorLocked() { return Cursor::get_lockState() == kCursorLocked; }
}  // namespace input_module_detail

void UiInputModuleBase::ctor() {
    // Kept for the life of the module and refilled by RaycastInto, so a raycast needs no new list.
    hitCache = zorbel::New<RaycastResultList>();
    UiBehaviourBase::ctor();
}

// The override is tested on each call and not cached, so setting or clearing it takes effect at
// once. The default is looked up on first need and then kept.
Ref<UiInputSource> UiInputModuleBase::InputSource() {
    if (inputSourceOverride) return inputSourceOverride;
    if (!defaultInputSource) {
        Ref<UiList<Ref<UiInputSource>>> sources = ListPool<Ref<UiInputSource>>::Get();
        get_gameObject()->GetComponents<UiInputSource>(Ref<System::Object>(sources));
        defaultInputSource = nullptr;
        for (int32_t i = 0; i < sources->get_Count(); ++i) {
            Ref<UiInputSource> source = sources->get_Item(i);
            // Only the plain source: a subclass answers only when given as the override.
            if (source && source.Object()->klass_ == &UiInputSource::StaticClass()) {
                defaultInputSource = source;
                break;
            }
        }
        // The loop breaks instead of returning so that the borrowed list reaches this release on
        // the found path too.
        ListPool<Ref<UiInputSource>>::Release(sources);
        if (!defaultInputSource) defaultInputSource = get_gameObject()->AddComponent<UiInputSource>();
    }
    return defaultInputSource;
}

void UiInputModuleBase::OnEnable() {
    UiBehaviourBase::OnEnable();
    // The event system is taken from this same game object and must be there when the module is
    // enabled. The field is set before UpdateModules, and the event data and pointer records made
    // later are built with it.
    eventSystem = GetComponent<UiEventSystem>();
    eventSystem->UpdateModules();
}

void UiInputModuleBase::OnDisable() {
    // The system on the same object may already be gone when the object is torn down: nothing to tell then.
    if (eventSystem) eventSystem->UpdateModules();
    UiBehaviourBase::OnDisable();
}

// Hands out one record that is made on first use and overwritten by each later call, so a caller
// must not keep it past the next move event.
Ref<UiMoveEventData> UiInputModuleBase::GetMoveEventData(float x, float y, float deadZone) {
    if (zorbel::IsNull(moveEventData)) moveEventData = zorbel::New<UiMoveEventData>(Ref<UiBehaviourBase>(eventSystem));
    // Without this the mark left by a receiver of the last event would still be on the record, and
    // the new event would start out as used.
    moveEventData->ClearUsed();
    moveEventData->moveVector = Vector2{x, y};
    moveEventData->moveDirection = MoveDirectionOf(x, y, deadZone);
    return moveEventData;
}

// Follows the same reuse rule as the move data: one record for all calls, with its used mark
// cleared each time.
Ref<UiSystemEventData> UiInputModuleBase::GetSystemEventData() {
    if (zorbel::IsNull(systemEventData)) systemEventData = zorbel::New<UiSystemEventData>(Ref<UiBehaviourBase>(eventSystem));
    systemEventData->ClearUsed();
    return systemEventData;
}

bool UiInputModuleBase::ShouldActivate() { return get_enabled() && get_gameObject()->get_activeInHierarchy(); }

RaycastResult UiInputModuleBase::FirstValidHit(Ref<RaycastResultList> hits) {
    // Takes the hits in list order, so the result is only as good as the order the raycast left
    // them in. With no usable hit the empty record is returned, which callers read as no object
    // under the pointer.
    for (int32_t i = 0; i < hits->get_Count(); ++i) {
        RaycastResult hit = hits->get_Item(i);
        if (hit.m_GameObject) return hit;
    }
    return RaycastResult{};
}

MoveDirection UiInputModuleBase::MoveDirectionOf(float x, float y, float deadZone) {
    // Compares squares to avoid a root. With a dead zone of 0.6 the limit is 0.36: (0.5, 0.3)
    // gives 0.34 and no move, (0.5, 0.4) gives 0.41 and a move to the right.
    if (x * x + y * y < deadZone * deadZone) return MoveDirection::None;
    // The longer axis decides. A tie goes to the vertical one, so (0.7, 0.7) is Up.
    if (std::abs(x) > std::abs(y)) return x > 0 ? MoveDirection::Right : MoveDirection::Left;
    return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

// Returns the nearest object that is a or b itself or an ancestor of both; null when either is
// missing or they share no ancestor.
Ref<GameObject> UiInputModuleBase::CommonAncestor(Ref<GameObject> a, Ref<GameObject> b) {
    if (!a || !b) return nullptr;
    // The outer walk climbs from a, so the first match is the deepest shared transform. For each
    // step b's chain is walked again, which costs the product of the two depths.
    for (Ref<Transform> t1 = a->get_transform(); t1; t1 = t1->get_parent())
        for (Ref<Transform> t2 = b->get_transform(); t2; t2 = t2->get_parent())
            if (t1 == t2) return t1->get_gameObject();
    return nullptr;
}

// Exits go out before enters. Moving from Root/A/B to Root/C sends exits to B and A, then an enter
// to C, while Root stays in the chain and hears nothing.
void UiInputModuleBase::UpdateHover(Ref<PointerEventInfo> pointer, Ref<GameObject> newTarget) {
    if (!newTarget || !pointer->hoverTarget) {
        // Leaving everything goes by the recorded chain and not by the transforms, so objects that
        // were entered get their exit even when there is no old target left to climb from.
        Ref<UiList<Ref<GameObject>>> chain = pointer->hoverChain;
        for (int32_t i = 0; i < chain->get_Count(); ++i)
            UiEventDispatch::Send(chain->get_Item(i), pointer, UiEventDispatch::PointerExit());
        chain->Clear();
        if (!newTarget) {
            pointer->hoverTarget = nullptr;
            return;
        }
    }
    // The pointer is still on the same object, so no events are repeated for it.
    if (pointer->hoverTarget == newTarget && newTarget) return;
    // Null when there was no old target or the two share no ancestor; both walks below then run up
    // to the top of their hierarchies.
    Ref<GameObject> root = CommonAncestor(pointer->hoverTarget, newTarget);
    if (pointer->hoverTarget) {
        for (Ref<Transform> t = pointer->hoverTarget->get_transform(); t; t = t->get_parent()) {
            if (root && t == root->get_transform()) break;
            Ref<GameObject> leaving = t->get_gameObject();
            UiEventDispatch::Send(leaving, pointer, UiEventDispatch::PointerExit());
            pointer->hoverChain->Remove(leaving);
        }
    }
    // Set between the two walks: receivers of an exit still see the old target, receivers of an
    // enter see the new one.
    pointer->hoverTarget = newTarget;
    if (newTarget) {
        // Enters run from the new target upwards and stop below the shared ancestor, which was
        // entered earlier and is still in the chain.
        for (Ref<Transform> t = newTarget->get_transform(); t && t->get_gameObject() != root; t = t->get_parent()) {
            Ref<GameObject> joining = t->get_gameObject();
            UiEventDispatch::Send(joining, pointer, UiEventDispatch::PointerEnter());
            pointer->hoverChain->Add(joining);
        }
    }
}

void MouseSnapshot::ctor() {
    buttons = zorbel::New<UiList<Ref<MouseButtonSlot>>>();
    System::Object::ctor();
}

// Keeps at most one slot per button. A new slot gets its frame data here, which lets SetButton
// write into it without a test.
Ref<MouseButtonSlot> MouseSnapshot::ButtonSlot(PointerButton button) {
    for (int32_t i = 0; i < buttons->get_Count(); ++i)
        if (buttons->get_Item(i)->button == button) return buttons->get_Item(i);
    Ref<MouseButtonSlot> slot = zorbel::New<MouseButtonSlot>();
    slot->button = button;
    slot->frameData = zorbel::New<ButtonFrameData>();
    buttons->Add(slot);
    return slot;
}

// Overwrites the slot in place, so a snapshot held from an earlier frame shows the new state.
void MouseSnapshot::SetButton(PointerButton button, ButtonFrameState state, Ref<PointerEventInfo> pointer) {
    Ref<MouseButtonSlot> slot = ButtonSlot(button);
    slot->frameData->state = state;
    slot->frameData->pointer = pointer;
}

void PointerInputModuleBase::ctor() {
    pointerRecords = zorbel::New<PointerTable>();
    mouseSnapshot = zorbel::New<MouseSnapshot>();
    UiInputModuleBase::ctor();
}

// False means either that the record was found or that it is absent and create was false; in the
// second case pointer is null, so callers passing false must test it.
bool PointerInputModuleBase::GetOrCreatePointer(int32_t id, Ref<PointerEventInfo>& pointer, bool create) {
    if (pointerRecords->TryGetValue(id, pointer)) return false;
    if (!create) {
        pointer = nullptr;
        return false;
    }
    pointer = zorbel::New<PointerEventInfo>(Ref<UiBehaviourBase>(eventSystem));
    pointer->pointerId = id;
    pointerRecords->Add(id, pointer);
    return true;
}

// After this the same id counts as new, and the next TouchPointer call for it reports a press.
void PointerInputModuleBase::RemovePointer(Ref<PointerEventInfo> pointer) { pointerRecords->Remove(pointer->pointerId); }

Ref<PointerEventInfo> PointerInputModuleBase::LastPointer(int32_t id) {
    Ref<PointerEventInfo> pointer;
    GetOrCreatePointer(id, pointer, false);
    return pointer;
}

void PointerInputModuleBase::RaycastInto(Ref<PointerEventInfo> pointer) {
    eventSystem->RaycastAll(pointer, hitCache);
    pointer->currentHit = FirstValidHit(hitCache);
    // The list is shared by all pointers of the module, so it is emptied once the first valid hit
    // has been copied out.
    hitCache->Clear();
}

// Updates the finger's record in a fixed order: press and release flags, then the delta from the
// old position, then the new position, then the raycast that uses it.
Ref<PointerEventInfo> PointerInputModuleBase::TouchPointer(Touch touch, bool& pressed, bool& released) {
    Ref<PointerEventInfo> pointer;
    const bool created = GetOrCreatePointer(touch.m_FingerId, pointer, true);
    pointer->ClearUsed();
    // A finger without a record counts as pressed whatever its phase, so a touch whose Began phase
    // was not seen still gets its press.
    pressed = created || touch.get_phase() == TouchPhase::Began;
    released = touch.get_phase() == TouchPhase::Canceled || touch.get_phase() == TouchPhase::Ended;
    if (created) pointer->position = touch.m_Position;
    // Must be read before the position is overwritten. From (100, 50) to (104, 47) the delta is
    // (4, -3); on a press it is zero, since the old position belongs to an earlier contact.
    pointer->delta = pressed ? Vector2{} : touch.m_Position - pointer->position;
    pointer->position = touch.m_Position;
    pointer->button = PointerButton::Left;
    // A cancelled touch is also reported as released; with an empty hit that release happens over
    // no object.
    if (touch.get_phase() == TouchPhase::Canceled)
        pointer->currentHit = RaycastResult{};
    else
        RaycastInto(pointer);
    return pointer;
}

// Copies only what all mouse buttons share. Press, drag and click state stay with each record, so
// a drag with one button does not disturb another.
void PointerInputModuleBase::CopyPointerState(Ref<PointerEventInfo> from, Ref<PointerEventInfo> to) {
    to->position = from->position;
    to->delta = from->delta;
    to->scrollDelta = from->scrollDelta;
    to->currentHit = from->currentHit;
    to->hoverTarget = from->hoverTarget;
}

ButtonFrameState PointerInputModuleBase::ButtonFrameStateOf(int32_t button) {
    const bool down = InputSource()->GetMouseButtonDown(button);
    const bool up = InputSource()->GetMouseButtonUp(button);
    // Both can be true when a click is shorter than a frame. This case has to be tested first, or
    // the release would be lost.
    if (down && up) return ButtonFrameState::PressedAndReleased;
    if (down) return ButtonFrameState::Pressed;
    if (up) return ButtonFrameState::Released;
    return ButtonFrameState::Unchanged;
}

// Only the left record is moved and raycast; right and middle copy its result, so one raycast
// serves all three buttons.
Ref<MouseSnapshot> PointerInputModuleBase::MousePointers(int32_t) {
    Ref<PointerEventInfo> left;
    const bool created = GetOrCreatePointer(kLeftMouseId, left, true);
    left->ClearUsed();
    // Gives a new record the current position, so that its first delta is zero and not a jump from
    // the default position.
    if (created) left->position = InputSource()->get_mousePosition();
    const Vector2 position = InputSource()->get_mousePosition();
    if (input_module_detail::CursorLocked()) {
        left->position = Vector2{-1.0f, -1.0f};
        left->delta = Vector2{};
    } else {
        left->delta = position - left->position;
        left->position = position;
    }
    left->scrollDelta = InputSource()->get_mouseScrollDelta();
    left->button = PointerButton::Left;
    RaycastInto(left);

    Ref<PointerEventInfo> right;
    GetOrCreatePointer(kRightMouseId, right, true);
    CopyPointerState(left, right);
    right->button = PointerButton::Right;
    Ref<PointerEventInfo> middle;
    GetOrCreatePointer(kMiddleMouseId, middle, true);
    CopyPointerState(left, middle);
    middle->button = PointerButton::Middle;

    // The input source numbers the buttons 0, 1 and 2 for left, right and middle.
    mouseSnapshot->SetButton(PointerButton::Left, ButtonFrameStateOf(0), left);
    mouseSnapshot->SetButton(PointerButton::Right, ButtonFrameStateOf(1), right);
    mouseSnapshot->SetButton(PointerButton::Middle, ButtonFrameStateOf(2), middle);
    return mouseSnapshot;
}

// Reaching the threshold is enough. With a threshold of 10, a move of (6, 8) gives 100 against 100
// and starts the drag, while (6, 7) gives 85 and does not.
bool PointerInputModuleBase::DragShouldStart(Vector2 pressPosition, Vector2 position, float threshold, bool applyThreshold) {
    if (!applyThreshold) return true;
    const Vector2 d = pressPosition - position;
    return d.x * d.x + d.y * d.y >= threshold * threshold;
}

void PointerInputModuleBase::ProcessHover(Ref<PointerEventInfo> pointer) {
    // A locked cursor passes no target, which makes UpdateHover send exits to the whole chain.
    UpdateHover(pointer, input_module_detail::CursorLocked() ? Ref<GameObject>() : pointer->currentHit.m_GameObject);
}

// Runs on frames in which the pointer moved. The first one past the threshold sends both the begin
// and a drag event.
void PointerInputModuleBase::ProcessDragging(Ref<PointerEventInfo> pointer) {
    if (!pointer->IsMoving() || input_module_detail::CursorLocked() || !pointer->dragTarget) return;
    if (!pointer->dragging) {
        if (!DragShouldStart(pointer->pressPosition, pointer->position,
                static_cast<float>(eventSystem->get_dragThresholdPixels()), pointer->applyDragThreshold))
            return;
        UiEventDispatch::Send(pointer->dragTarget, pointer, UiEventDispatch::DragBegin());
        pointer->dragging = true;
    }
    // Dragging another object than the pressed one ends the press: its target gets pointer up and
    // can no longer be clicked. When both are the same object the press goes on, and a click can
    // still follow on release.
    if (pointer->pressTarget != pointer->dragTarget) {
        UiEventDispatch::Send(pointer->pressTarget, pointer, UiEventDispatch::PointerUp());
        pointer->clickCandidate = false;
        pointer->set_pressTarget(nullptr);
        pointer->rawPressTarget = nullptr;
    }
    UiEventDispatch::Send(pointer->dragTarget, pointer, UiEventDispatch::Drag());
}

// Answers from the hover target of the last processed frame and makes no raycast; an unknown id
// gives false.
bool PointerInputModuleBase::IsPointerOverObject(int32_t pointerId) {
    Ref<PointerEventInfo> pointer = LastPointer(pointerId);
    return !zorbel::IsNull(pointer) && pointer->hoverTarget;
}

void PointerInputModuleBase::ClearSelection() {
    Ref<UiSystemEventData> data = GetSystemEventData();
    Ref<PointerTable> table = pointerRecords;
    // Hover exits first, over a copy of the records: a receiver may not change the table while it is walked.
    Ref<UiList<Ref<PointerEventInfo>>> records = ListPool<Ref<PointerEventInfo>>::Get();
    table->ForEach([&](int32_t, Ref<PointerEventInfo> record) { records->Add(record); });
    for (int32_t i = 0; i < records->get_Count(); ++i) UpdateHover(records->get_Item(i), nullptr);
    ListPool<Ref<PointerEventInfo>>::Release(records);
    // Emptied only after the exits, which need each record's hover chain. Pointers still in use
    // get new records when they are next read.
    table->Clear();
    eventSystem->SetSelectedObject(nullptr, Ref<System::Object>(data));
}

// Only clears the selection; selecting the pressed object is left to others. A press inside the
// selected object keeps it selected.
void PointerInputModuleBase::DropSelectionIfOther(Ref<GameObject> over, Ref<PointerEventInfo> pointer) {
    Ref<GameObject> selectable = UiEventDispatch::FindReceiverObject<SelectReceiver>(over);
    if (selectable != eventSystem->get_selectedObject()) eventSystem->SetSelectedObject(nullptr, Ref<System::Object>(pointer));
}

// The press part comes first, so a touch that begins and ends in one frame gets both halves in
// order.
void PointerInputModuleBase::ProcessTouchPress(Ref<PointerEventInfo> pointer, bool pressed, bool released,
                                               bool hoverOnPress, bool exitHoverOnRelease) {
    Ref<GameObject> over = pointer->currentHit.m_GameObject;
    if (pressed) {
        pointer->clickCandidate = true;
        pointer->delta = Vector2{};
        pointer->dragging = false;
        pointer->applyDragThreshold = true;
        pointer->pressPosition = pointer->position;
        pointer->pressHit = pointer->currentHit;
        DropSelectionIfOther(over, pointer);
        // A finger has no hover before it lands, so the enters are sent here, ahead of pointer
        // down.
        if (hoverOnPress && pointer->hoverTarget != over) {
            UpdateHover(pointer, over);
            pointer->hoverTarget = over;
        }
        Ref<GameObject> target = UiEventDispatch::SendUpHierarchy(over, pointer, UiEventDispatch::PointerDown());
        // When nothing takes pointer down, the click receiver becomes the press target, so that
        // the comparison on release can still find a click.
        if (!target) target = UiEventDispatch::FindReceiverObject<PointerClickReceiver>(over);
        const float now = Time::get_unscaledTime();
        if (target == pointer->previousPressTarget) {
            // Presses at 1.00, 1.20 and 1.45 seconds on one target count 1, 2 and 3; a next one at
            // 1.80 is 0.35 later and counts 1 again. Each press is measured from the one before,
            // not from the first.
            pointer->clickCount = now - pointer->clickTime < kDoubleClickSeconds ? pointer->clickCount + 1 : 1;
            pointer->clickTime = now;
        } else {
            pointer->clickCount = 1;
        }
        pointer->set_pressTarget(target);
        pointer->rawPressTarget = over;
        pointer->clickTime = now;
        // The candidate is told at once, but the drag itself begins later in ProcessDragging, when
        // the threshold is passed.
        pointer->dragTarget = UiEventDispatch::FindReceiverObject<DragCandidateReceiver>(over);
        if (pointer->dragTarget) UiEventDispatch::Send(pointer->dragTarget, pointer, UiEventDispatch::DragCandidate());
        activePointer = pointer;
    }
    if (released) {
        UiEventDispatch::Send(pointer->pressTarget, pointer, UiEventDispatch::PointerUp());
        Ref<GameObject> clickTarget = UiEventDispatch::FindReceiverObject<PointerClickReceiver>(over);
        // A click needs the release to be over the same receiver as the press. Otherwise a running
        // drag ends as a drop on what lies under the pointer, so one release never gives both.
        if (pointer->pressTarget == clickTarget && pointer->clickCandidate)
            UiEventDispatch::Send(pointer->pressTarget, pointer, UiEventDispatch::PointerClick());
        else if (pointer->dragTarget && pointer->dragging)
            UiEventDispatch::SendUpHierarchy(over, pointer, UiEventDispatch::Drop());
        pointer->clickCandidate = false;
        pointer->set_pressTarget(nullptr);
        pointer->rawPressTarget = nullptr;
        // Sent after the drop and before the drag fields are cleared, so receivers of either event
        // can still read the drag target.
        if (pointer->dragTarget && pointer->dragging)
            UiEventDispatch::Send(pointer->dragTarget, pointer, UiEventDispatch::DragEnd());
        pointer->dragging = false;
        pointer->dragTarget = nullptr;
        if (exitHoverOnRelease) {
            UiEventDispatch::SendUpHierarchy(pointer->hoverTarget, pointer, UiEventDispatch::PointerExit());
            pointer->hoverTarget = nullptr;
        } else if (over != pointer->hoverTarget) {
            // Leaving everything first makes the whole chain get exits and then enters, shared
            // ancestors included.
            UpdateHover(pointer, nullptr);
            UpdateHover(pointer, over);
        }
        activePointer = pointer;
    }
}

bool PointerInputModuleBase::ProcessTouches() {
    Ref<UiInputSource> source = InputSource();
    for (int32_t i = 0; i < source->get_touchCount(); ++i) {
        const Touch touch = source->GetTouch(i);
        // Skipped touches get no record and no events, though they still count in the return value
        // below.
        if (touch.get_type() == TouchType::Indirect) continue;
        bool pressed = false, released = false;
        Ref<PointerEventInfo> pointer = TouchPointer(touch, pressed, released);
        ProcessTouchPress(pointer, pressed, released);
        if (released) {
            // Drops the record once its release is handled, so the finger id can be used by a new
            // touch that starts with fresh state.
            RemovePointer(pointer);
        } else {
            ProcessHover(pointer);
            ProcessDragging(pointer);
        }
    }
    // Lets the caller tell a frame with touches from one without, for instance to fall back to the
    // mouse.
    return source->get_touchCount() > 0;
}

Ref<System::String> PointerInputModuleBase::ToString() {
    // The class name is read from the object, so a subclass prints its own name.
    std::string text = std::string(UiStrings::kPointerModuleLabel) + klass_->name + "\n\n";
    pointerRecords->ForEach([&](int32_t id, Ref<PointerEventInfo> pointer) {
        if (zorbel::IsNull(pointer)) return;
        text += std::string(UiStrings::kPointerLabel) + std::to_string(id) + "\n" + pointer->ToString()->ToUtf8() + "\n";
    });
    return System::String::FromUtf8(text.c_str());
}

ZORBEL_CLASS_BEGIN(UiInputSource, "OrvanEngine.UI", "UiInputSource", UiPackageImage)
    ZORBEL_METHOD(get_compositionString, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_imeCompositionMode, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(set_imeCompositionMode, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_compositionCursorPos, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(set_compositionCursorPos, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_mousePresent, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetMouseButtonDown, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetMouseButtonUp, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetMouseButton, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_mousePosition, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_mouseScrollDelta, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_touchSupported, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_touchCount, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetTouch, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetAxisRaw, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetButtonDown, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiInputModuleBase, "OrvanEngine.UI", "UiInputModuleBase", UiPackageImage)
    ZORBEL_FIELD(hitCache, zorbel::kFamily)
    ZORBEL_FIELD(moveEventData, zorbel::kPrivate)
    ZORBEL_FIELD(eventSystem, zorbel::kPrivate)
    ZORBEL_FIELD(systemEventData, zorbel::kPrivate)
    ZORBEL_FIELD(inputSourceOverride, zorbel::kFamily)
    ZORBEL_FIELD(defaultInputSource, zorbel::kPrivate)
    ZORBEL_METHOD(Process, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ButtonFrameData, "OrvanEngine.UI", "ButtonFrameData", UiPackageImage)
    ZORBEL_FIELD(state, zorbel::kPublic)
    ZORBEL_FIELD(pointer, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MouseButtonSlot, "OrvanEngine.UI", "MouseButtonSlot", UiPackageImage)
    ZORBEL_FIELD(button, zorbel::kPublic)
    ZORBEL_FIELD(frameData, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MouseSnapshot, "OrvanEngine.UI", "MouseSnapshot", UiPackageImage)
    ZORBEL_FIELD(buttons, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PointerInputModuleBase, "OrvanEngine.UI", "PointerInputModuleBase", UiPackageImage)
    ZORBEL_FIELD(pointerRecords, zorbel::kFamily)
    ZORBEL_FIELD(mouseSnapshot, zorbel::kPrivate)
    ZORBEL_FIELD(activePointer, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterUiInputModules(zorbel::ImageBuilder& b) {
    // Each type is added after those it is built from: the state enum before the frame data, that
    // before the slot, and the slot before the snapshot.
    b.Add<UiInputSource>();
    b.Add<UiInputModuleBase>();
    b.Add<ButtonFrameState>();
    b.Add<ButtonFrameData>();
    b.Add<MouseButtonSlot>();
    b.Add<MouseSnapshot>();
    b.Add<PointerInputModuleBase>();
}

}  // namespace Managed::OrvanEngine::UI

// Stands outside the namespace, hence the full names. The value names match those of the enum in
// the header.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::ButtonFrameState, "OrvanEngine.UI", "ButtonFrameState", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(Pressed)
    ZORBEL_ENUM_VALUE(Released)
    ZORBEL_ENUM_VALUE(PressedAndReleased)
    ZORBEL_ENUM_VALUE(Unchanged)
ZORBEL_ENUM_END()

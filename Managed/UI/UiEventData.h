// The records that travel through the event system: the event record family, the raycast hit record, their two
// enumerations, and the four animation trigger names a selectable carries.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/UI/UiBehaviourBase.h"
#include "Zorbel/Corlib/List.h"

namespace Managed::OrvanEngine::UI {

enum class MoveDirection : int32_t { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };
enum class PointerButton : int32_t { Left = 0, Right = 1, Middle = 2 };

class PointerEventInfo;
struct RaycastResult;

// Finds the objects under a pointer for one kind of scene content; registered while enabled. Its camera and its
// priorities order the hits of several raycasters.
class UiRaycasterBase : public UiBehaviourBase {
    ZORBEL_CLASS(UiRaycasterBase, UiBehaviourBase)
    // Appends this raycaster's hits.
    virtual void Raycast(Ref<PointerEventInfo> pointer, Ref<System::Collections::Generic::List<RaycastResult>> results) = 0;
    virtual Ref<Camera> get_eventCamera() = 0;
    // Nothing in the system reads it.
    virtual int32_t get_priority() { return 0; }
    virtual int32_t get_sortOrderPriority() { return INT32_MIN; }
    virtual int32_t get_renderOrderPriority() { return INT32_MIN; }
    void OnEnable() override;
    void OnDisable() override;
    Ref<System::String> ToString() override;
};

// The event system's selection: the part of it the records reach.
class UiSelectionOwner {
    ZORBEL_INTERFACE(UiSelectionOwner)
    virtual void SetSelectedObject(Ref<GameObject> selected, Ref<System::Object> pointer) = 0;
};

struct RaycastResult {
    ZORBEL_STRUCT(RaycastResult)
    Ref<GameObject> m_GameObject;
    Ref<UiRaycasterBase> raycaster;
    float distance;
    float index;
    int32_t depth;
    int32_t sortingLayer;
    int32_t sortingOrder;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    // Both the hit object and its raycaster still exist.
    bool IsValid() const;
    Ref<System::String> ToString() const;
};

class UiEventData : public System::Object {
    ZORBEL_CLASS(UiEventData, System::Object)
    bool used;
    void ctor() { System::Object::ctor(); }
    virtual void ClearUsed() { used = false; }
    virtual void MarkUsed() { used = true; }
    virtual bool IsUsed() { return used; }
};

class UiSystemEventData : public UiEventData {
    ZORBEL_CLASS(UiSystemEventData, UiEventData)
    Ref<UiBehaviourBase> eventSystem;
    void ctor(Ref<UiBehaviourBase> system);
    // The deselect and select events carry this record.
    void SetSelectedObject(Ref<GameObject> selected);
};

class UiMoveEventData final : public UiSystemEventData {
    ZORBEL_CLASS(UiMoveEventData, UiSystemEventData)
    Vector2 moveVector;
    MoveDirection moveDirection;
    void ctor(Ref<UiBehaviourBase> system);
};

class PointerEventInfo final : public UiSystemEventData {
    ZORBEL_CLASS(PointerEventInfo, UiSystemEventData)
    Ref<GameObject> hoverTarget;
    Ref<GameObject> pressTarget;
    Ref<GameObject> previousPressTarget;
    Ref<GameObject> rawPressTarget;
    Ref<GameObject> dragTarget;
    RaycastResult currentHit;
    RaycastResult pressHit;
    Ref<System::Collections::Generic::List<Ref<GameObject>>> hoverChain;
    bool clickCandidate;
    int32_t pointerId;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    float clickTime;
    int32_t clickCount;
    Vector2 scrollDelta;
    bool applyDragThreshold;
    bool dragging;
    PointerButton button;

    void ctor(Ref<UiBehaviourBase> system);
    Ref<GameObject> get_pressTarget() { return pressTarget; }
    // A different object first moves the current one into previousPressTarget.
    void set_pressTarget(Ref<GameObject> value);
    bool IsMoving() const { return delta.x * delta.x + delta.y * delta.y > 0.0f; }
    Ref<Camera> HoverCamera() const;
    Ref<Camera> PressCamera() const;
    Ref<System::String> ToString() override;
};

class UiAnimationTriggers final : public System::Object {
    ZORBEL_CLASS(UiAnimationTriggers, System::Object)
    Ref<System::String> normalTrigger;
    Ref<System::String> highlightedTrigger;
    Ref<System::String> pressedTrigger;
    Ref<System::String> disabledTrigger;
    void ctor();
    Ref<System::String> get_normalTrigger() { return normalTrigger; }
    Ref<System::String> get_highlightedTrigger() { return highlightedTrigger; }
    Ref<System::String> get_pressedTrigger() { return pressedTrigger; }
    Ref<System::String> get_disabledTrigger() { return disabledTrigger; }
};

void RegisterUiEventData(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::MoveDirection)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::PointerButton)

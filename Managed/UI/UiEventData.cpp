#include "Managed/UI/UiEventData.h"

#include <string>

#include "Managed/Engine/CoreModule/CompositeFormat.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/UI/UiConstants.h"

namespace Managed::OrvanEngine::UI {

namespace {

using ObjectArray = System::Array<Ref<System::Object>>;

Ref<System::Object> Text(const char* utf8) { return Ref<System::Object>(System::String::FromUtf8(utf8)); }
template<class T>
Ref<System::Object> Boxed(T value) { return Ref<System::Object>(zorbel::Box(value)); }
Ref<System::Object> Described(Ref<OrvanEngine::Object> o) {
    return o ? Ref<System::Object>(o->get_name()) : Text("Null");
}
Ref<System::Object> VectorText(Vector2 v) {
    auto args = ObjectArray::New(2);
    (*args)[0] = Boxed(v.x);
    (*args)[1] = Boxed(v.y);
    return Ref<System::Object>(FormatComposite(System::String::FromUtf8("({0}, {1})"), args));
}
Ref<System::Object> VectorText(Vector3 v) {
    auto args = ObjectArray::New(3);
    (*args)[0] = Boxed(v.x);
    (*args)[1] = Boxed(v.y);
    (*args)[2] = Boxed(v.z);
    return Ref<System::Object>(FormatComposite(System::String::FromUtf8("({0}, {1}, {2})"), args));
}

Ref<System::String> Lines(const char* format, std::initializer_list<Ref<System::Object>> values) {
    auto args = ObjectArray::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (Ref<System::Object> v : values) (*args)[i++] = v;
    return FormatComposite(System::String::FromUtf8(format), args);
}

}  // namespace

bool RaycastResult::IsValid() const { return raycaster && m_GameObject; }

Ref<System::String> RaycastResult::ToString() const {
    if (!IsValid()) return System::String::Empty();
    return Lines(UiStrings::kRaycastResultText,
        {Described(m_GameObject), Described(raycaster), Boxed(distance), Boxed(index), Boxed(depth), VectorText(worldNormal),
            VectorText(worldPosition), VectorText(screenPosition), Boxed(raycaster->get_sortOrderPriority()),
            Boxed(raycaster->get_renderOrderPriority()), Boxed(sortingLayer), Boxed(sortingOrder)});
}

void UiSystemEventData::ctor(Ref<UiBehaviourBase> system) {
    UiEventData::ctor();
    eventSystem = system;
}

void UiSystemEventData::SetSelectedObject(Ref<GameObject> selected) {
    zorbel::Cast<UiSelectionOwner>(Ref<System::Object>::FromObject(eventSystem.Object()))->SetSelectedObject(selected, this);
}

void UiMoveEventData::ctor(Ref<UiBehaviourBase> system) {
    moveDirection = MoveDirection::None;
    UiSystemEventData::ctor(system);
}

void PointerEventInfo::ctor(Ref<UiBehaviourBase> system) {
    UiSystemEventData::ctor(system);
    hoverChain = zorbel::New<System::Collections::Generic::List<Ref<GameObject>>>();
    pointerId = -1;
    applyDragThreshold = true;
    button = PointerButton::Left;
}

void PointerEventInfo::set_pressTarget(Ref<GameObject> value) {
    if (pressTarget == value) return;
    previousPressTarget = pressTarget;
    pressTarget = value;
}

Ref<Camera> PointerEventInfo::HoverCamera() const {
    return zorbel::IsNull(currentHit.raycaster) ? Ref<Camera>() : currentHit.raycaster->get_eventCamera();
}

Ref<Camera> PointerEventInfo::PressCamera() const {
    return zorbel::IsNull(pressHit.raycaster) ? Ref<Camera>() : pressHit.raycaster->get_eventCamera();
}

Ref<System::String> PointerEventInfo::ToString() {
    return Lines(UiStrings::kPointerEventText,
        {VectorText(position), VectorText(delta), Boxed(clickCandidate), Described(hoverTarget), Described(pressTarget),
            Described(previousPressTarget), Described(dragTarget), Boxed(applyDragThreshold),
            Ref<System::Object>(currentHit.ToString()), Ref<System::Object>(pressHit.ToString())});
}

void UiAnimationTriggers::ctor() {
    normalTrigger = System::String::FromUtf8(UiStrings::kNormalTrigger);
    highlightedTrigger = System::String::FromUtf8(UiStrings::kHighlightedTrigger);
    pressedTrigger = System::String::FromUtf8(UiStrings::kPressedTrigger);
    disabledTrigger = System::String::FromUtf8(UiStrings::kDisabledTrigger);
    System::Object::ctor();
}

ZORBEL_CLASS_BEGIN(UiRaycasterBase, "OrvanEngine.UI", "UiRaycasterBase", UiPackageImage)
    ZORBEL_METHOD(Raycast, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_priority, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_eventCamera, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_sortOrderPriority, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_renderOrderPriority, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(UiSelectionOwner, "OrvanEngine.UI", "UiSelectionOwner", UiPackageImage)
    ZORBEL_METHOD(SetSelectedObject, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(RaycastResult, "OrvanEngine.UI", "RaycastResult", UiPackageImage)
    ZORBEL_FIELD(m_GameObject, zorbel::kPrivate)
    ZORBEL_FIELD(raycaster, zorbel::kPublic)
    ZORBEL_FIELD(distance, zorbel::kPublic)
    ZORBEL_FIELD(index, zorbel::kPublic)
    ZORBEL_FIELD(depth, zorbel::kPublic)
    ZORBEL_FIELD(sortingLayer, zorbel::kPublic)
    ZORBEL_FIELD(sortingOrder, zorbel::kPublic)
    ZORBEL_FIELD(worldPosition, zorbel::kPublic)
    ZORBEL_FIELD(worldNormal, zorbel::kPublic)
    ZORBEL_FIELD(screenPosition, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiEventData, "OrvanEngine.UI", "UiEventData", UiPackageImage)
    ZORBEL_FIELD(used, zorbel::kPrivate)
    ZORBEL_METHOD(ClearUsed, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MarkUsed, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IsUsed, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiSystemEventData, "OrvanEngine.UI", "UiSystemEventData", UiPackageImage)
    ZORBEL_FIELD(eventSystem, zorbel::kPrivate)
    ZORBEL_METHOD(SetSelectedObject, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiMoveEventData, "OrvanEngine.UI", "UiMoveEventData", UiPackageImage)
    ZORBEL_FIELD(moveVector, zorbel::kPublic)
    ZORBEL_FIELD(moveDirection, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PointerEventInfo, "OrvanEngine.UI", "PointerEventInfo", UiPackageImage)
    ZORBEL_FIELD(hoverTarget, zorbel::kPublic)
    ZORBEL_FIELD(pressTarget, zorbel::kPrivate)
    ZORBEL_FIELD(previousPressTarget, zorbel::kPublic)
    ZORBEL_FIELD(rawPressTarget, zorbel::kPublic)
    ZORBEL_FIELD(dragTarget, zorbel::kPublic)
    ZORBEL_FIELD(currentHit, zorbel::kPublic)
    ZORBEL_FIELD(pressHit, zorbel::kPublic)
    ZORBEL_FIELD(hoverChain, zorbel::kPublic)
    ZORBEL_FIELD(clickCandidate, zorbel::kPublic)
    ZORBEL_FIELD(pointerId, zorbel::kPublic)
    ZORBEL_FIELD(position, zorbel::kPublic)
    ZORBEL_FIELD(delta, zorbel::kPublic)
    ZORBEL_FIELD(pressPosition, zorbel::kPublic)
    ZORBEL_FIELD(clickTime, zorbel::kPublic)
    ZORBEL_FIELD(clickCount, zorbel::kPublic)
    ZORBEL_FIELD(scrollDelta, zorbel::kPublic)
    ZORBEL_FIELD(applyDragThreshold, zorbel::kPublic)
    ZORBEL_FIELD(dragging, zorbel::kPublic)
    ZORBEL_FIELD(button, zorbel::kPublic)
    ZORBEL_METHOD(get_pressTarget, zorbel::kPublic)
    ZORBEL_METHOD(set_pressTarget, zorbel::kPublic)
    ZORBEL_METHOD(ToString, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiAnimationTriggers, "OrvanEngine.UI", "UiAnimationTriggers", UiPackageImage)
    // Stored inside the selectable that carries it.
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(normalTrigger, zorbel::kPublic)
    ZORBEL_FIELD(highlightedTrigger, zorbel::kPublic)
    FORMERLY_SERIALIZED_AS("m_SelectedTrigger")
    ZORBEL_FIELD(pressedTrigger, zorbel::kPublic)
    ZORBEL_FIELD(disabledTrigger, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterUiEventData(zorbel::ImageBuilder& b) {
    b.Add<MoveDirection>();
    b.Add<PointerButton>();
    b.Add<UiRaycasterBase>();
    b.Add<UiSelectionOwner>();
    b.Add<RaycastResult>();
    b.Add<UiEventData>();
    b.Add<UiSystemEventData>();
    b.Add<UiMoveEventData>();
    b.Add<PointerEventInfo>();
    b.Add<UiAnimationTriggers>();
}

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::MoveDirection, "OrvanEngine.UI", "MoveDirection", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(Left)
    ZORBEL_ENUM_VALUE(Up)
    ZORBEL_ENUM_VALUE(Right)
    ZORBEL_ENUM_VALUE(Down)
    ZORBEL_ENUM_VALUE(None)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::PointerButton, "OrvanEngine.UI", "PointerButton", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(Left)
    ZORBEL_ENUM_VALUE(Right)
    ZORBEL_ENUM_VALUE(Middle)
ZORBEL_ENUM_END()

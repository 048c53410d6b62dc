#include "Managed/UI/UiEventTrigger.h"

#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Managed::OrvanEngine::UI {

void TriggerEntry::ctor() {
    kindId = static_cast<int32_t>(UiEventKindId::PointerClick);
    callback = zorbel::New<TriggerCallback>();
    System::Object::ctor();
}

Ref<UiList<Ref<TriggerEntry>>> UiEventTrigger::get_entries() {
    if (zorbel::IsNull(entries)) entries = zorbel::New<UiList<Ref<TriggerEntry>>>();
    return entries;
}

void UiEventTrigger::Fire(int32_t id, Ref<UiSystemEventData> eventData) {
    const int32_t count = get_entries()->get_Count();
    for (int32_t i = 0; i < count; ++i) {
        Ref<TriggerEntry> entry = get_entries()->get_Item(i);
        if (entry->kindId == id && !zorbel::IsNull(entry->callback)) entry->callback->Invoke(eventData);
    }
}

ZORBEL_CLASS_BEGIN(TriggerCallback, "OrvanEngine.UI", "TriggerCallback", UiPackageImage)
    b.Flags(zorbel::kTypeSerializable);
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TriggerEntry, "OrvanEngine.UI", "TriggerEntry", UiPackageImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(kindId, zorbel::kPublic)
    ZORBEL_FIELD(callback, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiEventTrigger, "OrvanEngine.UI", "UiEventTrigger", UiPackageImage)
    ZORBEL_IMPLEMENTS(UiEventReceiver)
    ZORBEL_IMPLEMENTS(PointerEnterReceiver)
    ZORBEL_IMPLEMENTS(PointerExitReceiver)
    ZORBEL_IMPLEMENTS(PointerDownReceiver)
    ZORBEL_IMPLEMENTS(PointerUpReceiver)
    ZORBEL_IMPLEMENTS(PointerClickReceiver)
    ZORBEL_IMPLEMENTS(DragCandidateReceiver)
    ZORBEL_IMPLEMENTS(DragBeginReceiver)
    ZORBEL_IMPLEMENTS(DragReceiver)
    ZORBEL_IMPLEMENTS(DragEndReceiver)
    ZORBEL_IMPLEMENTS(DropReceiver)
    ZORBEL_IMPLEMENTS(ScrollReceiver)
    ZORBEL_IMPLEMENTS(SelectedUpdateReceiver)
    ZORBEL_IMPLEMENTS(SelectReceiver)
    ZORBEL_IMPLEMENTS(DeselectReceiver)
    ZORBEL_IMPLEMENTS(MoveReceiver)
    ZORBEL_IMPLEMENTS(SubmitReceiver)
    ZORBEL_IMPLEMENTS(CancelReceiver)
    ZORBEL_FIELD(entries, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("delegates")
    ZORBEL_METHOD(HandlePointerEnter, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandlePointerExit, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandlePointerDown, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandlePointerUp, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandlePointerClick, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDragCandidate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDragBegin, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDrag, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDragEnd, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDrop, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleScroll, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleSelectedUpdate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleSelect, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDeselect, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleMove, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleSubmit, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleCancel, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterUiEventTrigger(zorbel::ImageBuilder& b) {
    b.Add<UiEventKindId>();
    b.Add<TriggerCallback>();
    b.Add<TriggerEntry>();
    b.Add<UiEventTrigger>();
    b.AddGenericInstance<UiList<Ref<TriggerEntry>>>();
}

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::UiEventKindId, "OrvanEngine.UI", "UiEventKindId", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(PointerEnter)
    ZORBEL_ENUM_VALUE(PointerExit)
    ZORBEL_ENUM_VALUE(PointerDown)
    ZORBEL_ENUM_VALUE(PointerUp)
    ZORBEL_ENUM_VALUE(PointerClick)
    ZORBEL_ENUM_VALUE(DragCandidate)
    ZORBEL_ENUM_VALUE(DragBegin)
    ZORBEL_ENUM_VALUE(Drag)
    ZORBEL_ENUM_VALUE(DragEnd)
    ZORBEL_ENUM_VALUE(Drop)
    ZORBEL_ENUM_VALUE(Scroll)
    ZORBEL_ENUM_VALUE(SelectedUpdate)
    ZORBEL_ENUM_VALUE(Select)
    ZORBEL_ENUM_VALUE(Deselect)
    ZORBEL_ENUM_VALUE(Move)
    ZORBEL_ENUM_VALUE(Submit)
    ZORBEL_ENUM_VALUE(Cancel)
ZORBEL_ENUM_END()

// A component that receives every UI event kind and invokes the callbacks its entries list for that kind, so that
// objects react to UI events without a receiver written for them.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/UI/UiEventReceivers.h"
#include "Managed/UI/UiPools.h"

namespace Managed::OrvanEngine::UI {

// The ids entries store: the dispatch's kind order, fixed once chosen because stored entries keep them.
enum class UiEventKindId : int32_t {
    PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4, DragCandidate = 5,
    DragBegin = 6, Drag = 7, DragEnd = 8, Drop = 9, Scroll = 10, SelectedUpdate = 11, Select = 12, Deselect = 13,
    Move = 14, Submit = 15, Cancel = 16
};

class TriggerCallback final : public Events::OrvanEvent1<Ref<UiSystemEventData>> {
    ZORBEL_CLASS(TriggerCallback, Events::OrvanEvent1<Ref<UiSystemEventData>>)
    void ctor() { Events::OrvanEvent1<Ref<UiSystemEventData>>::ctor(); }
};

class TriggerEntry final : public System::Object {
    ZORBEL_CLASS(TriggerEntry, System::Object)
    int32_t kindId;
    Ref<TriggerCallback> callback;
    void ctor();
};

class UiEventTrigger final : public MonoBehaviour, public PointerEnterReceiver, public PointerExitReceiver,
                             public PointerDownReceiver, public PointerUpReceiver, public PointerClickReceiver,
                             public DragCandidateReceiver, public DragBeginReceiver, public DragReceiver,
                             public DragEndReceiver, public DropReceiver, public ScrollReceiver,
                             public SelectedUpdateReceiver, public SelectReceiver, public DeselectReceiver,
                             public MoveReceiver, public SubmitReceiver, public CancelReceiver {
    ZORBEL_CLASS(UiEventTrigger, MonoBehaviour)
    Ref<UiList<Ref<TriggerEntry>>> entries;

    void ctor() { MonoBehaviour::ctor(); }
    // Made empty on first read.
    Ref<UiList<Ref<TriggerEntry>>> get_entries();
    void set_entries(Ref<UiList<Ref<TriggerEntry>>> value) { entries = value; }
    // Every entry of the id, in list order, gets the record.
    void Fire(int32_t id, Ref<UiSystemEventData> eventData);

    void HandlePointerEnter(Ref<PointerEventInfo> e) override { Fire(static_cast<int32_t>(UiEventKindId::PointerEnter), e); }
    void HandlePointerExit(Ref<PointerEventInfo> e) override { Fire(static_cast<int32_t>(UiEventKindId::PointerExit), e); }
    void HandlePointerDown(Ref<PointerEventInfo> e) override { Fire(static_cast<int32_t>(UiEventKindId::PointerDown), e); }
    void HandlePointerUp(Ref<PointerEventInfo> e) override { Fire(static_cast<int32_t>(UiEventKindId::PointerUp), e); }
    void HandlePointerClick(Ref<PointerEventInfo> e) override { Fire(static_cast<int32_t>(UiEventKindId::PointerClick), e); }
    void HandleDragCandidate(Ref<PointerEventInfo> e) override { Fire(static_cast<int32_t>(UiEventKindId::DragCandidate), e); }
    void HandleDragBegin(Ref<PointerEventInfo> e) override { Fire(static_cast<int32_t>(UiEventKindId::DragBegin), e); }
    void HandleDrag(Ref<PointerEventInfo> e) override { Fire(static_cast<int32_t>(UiEventKindId::Drag), e); }
    void HandleDragEnd(Ref<PointerEventInfo> e) override { Fire(static_cast<int32_t>(UiEventKindId::DragEnd), e); }
    void HandleDrop(Ref<PointerEventInfo> e) override { Fire(static_cast<int32_t>(UiEventKindId::Drop), e); }
    void HandleScroll(Ref<PointerEventInfo> e) override { Fire(static_cast<int32_t>(UiEventKindId::Scroll), e); }
    void HandleSelectedUpdate(Ref<UiSystemEventData> e) override { Fire(static_cast<int32_t>(UiEventKindId::SelectedUpdate), e); }
    void HandleSelect(Ref<UiSystemEventData> e) override { Fire(static_cast<int32_t>(UiEventKindId::Select), e); }
    void HandleDeselect(Ref<UiSystemEventData> e) override { Fire(static_cast<int32_t>(UiEventKindId::Deselect), e); }
    void HandleMove(Ref<UiMoveEventData> e) override { Fire(static_cast<int32_t>(UiEventKindId::Move), e); }
    void HandleSubmit(Ref<UiSystemEventData> e) override { Fire(static_cast<int32_t>(UiEventKindId::Submit), e); }
    void HandleCancel(Ref<UiSystemEventData> e) override { Fire(static_cast<int32_t>(UiEventKindId::Cancel), e); }
};

void RegisterUiEventTrigger(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::UiEventKindId)

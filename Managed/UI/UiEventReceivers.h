// The receiver interfaces through which UI events reach components: one per event kind, each with its one
// handler, all under the marker interface the dispatch collects components by.
#pragma once
#include "Managed/UI/UiEventData.h"

namespace Managed::OrvanEngine::UI {

class UiEventReceiver {
    ZORBEL_INTERFACE(UiEventReceiver)
};

// Virtual so that a component with several receivers (the event trigger has all of them) holds one marker. The
// handler is also named as a member pointer, so a caller holding one can tell it and call the handler plainly.
#define ORVAN_UI_RECEIVER(NAME, HANDLER, RECORD)                                                                  \
    class NAME : public virtual UiEventReceiver {                                                                   \
        ZORBEL_INTERFACE(NAME)                                                                                      \
        using Record = RECORD;                                                                                      \
        virtual void HANDLER(Ref<RECORD> eventData) = 0;                                                            \
        static constexpr auto Handler() { return &NAME::HANDLER; }                                                  \
        static void CallHandler(NAME& receiver, Ref<RECORD> eventData) { receiver.HANDLER(eventData); }             \
    };

ORVAN_UI_RECEIVER(PointerEnterReceiver, HandlePointerEnter, PointerEventInfo)
ORVAN_UI_RECEIVER(PointerExitReceiver, HandlePointerExit, PointerEventInfo)
ORVAN_UI_RECEIVER(PointerDownReceiver, HandlePointerDown, PointerEventInfo)
ORVAN_UI_RECEIVER(PointerUpReceiver, HandlePointerUp, PointerEventInfo)
ORVAN_UI_RECEIVER(PointerClickReceiver, HandlePointerClick, PointerEventInfo)
ORVAN_UI_RECEIVER(DragCandidateReceiver, HandleDragCandidate, PointerEventInfo)
ORVAN_UI_RECEIVER(DragBeginReceiver, HandleDragBegin, PointerEventInfo)
ORVAN_UI_RECEIVER(DragReceiver, HandleDrag, PointerEventInfo)
ORVAN_UI_RECEIVER(DragEndReceiver, HandleDragEnd, PointerEventInfo)
ORVAN_UI_RECEIVER(DropReceiver, HandleDrop, PointerEventInfo)
ORVAN_UI_RECEIVER(ScrollReceiver, HandleScroll, PointerEventInfo)
ORVAN_UI_RECEIVER(SelectedUpdateReceiver, HandleSelectedUpdate, UiSystemEventData)
ORVAN_UI_RECEIVER(SelectReceiver, HandleSelect, UiSystemEventData)
ORVAN_UI_RECEIVER(DeselectReceiver, HandleDeselect, UiSystemEventData)
ORVAN_UI_RECEIVER(MoveReceiver, HandleMove, UiMoveEventData)
ORVAN_UI_RECEIVER(SubmitReceiver, HandleSubmit, UiSystemEventData)
ORVAN_UI_RECEIVER(CancelReceiver, HandleCancel, UiSystemEventData)

#undef ORVAN_UI_RECEIVER

void RegisterUiEventReceivers(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

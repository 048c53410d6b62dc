/*
 * Describes the receiver interfaces to the runtime and adds them to an image. The macro builds one
 * table per event kind, holding its single handler as a public virtual method. The runtime name is
 * the C++ class name turned into a string, so renaming a class here also renames it for the
 * runtime.
 */
#include "Managed/UI/UiEventReceivers.h"

namespace Managed::OrvanEngine::UI {

// Written out by hand because the marker has no handler, which the macro below requires.
ZORBEL_INTERFACE_BEGIN(UiEventReceiver, "OrvanEngine.UI", "UiEventReceiver", UiPackageImage)
ZORBEL_CLASS_END()

#define ORVAN_UI_RECEIVER_TABLE(NAME, HANDLER)                                  \
    ZORBEL_INTERFACE_BEGIN(NAME, "OrvanEngine.UI", #NAME, UiPackageImage)              \
        ZORBEL_METHOD(HANDLER, zorbel::kPublic | zorbel::kMethodVirtual)        \
    ZORBEL_CLASS_END()

ORVAN_UI_RECEIVER_TABLE(PointerEnterReceiver, HandlePointerEnter)
ORVAN_UI_RECEIVER_TABLE(PointerExitReceiver, HandlePointerExit)
ORVAN_UI_RECEIVER_TABLE(PointerDownReceiver, HandlePointerDown)
ORVAN_UI_RECEIVER_TABLE(PointerUpReceiver, HandlePointerUp)
ORVAN_UI_RECEIVER_TABLE(PointerClickReceiver, HandlePointerClick)
ORVAN_UI_RECEIVER_TABLE(DragCandidateReceiver, HandleDragCandidate)
ORVAN_UI_RECEIVER_TABLE(DragBeginReceiver, HandleDragBegin)
ORVAN_UI_RECEIVER_TABLE(DragReceiver, HandleDrag)
ORVAN_UI_RECEIVER_TABLE(DragEndReceiver, HandleDragEnd)
ORVAN_UI_RECEIVER_TABLE(DropReceiver, HandleDrop)
ORVAN_UI_RECEIVER_TABLE(ScrollReceiver, HandleScroll)
ORVAN_UI_RECEIVER_TABLE(SelectedUpdateReceiver, HandleSelectedUpdate)
ORVAN_UI_RECEIVER_TABLE(SelectReceiver, HandleSelect)
ORVAN_UI_RECEIVER_TABLE(DeselectReceiver, HandleDeselect)
ORVAN_UI_RECEIVER_TABLE(MoveReceiver, HandleMove)
ORVAN_UI_RECEIVER_TABLE(SubmitReceiver, HandleSubmit)
ORVAN_UI_RECEIVER_TABLE(CancelReceiver, HandleCancel)

#undef ORVAN_UI_RECEIVER_TABLE

void RegisterUiEventReceivers(zorbel::ImageBuilder& b) {
    // The marker goes in ahead of the seventeen interfaces that derive from it.
    b.Add<UiEventReceiver>();
    b.Add<PointerEnterReceiver>();
    b.Add<PointerExitReceiver>();
    b.Add<PointerDownReceiver>();
    b.Add<PointerUpReceiver>();
    b.Add<PointerClickReceiver>();
    b.Add<DragCandidateReceiver>();
    b.Add<DragBeginReceiver>();
    b.Add<DragReceiver>();
    b.Add<DragEndReceiver>();
    b.Add<DropReceiver>();
    b.Add<ScrollReceiver>();
    b.Add<SelectedUpdateReceiver>();
    b.Add<SelectReceiver>();
    b.Add<DeselectReceiver>();
    b.Add<MoveReceiver>();
    b.Add<SubmitReceiver>();
    // This list is not generated from the tables above: a new kind needs its own Add here as well
    // as its table line.
    b.Add<CancelReceiver>();
}

}  // namespace Managed::OrvanEngine::UI

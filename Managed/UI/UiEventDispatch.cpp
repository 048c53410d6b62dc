#include "Managed/UI/UiEventDispatch.h"

#include <string>

#include "Managed/UI/UiConstants.h"
#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/InternalCall.h"

namespace Managed::OrvanEngine::UI {

namespace dispatch_detail {

// The kinds whose receivers take a pointer or move record check it first; the others take the record as it is.
template<class R, void (R::*Handler)(Ref<typename R::Record>)>
void CheckedCall(R& receiver, Ref<UiEventData> eventData) {
    (receiver.*Handler)(UiEventDispatch::CastEventData<typename R::Record>(eventData));
}
template<class R, void (R::*Handler)(Ref<typename R::Record>)>
ReceiverCall<R> Checked() {
    return {&CheckedCall<R, Handler>, Handler, &R::Record::StaticClass};
}
template<class R, void (R::*Handler)(Ref<UiSystemEventData>)>
void PlainCall(R& receiver, Ref<UiEventData> eventData) {
    (receiver.*Handler)(Ref<UiSystemEventData>::FromObject(eventData.Object()));
}

std::string TypeNameOf(Ref<System::Object> o) {
    return zorbel::IsNull(o) ? std::string("null") : o->GetType()->get_Name()->ToUtf8();
}

}  // namespace dispatch_detail

ReceiverCall<PointerEnterReceiver> UiEventDispatch::PointerEnter() {
    return dispatch_detail::Checked<PointerEnterReceiver, &PointerEnterReceiver::HandlePointerEnter>();
}
ReceiverCall<PointerExitReceiver> UiEventDispatch::PointerExit() {
    return dispatch_detail::Checked<PointerExitReceiver, &PointerExitReceiver::HandlePointerExit>();
}
ReceiverCall<PointerDownReceiver> UiEventDispatch::PointerDown() {
    return dispatch_detail::Checked<PointerDownReceiver, &PointerDownReceiver::HandlePointerDown>();
}
ReceiverCall<PointerUpReceiver> UiEventDispatch::PointerUp() {
    return dispatch_detail::Checked<PointerUpReceiver, &PointerUpReceiver::HandlePointerUp>();
}
ReceiverCall<PointerClickReceiver> UiEventDispatch::PointerClick() {
    return dispatch_detail::Checked<PointerClickReceiver, &PointerClickReceiver::HandlePointerClick>();
}
ReceiverCall<DragCandidateReceiver> UiEventDispatch::DragCandidate() {
    return dispatch_detail::Checked<DragCandidateReceiver, &DragCandidateReceiver::HandleDragCandidate>();
}
ReceiverCall<DragBeginReceiver> UiEventDispatch::DragBegin() {
    return dispatch_detail::Checked<DragBeginReceiver, &DragBeginReceiver::HandleDragBegin>();
}
ReceiverCall<DragReceiver> UiEventDispatch::Drag() { return dispatch_detail::Checked<DragReceiver, &DragReceiver::HandleDrag>(); }
ReceiverCall<DragEndReceiver> UiEventDispatch::DragEnd() {
    return dispatch_detail::Checked<DragEndReceiver, &DragEndReceiver::HandleDragEnd>();
}
ReceiverCall<DropReceiver> UiEventDispatch::Drop() { return dispatch_detail::Checked<DropReceiver, &DropReceiver::HandleDrop>(); }
ReceiverCall<ScrollReceiver> UiEventDispatch::Scroll() {
    return dispatch_detail::Checked<ScrollReceiver, &ScrollReceiver::HandleScroll>();
}
ReceiverCall<SelectedUpdateReceiver> UiEventDispatch::SelectedUpdate() {
    return {&dispatch_detail::PlainCall<SelectedUpdateReceiver, &SelectedUpdateReceiver::HandleSelectedUpdate>};
}
ReceiverCall<SelectReceiver> UiEventDispatch::Select() {
    return {&dispatch_detail::PlainCall<SelectReceiver, &SelectReceiver::HandleSelect>};
}
ReceiverCall<DeselectReceiver> UiEventDispatch::Deselect() {
    return {&dispatch_detail::PlainCall<DeselectReceiver, &DeselectReceiver::HandleDeselect>};
}
ReceiverCall<MoveReceiver> UiEventDispatch::Move() { return dispatch_detail::Checked<MoveReceiver, &MoveReceiver::HandleMove>(); }
ReceiverCall<SubmitReceiver> UiEventDispatch::Submit() {
    return {&dispatch_detail::PlainCall<SubmitReceiver, &SubmitReceiver::HandleSubmit>};
}
ReceiverCall<CancelReceiver> UiEventDispatch::Cancel() {
    return {&dispatch_detail::PlainCall<CancelReceiver, &CancelReceiver::HandleCancel>};
}

void UiEventDispatch::CollectParentChain(Ref<GameObject> start, Ref<UiList<Ref<Transform>>> chain) {
    chain->Clear();
    if (!start) return;
    for (Ref<Transform> t = start->get_transform(); t; t = t->get_parent()) chain->Add(t);
}

Ref<UiList<Ref<Transform>>> UiEventDispatch::ParentChain() {
    if (zorbel::IsNull(s_ParentChain)) s_ParentChain = zorbel::New<UiList<Ref<Transform>>>(30);
    return s_ParentChain;
}

const std::atomic<uint32_t>* UiEventDispatch::ComponentStateEpochAddress() {
    return reinterpret_cast<const std::atomic<uint32_t>*>(
        ZORBEL_ICALL(intptr_t(), "OrvanEngine.GameObject::GetComponentStateEpochAddress()")());
}

std::atomic<bool>* ReceiverCaches::KeptFlagAddress() {
    const intptr_t flag = ZORBEL_ICALL(intptr_t(intptr_t), "OrvanEngine.GameObject::SetComponentStateAnswersRelease(System.IntPtr)")(
        reinterpret_cast<intptr_t>(&ReceiverCaches::ReleaseAll));
    return reinterpret_cast<std::atomic<bool>*>(flag);
}

void UiEventDispatch::RaiseWrongRecord(Ref<UiEventData> eventData, const zorbel::Class& wanted) {
    if (zorbel::IsNull(eventData)) zorbel::RaiseNullReference();
    const std::string text = "Invalid type: " + dispatch_detail::TypeNameOf(Ref<System::Object>(eventData)) + " passed to event expecting " +
                             wanted.name;
    zorbel::Raise(zorbel::New<System::ArgumentException>(System::String::FromUtf8(text.c_str())).Get());
}

void UiEventDispatch::LogUnconvertible(Ref<System::Object> receiver, const zorbel::Class& wanted) {
    const std::string text = "Type " + std::string(wanted.name) + " expected " + dispatch_detail::TypeNameOf(receiver) + " received.";
    Ref<System::Exception> inner(zorbel::New<System::InvalidCastException>(System::String::FromUtf8("Specified cast is not valid.")).Get());
    Ref<System::Exception> report(zorbel::New<System::Exception>(System::String::FromUtf8(text.c_str()), inner).Get());
    Debug::LogException(report);
}

ZORBEL_CLASS_BEGIN(UiEventDispatch, "OrvanEngine.UI", "UiEventDispatch", UiPackageImage)
    ZORBEL_STATIC_FIELD(s_ParentChain, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterUiEventDispatch(zorbel::ImageBuilder& b) { b.Add<UiEventDispatch>(); }

}  // namespace Managed::OrvanEngine::UI

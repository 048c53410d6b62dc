/*
 * Holds the non-template side of event dispatch: the shared parent chain, the bridge to the
 * engine's component state count, and the error paths. The templates in the header call in here,
 * so the two engine lookups run once and their addresses are then kept in statics there.
 */
#include "Managed/UI/UiEventDispatch.h"

#include <string>

#include "Managed/UI/UiConstants.h"
#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/InternalCall.h"

namespace Managed::OrvanEngine::UI {

namespace dispatch_detail {

std::string TypeNameOf(Ref<System::Object> o) {
    return zorbel::IsNull(o) ? std::string("null") : o->GetType()->get_Name()->ToUtf8();
}

}  // namespace dispatch_detail

// Clearing comes before the check, so a start that tests false leaves an empty list and
// SendUpHierarchy returns null instead of walking a previous chain.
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

// Hands the engine ReleaseAll as a plain address and gets back the address of the flag that
// NoteKept sets.
std::atomic<bool>* ReceiverCaches::KeptFlagAddress() {
    const intptr_t flag = ZORBEL_ICALL(intptr_t(intptr_t), "OrvanEngine.GameObject::SetComponentStateAnswersRelease(System.IntPtr)")(
        reinterpret_cast<intptr_t>(&ReceiverCaches::ReleaseAll));
    return reinterpret_cast<std::atomic<bool>*>(flag);
}

// A null record also fails both casts in CastEventData and lands here; it raises a null reference,
// not the argument exception.
void UiEventDispatch::RaiseWrongRecord(Ref<UiEventData> eventData, const zorbel::Class& wanted) {
    if (zorbel::IsNull(eventData)) zorbel::RaiseNullReference();
    const std::string text = "Invalid type: " + dispatch_detail::TypeNameOf(Ref<System::Object>(eventData)) + " passed to event expecting " +
                             wanted.name;
    zorbel::Raise(zorbel::New<System::ArgumentException>(System::String::FromUtf8(text.c_str())).Get());
}

// Logs instead of raising, so SendKind's loop goes on to the next receiver.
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

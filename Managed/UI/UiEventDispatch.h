// Delivery of UI events: the seventeen kinds in their fixed order, each with the call that checks the record and
// runs the receiver's handler; sending to the receivers of one object, up an object's parents, and finding the
// nearest object that receives a kind. Lists come from pools and the parent chain reuses one shared list.
#pragma once
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <iterator>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/UI/UiEventReceivers.h"
#include "Managed/UI/UiPools.h"

namespace Managed::OrvanEngine::UI {

// What the receiver search found on one object for one kind: its eligible receivers in component order, and the
// first few again as their R interfaces. Holds while the engine's component state count (component lists, wrappers,
// behaviours' enabled states, objects' activity) is the one read when it was filled; a slot is only filled for an
// active object, so a holding slot also says the object is still active.
template<class R>
struct ReceiverCacheSlot {
    static constexpr int32_t kTypedReceivers = 8;
    Ref<GameObject> owner;
    Ref<UiList<Ref<UiEventReceiver>>> receivers;
    uint32_t epoch;
    // How many receivers typed holds; -1 when there are more than it can.
    int32_t typedCount;
    R* typed[kTypedReceivers];
};

// The kinds' caches, emptied together whenever the engine's component state count moves on the main thread: their
// answers all stop holding then, and a slot left filled would keep a destroyed object's wrapper and receivers (and
// the native records those own) from the collector. So the slots only ever hold objects the engine keeps anyway.
struct ReceiverCaches {
    struct Kind {
        void (*release)();
        Kind* next;
    };
    static void AddKind(Kind& kind) {
        kind.next = s_Kinds;
        s_Kinds = &kind;
    }
    // Tells the engine that answers are kept, handing it the release on first use.
    static void NoteKept() {
        if (s_Kept == nullptr) s_Kept = KeptFlagAddress();
        s_Kept->store(true, std::memory_order_relaxed);
    }
    // Run by the engine (main thread only); touches no engine state and moves no count.
    static void ReleaseAll() {
        for (Kind* kind = s_Kinds; kind != nullptr; kind = kind->next) kind->release();
    }
    static std::atomic<bool>* KeptFlagAddress();
    static inline Kind* s_Kinds = nullptr;
    static inline std::atomic<bool>* s_Kept = nullptr;
};

// A few objects' receivers per kind, placed by the object's address; a colliding object refills the slot.
template<class R>
struct ReceiverCache {
    static constexpr uintptr_t kSlots = 32;
    static_assert(kSlots <= 32, "filled has one bit per slot");
    static ReceiverCacheSlot<R>& SlotFor(System::Object* owner) {
        return slots[(reinterpret_cast<uintptr_t>(owner) >> 4) % kSlots];
    }
    static void NoteFilled(const ReceiverCacheSlot<R>& slot) {
        if (!s_Registered) {
            s_Registered = true;
            ReceiverCaches::AddKind(s_Kind);
        }
        filled |= uint32_t{1} << (&slot - slots);
        ReceiverCaches::NoteKept();
    }
    // Every filled slot empty again; the receiver lists stay for the next fill.
    static void Release() {
        for (uint32_t bits = filled; bits != 0; bits &= bits - 1) {
            ReceiverCacheSlot<R>& slot = slots[std::countr_zero(bits)];
            slot.owner = nullptr;
            if (!zorbel::IsNull(slot.receivers)) slot.receivers->Clear();
            slot.typedCount = 0;
            std::fill(std::begin(slot.typed), std::end(slot.typed), nullptr);
        }
        filled = 0;
    }
    static inline ReceiverCacheSlot<R> slots[kSlots];
    static inline uint32_t filled = 0;
    // Where a fill gathers before the slot takes the list (UiEventDispatch::FillReceiverSlot).
    static inline Ref<UiList<Ref<UiEventReceiver>>> fillList;
    static inline bool s_Registered = false;
    static inline ReceiverCaches::Kind s_Kind{&Release, nullptr};
    static inline const zorbel::Class& (*s_RecordLookup)() = nullptr;
    static inline const zorbel::Class* s_Record = nullptr;
};

// One event kind: its receiver interface R and the call that runs R's handler with a record.
template<class R>
struct ReceiverCall {
    void (*call)(R& receiver, Ref<UiEventData> eventData);
    // The handler call runs, called directly (no record check) for a record whose exact class is record's (null:
    // none kept).
    void (R::*handler)(Ref<typename R::Record> eventData) = nullptr;
    const zorbel::Class& (*record)() = nullptr;
};

class UiEventDispatch final : public System::Object {
    ZORBEL_CLASS(UiEventDispatch, System::Object)

    static ReceiverCall<PointerEnterReceiver> PointerEnter();
    static ReceiverCall<PointerExitReceiver> PointerExit();
    static ReceiverCall<PointerDownReceiver> PointerDown();
    static ReceiverCall<PointerUpReceiver> PointerUp();
    static ReceiverCall<PointerClickReceiver> PointerClick();
    static ReceiverCall<DragCandidateReceiver> DragCandidate();
    static ReceiverCall<DragBeginReceiver> DragBegin();
    static ReceiverCall<DragReceiver> Drag();
    static ReceiverCall<DragEndReceiver> DragEnd();
    static ReceiverCall<DropReceiver> Drop();
    static ReceiverCall<ScrollReceiver> Scroll();
    static ReceiverCall<SelectedUpdateReceiver> SelectedUpdate();
    static ReceiverCall<SelectReceiver> Select();
    static ReceiverCall<DeselectReceiver> Deselect();
    static ReceiverCall<MoveReceiver> Move();
    static ReceiverCall<SubmitReceiver> Submit();
    static ReceiverCall<CancelReceiver> Cancel();

    // The record as a T; another type raises ArgumentException naming both types.
    template<class T>
    static Ref<T> CastEventData(Ref<UiEventData> eventData) {
        // The record's exact type first: the common case needs no walk up the class graph.
        if (!zorbel::IsNull(eventData) && eventData.Object()->klass_ == &T::StaticClass())
            return Ref<T>::FromObject(eventData.Object());
        if (Ref<T> typed = zorbel::As<T>(Ref<System::Object>(eventData)); !zorbel::IsNull(typed)) return typed;
        RaiseWrongRecord(eventData, T::StaticClass());
    }

    // The object's transform, then its parents up to the root, into the list (cleared first).
    static void CollectParentChain(Ref<GameObject> start, Ref<UiList<Ref<Transform>>> chain);

    // The receiver interface of a component, through the cross cast the runtime caches per type; null when it
    // has none.
    template<class R>
    static R* ReceiverOf(Managed::System::Object* component) {
        return component == nullptr ? nullptr : Ref<R>::FromObject(component).Get();
    }

    // Whether the object is a T, remembering the last class answered yes and the last answered no: an object's
    // components alternate between a few classes.
    template<class T>
    static bool IsA(Managed::System::Object* o) {
        thread_local const zorbel::Class* lastYes = nullptr;
        thread_local const zorbel::Class* lastNo = nullptr;
        const zorbel::Class* klass = o->klass_;
        if (klass == lastYes) return true;
        if (klass == lastNo) return false;
        const bool yes = zorbel::Is<T>(o);
        (yes ? lastYes : lastNo) = klass;
        return yes;
    }

    template<class R>
    static bool IsEligibleReceiver(Ref<Component> component) {
        if (zorbel::IsNull(component) || !IsA<R>(component.Object())) return false;
        if (IsA<Behaviour>(component.Object()))
            return Ref<Behaviour>::FromObject(component.Object())->get_isActiveAndEnabled();
        return true;
    }

    // The engine's count of component-list and wrapper changes (see ReceiverCacheSlot).
    static uint32_t ComponentStateEpochNow() {
        if (s_EpochAddress == nullptr) s_EpochAddress = ComponentStateEpochAddress();
        return s_EpochAddress->load(std::memory_order_relaxed);
    }
    static const std::atomic<uint32_t>* ComponentStateEpochAddress();
    static inline const std::atomic<uint32_t>* s_EpochAddress = nullptr;

    // The object's eligible receivers into the slot, through a pooled component list as the search gives them.
    // The search gathers into lists of its own and writes the slot only at its end: making a missing wrapper on
    // the way moves the count, which empties every slot (this one too) while the loop still runs.
    template<class R>
    static void FillReceiverSlot(Ref<GameObject> target, ReceiverCacheSlot<R>& slot) {
        if (zorbel::IsNull(slot.receivers)) slot.receivers = zorbel::New<UiList<Ref<UiEventReceiver>>>();
        Ref<UiList<Ref<UiEventReceiver>>>& found = ReceiverCache<R>::fillList;
        if (zorbel::IsNull(found)) found = zorbel::New<UiList<Ref<UiEventReceiver>>>();
        found->Clear();
        slot.owner = nullptr;
        int32_t typedCount = 0;
        R* typed[ReceiverCacheSlot<R>::kTypedReceivers] = {};
        Ref<UiList<Ref<Component>>> components = ListPool<Ref<Component>>::Get();
        target->GetComponents<Component>(Ref<System::Object>(components));
        for (int32_t i = 0; i < components->get_Count(); ++i) {
            Ref<Component> component = components->get_Item(i);
            if (!IsEligibleReceiver<R>(component)) continue;
            found->Add(Ref<UiEventReceiver>::FromObject(component.Object()));
            if (typedCount < 0) continue;
            if (typedCount == ReceiverCacheSlot<R>::kTypedReceivers) {
                typedCount = -1;
                continue;
            }
            typed[typedCount++] = ReceiverOf<R>(component.Object());
        }
        ListPool<Ref<Component>>::Release(components);
        // The gathered list becomes the slot's; the slot's old one is the next search's.
        std::swap(found, slot.receivers);
        found->Clear();
        slot.typedCount = typedCount;
        std::copy(std::begin(typed), std::end(typed), std::begin(slot.typed));
        // Read after the search, so a count the search moved is the one the slot holds for.
        slot.epoch = ComponentStateEpochNow();
        slot.owner = target;
        ReceiverCache<R>::NoteFilled(slot);
    }

    // The target's slot when it still holds and the search it stands for would have taken a pooled component list
    // without making one; null otherwise. Only asked for a live target.
    template<class R>
    [[gnu::always_inline]] static ReceiverCacheSlot<R>* HoldingSlot(Managed::System::Object* target) {
        ReceiverCacheSlot<R>& slot = ReceiverCache<R>::SlotFor(target);
        if (slot.owner.Object() != target || slot.epoch != ComponentStateEpochNow() ||
            ListPool<Ref<Component>>::Pool()->get_countInactive() == 0)
            return nullptr;
        return &slot;
    }

    // The found receivers added at the end of the list, as one Add each would leave it (the same items, size,
    // version and, when it must grow, capacity).
    static void AppendReceivers(UiList<Ref<UiEventReceiver>>& found, UiList<Ref<UiEventReceiver>>& receivers) {
        const int32_t count = found._size;
        const int32_t size = receivers._size;
        if (count > receivers.get_Capacity() - size) {
            for (int32_t i = 0; i < count; ++i) receivers.Add(found.get_Item(i));
            return;
        }
        std::copy(found._items->Data(), found._items->Data() + count, receivers._items->Data() + size);
        receivers._size = size + count;
        receivers._version += count;
    }

    // Components of an active object that receive R, in component order. The answer is kept per object and kind
    // while no component list, wrapper, behaviour's enabled state or object's activity changed anywhere.
    template<class R>
    static void CollectReceivers(Ref<GameObject> target, Ref<UiList<Ref<UiEventReceiver>>> receivers) {
        if (zorbel::IsNull(receivers)) zorbel::RaiseArgumentNull("results");
        if (!target) return;
        ReceiverCacheSlot<R>* slot = HoldingSlot<R>(target.Object());
        if (slot == nullptr) {
            if (!target->get_activeInHierarchy()) return;
            // An empty component pool would have made a list here: the search then runs as if uncached, so the
            // pool ends the same.
            slot = &ReceiverCache<R>::SlotFor(target.Object());
            FillReceiverSlot<R>(target, *slot);
        }
        AppendReceivers(*slot->receivers.Get(), *receivers.Get());
    }

    template<class R>
    static bool HasReceiver(Ref<GameObject> target) {
        Ref<UiList<Ref<UiEventReceiver>>> receivers = ListPool<Ref<UiEventReceiver>>::Get();
        CollectReceivers<R>(target, receivers);
        const bool found = receivers->get_Count() > 0;
        ListPool<Ref<UiEventReceiver>>::Release(receivers);
        return found;
    }

    // Runs the kind on every receiver of the target; a receiver's exception is logged and the next one still
    // runs. True when the target had a receiver, whatever the receivers did.
    template<class R>
    [[gnu::always_inline]] static bool Send(Ref<GameObject> target, Ref<UiEventData> eventData, ReceiverCall<R> kind) {
        // The kind goes on in registers, by the parts a send reads: passed whole it would be read back from the
        // stack right after the caller wrote it there. R has no other member its handler's type can point to, so
        // a handler that is set is R's own.
        return SendKind<R>(target, eventData, kind.call, kind.handler == R::Handler(), kind.record);
    }
    template<class R>
    static bool SendKind(Ref<GameObject> target, Ref<UiEventData> eventData, void (*call)(R&, Ref<UiEventData>),
                         bool ownHandler, const zorbel::Class& (*recordLookup)()) {
        const ReceiverCall<R> kind{call, ownHandler ? R::Handler() : nullptr, recordLookup};
        // A kept answer runs from a copy on the stack: a receiver may refill the slot. The copy of the typed
        // receivers alone keeps them alive, the collector counting a pointer into an object as one to it; it is
        // made whole (the slots past the count are null or earlier receivers) so that it takes no loop. The pooled
        // list is still taken and given back, so the pool's counts move as the search's would.
        ReceiverCacheSlot<R>* slot = target ? HoldingSlot<R>(target.Object()) : nullptr;
        if (slot != nullptr && slot->typedCount >= 0 && ListPool<Ref<UiEventReceiver>>::TakesInPlace()) {
            const int32_t count = slot->typedCount;
            R* typed[ReceiverCacheSlot<R>::kTypedReceivers];
            std::copy(std::begin(slot->typed), std::end(slot->typed), typed);
            // The record is the same for every receiver: its check is made once here and, when its class is exact,
            // each receiver's handler is called directly, by name.
            const bool exact = kind.call != nullptr && ownHandler && !zorbel::IsNull(eventData) &&
                               eventData.Object()->klass_ == RecordClass(kind);
            Ref<UiList<Ref<UiEventReceiver>>> receivers = ListPool<Ref<UiEventReceiver>>::TakeEmptyTop();
            if (exact) {
                const Ref<typename R::Record> record = Ref<typename R::Record>::FromObject(eventData.Object());
                for (int32_t i = 0; i < count; ++i) RunHandler(*typed[i], record);
            } else {
                for (int32_t i = 0; i < count; ++i) RunReceiver(*typed[i], eventData, kind);
            }
            ListPool<Ref<UiEventReceiver>>::ReturnEmptyTop(receivers);
            // The copy must stay on the stack until every receiver has run: nothing after the calls reads it, so
            // without this the compiler could reuse its slots while a handler still collects.
            asm volatile("" : : "r"(typed) : "memory");
            return count > 0;
        }
        Ref<UiList<Ref<UiEventReceiver>>> receivers = ListPool<Ref<UiEventReceiver>>::Get();
        CollectReceivers<R>(target, receivers);
        // The count is read again each time: a receiver may change what the list holds.
        for (int32_t i = 0; i < receivers->get_Count(); ++i) {
            Managed::System::Object* receiver = receivers->get_Item(i).Object();
            R* typed = ReceiverOf<R>(receiver);
            if (typed == nullptr) {
                LogUnconvertible(Ref<System::Object>::FromObject(receiver), R::StaticClass());
                continue;
            }
            RunReceiver(*typed, eventData, kind);
        }
        const bool found = receivers->get_Count() > 0;
        ListPool<Ref<UiEventReceiver>>::Release(receivers);
        return found;
    }

    template<class R>
    static void RunReceiver(R& receiver, Ref<UiEventData> eventData, ReceiverCall<R> kind) {
        try {
            if (kind.call == nullptr) zorbel::RaiseNullReference();
            kind.call(receiver, eventData);
        } catch (const zorbel::ManagedException& e) {
            Debug::LogException(Ref<System::Exception>::FromObject(e.Get()));
        }
    }

    template<class R>
    static void RunHandler(R& receiver, Ref<typename R::Record> record) {
        try {
            R::CallHandler(receiver, record);
        } catch (const zorbel::ManagedException& e) {
            Debug::LogException(Ref<System::Exception>::FromObject(e.Get()));
        }
    }

    // The kind's record class, remembered per receiver interface with the lookup that gave it: asking the lookup is
    // a call on every send.
    template<class R>
    static const zorbel::Class* RecordClass(const ReceiverCall<R>& kind) {
        if (kind.record != ReceiverCache<R>::s_RecordLookup) {
            ReceiverCache<R>::s_Record = &kind.record();
            ReceiverCache<R>::s_RecordLookup = kind.record;
        }
        return ReceiverCache<R>::s_Record;
    }

    // The first object of the start object's chain (itself first) that had a receiver; null when none had.
    template<class R>
    static Ref<GameObject> SendUpHierarchy(Ref<GameObject> start, Ref<UiEventData> eventData, ReceiverCall<R> kind) {
        Ref<UiList<Ref<Transform>>> chain = ParentChain();
        CollectParentChain(start, chain);
        // A receiver sending up the hierarchy itself refills the list; the walk goes on over the new one.
        for (int32_t i = 0; i < chain->get_Count(); ++i) {
            Ref<GameObject> object = chain->get_Item(i)->get_gameObject();
            if (Send<R>(object, eventData, kind)) return object;
        }
        return nullptr;
    }

    // The start object or its nearest ancestor with a receiver of the kind; null when there is none.
    template<class R>
    static Ref<GameObject> FindReceiverObject(Ref<GameObject> start) {
        if (!start) return nullptr;
        for (Ref<Transform> t = start->get_transform(); t; t = t->get_parent()) {
            Ref<GameObject> object = t->get_gameObject();
            if (HasReceiver<R>(object)) return object;
        }
        return nullptr;
    }

    // The shared list of the parent chain, made on first use with room for 30.
    static Ref<UiList<Ref<Transform>>> ParentChain();
    static inline Ref<UiList<Ref<Transform>>> s_ParentChain;

    [[noreturn]] static void RaiseWrongRecord(Ref<UiEventData> eventData, const zorbel::Class& wanted);
    static void LogUnconvertible(Ref<System::Object> receiver, const zorbel::Class& wanted);
};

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

}  // namespace dispatch_detail

// Inline, so that a send's caller builds its kind in place.
inline ReceiverCall<PointerEnterReceiver> UiEventDispatch::PointerEnter() {
    return dispatch_detail::Checked<PointerEnterReceiver, &PointerEnterReceiver::HandlePointerEnter>();
}
inline ReceiverCall<PointerExitReceiver> UiEventDispatch::PointerExit() {
    return dispatch_detail::Checked<PointerExitReceiver, &PointerExitReceiver::HandlePointerExit>();
}
inline ReceiverCall<PointerDownReceiver> UiEventDispatch::PointerDown() {
    return dispatch_detail::Checked<PointerDownReceiver, &PointerDownReceiver::HandlePointerDown>();
}
inline ReceiverCall<PointerUpReceiver> UiEventDispatch::PointerUp() {
    return dispatch_detail::Checked<PointerUpReceiver, &PointerUpReceiver::HandlePointerUp>();
}
inline ReceiverCall<PointerClickReceiver> UiEventDispatch::PointerClick() {
    return dispatch_detail::Checked<PointerClickReceiver, &PointerClickReceiver::HandlePointerClick>();
}
inline ReceiverCall<DragCandidateReceiver> UiEventDispatch::DragCandidate() {
    return dispatch_detail::Checked<DragCandidateReceiver, &DragCandidateReceiver::HandleDragCandidate>();
}
inline ReceiverCall<DragBeginReceiver> UiEventDispatch::DragBegin() {
    return dispatch_detail::Checked<DragBeginReceiver, &DragBeginReceiver::HandleDragBegin>();
}
inline ReceiverCall<DragReceiver> UiEventDispatch::Drag() { return dispatch_detail::Checked<DragReceiver, &DragReceiver::HandleDrag>(); }
inline ReceiverCall<DragEndReceiver> UiEventDispatch::DragEnd() {
    return dispatch_detail::Checked<DragEndReceiver, &DragEndReceiver::HandleDragEnd>();
}
inline ReceiverCall<DropReceiver> UiEventDispatch::Drop() { return dispatch_detail::Checked<DropReceiver, &DropReceiver::HandleDrop>(); }
inline ReceiverCall<ScrollReceiver> UiEventDispatch::Scroll() {
    return dispatch_detail::Checked<ScrollReceiver, &ScrollReceiver::HandleScroll>();
}
inline ReceiverCall<SelectedUpdateReceiver> UiEventDispatch::SelectedUpdate() {
    return {&dispatch_detail::PlainCall<SelectedUpdateReceiver, &SelectedUpdateReceiver::HandleSelectedUpdate>};
}
inline ReceiverCall<SelectReceiver> UiEventDispatch::Select() {
    return {&dispatch_detail::PlainCall<SelectReceiver, &SelectReceiver::HandleSelect>};
}
inline ReceiverCall<DeselectReceiver> UiEventDispatch::Deselect() {
    return {&dispatch_detail::PlainCall<DeselectReceiver, &DeselectReceiver::HandleDeselect>};
}
inline ReceiverCall<MoveReceiver> UiEventDispatch::Move() { return dispatch_detail::Checked<MoveReceiver, &MoveReceiver::HandleMove>(); }
inline ReceiverCall<SubmitReceiver> UiEventDispatch::Submit() {
    return {&dispatch_detail::PlainCall<SubmitReceiver, &SubmitReceiver::HandleSubmit>};
}
inline ReceiverCall<CancelReceiver> UiEventDispatch::Cancel() {
    return {&dispatch_detail::PlainCall<CancelReceiver, &CancelReceiver::HandleCancel>};
}

// The component of type T on the object, or a new one when it has none.
template<class T>
Ref<T> GetOrAddComponent(Ref<GameObject> gameObject) {
    Ref<T> existing = gameObject->GetComponent<T>();
    if (existing) return existing;
    return gameObject->AddComponent<T>();
}

void RegisterUiEventDispatch(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

// OrvanEngine.Events.EventAction and EventAction`1..`4: the multicast delegates that serializable events and the
// scene events call, returning nothing.
#pragma once
#include <atomic>

#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Corlib/Delegate.h"

namespace Managed::OrvanEngine::Events {

using zorbel::Ref;

// The open definition of EventAction with that many type arguments (1 to 4).
const zorbel::Class& EventActionDefinition(int arity);

template <class... A>
class EventAction final : public System::TypedDelegate<EventAction<A...>, void, A...> {
public:
    using Self = EventAction;
    using Super = System::MulticastDelegate;
    static_assert(sizeof...(A) <= 4);
    static const zorbel::Class& StaticClass()
    {
        static const zorbel::Class* c = [] {
            if constexpr (sizeof...(A) == 0)
                return zorbel::MakeClass<EventAction>("OrvanEngine.Events", "EventAction", &CoreModuleImage);
            else
                return zorbel::MakeGenericInstance<EventAction>(EventActionDefinition(sizeof...(A)));
        }();
        return *c;
    }
    static void ZorbelDescribe(zorbel::ClassBuilderBase& builder)
    {
        ZORBEL_MEMBERS(EventAction)
        b.template AddMethod<&EventAction::Invoke>("Invoke", zorbel::kPublic | zorbel::kMethodVirtual);
        b.Finish();
    }
};

// Replaces a static delegate field with change(current) by compare-exchange, trying again while another thread
// changed it meanwhile: adding and removing handlers is safe from any thread.
template <class D, class F>
void ChangeDelegateField(Ref<D>& field, F change)
{
    std::atomic_ref<Ref<D>> slot(field);
    Ref<D> seen = slot.load();
    Ref<D> wanted;
    do {
        wanted = Ref<D>::FromObject(change(Ref<System::Delegate>(seen)).Object());
    } while (!slot.compare_exchange_weak(seen, wanted));
}

template <class D>
void AddToDelegateField(Ref<D>& field, Ref<D> handler)
{
    ChangeDelegateField(field, [&](Ref<System::Delegate> current) { return System::Delegate::Combine(current, handler); });
}

template <class D>
void RemoveFromDelegateField(Ref<D>& field, Ref<D> handler)
{
    ChangeDelegateField(field, [&](Ref<System::Delegate> current) { return System::Delegate::Remove(current, handler); });
}

template <class D>
Ref<D> ReadDelegateField(Ref<D>& field)
{
    return std::atomic_ref<Ref<D>>(field).load();
}

void RegisterEventActions(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::Events

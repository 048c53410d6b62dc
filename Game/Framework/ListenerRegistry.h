// The listeners attached to a level element: each kept once under its hash code and handed to the element its
// piece's current kind selects. One lock, shared by every registry, serialises registrations.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Zorbel/Corlib/Dictionary.h"

namespace Game {

using zorbel::Ref;
class BoardPiece;

class ListenerRegistry final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ListenerRegistry, Managed::OrvanEngine::MonoBehaviour)
    using Table = Managed::System::Collections::Generic::Dictionary<int32_t, Ref<Managed::System::Object>>;
    Ref<Table> listeners;

    void ctor();
    Ref<Table> get_Listeners() { return listeners; }
    bool IsEmpty() { return listeners->get_Count() == 0; }
    // Two listeners with equal hash codes count as one: the second is neither kept nor attached.
    void Register(Ref<BoardPiece> piece, Ref<Managed::System::Object> listener);
    bool TryAdd(int32_t hashCode, Ref<Managed::System::Object> listener);
    // Every listener in the table's enumeration order; an exception ends the walk and propagates.
    template <class F>
    void ForEachListener(F&& action) {
        listeners->ForEach([&](int32_t, Ref<Managed::System::Object> listener) { action(listener); });
    }

    static Ref<Managed::System::Object> SharedLock();

private:
    static inline Ref<Managed::System::Object> sharedLock;
};

}  // namespace Game

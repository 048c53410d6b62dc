/*
 * Stores listeners in a table per registry and announces new ones to a level element. Register is
 * the locked entry point; it lets TryAdd decide whether the listener is new, and only then is the
 * element told.
 */
#include "Game/Framework/ListenerRegistry.h"

#include "Game/Board/BoardPiece.h"
#include "Game/Board/LevelElement.h"
#include "Game/GameImage.h"
#include "Zorbel/Corlib/Monitor.h"

namespace Game {

void ListenerRegistry::ctor() {
    listeners = zorbel::New<Table>();
    MonoBehaviour::ctor();
}

Ref<Managed::System::Object> ListenerRegistry::SharedLock() {
    if (zorbel::IsNull(sharedLock)) sharedLock = zorbel::New<Managed::System::Object>();
    return sharedLock;
}

// Takes no lock itself; Register calls it with the shared one held. The key is tested first
// because the dictionary's Add throws on a duplicate.
bool ListenerRegistry::TryAdd(int32_t hashCode, Ref<Managed::System::Object> listener) {
    if (listeners->ContainsKey(hashCode)) return false;
    listeners->Add(hashCode, listener);
    return true;
}

void ListenerRegistry::Register(Ref<BoardPiece> piece, Ref<Managed::System::Object> listener) {
    Managed::System::Threading::Lock hold(SharedLock());
    const int32_t key = listener->GetHashCode();
    // The element is told while the lock is still held, so a slow handler delays registration in
    // every registry.
    if (TryAdd(key, listener)) piece->GetKindElement()->OnObjectRegistered(listener);
}

ZORBEL_CLASS_BEGIN(ListenerRegistry, "", "ListenerRegistry", GameImage)
    ZORBEL_FIELD(listeners, zorbel::kPrivate)
    ZORBEL_METHOD(get_Listeners, zorbel::kPublic)
    ZORBEL_METHOD(IsEmpty, zorbel::kPublic)
    ZORBEL_METHOD(Register, zorbel::kPublic)
    ZORBEL_METHOD(TryAdd, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game

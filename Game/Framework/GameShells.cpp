/*
 * Hands out one list of components, made on the first call and kept in shared for later ones, and
 * describes the ListenerRegistry class to the runtime.
 */
#include "Game/Framework/GameShells.h"

#include "Game/GameImage.h"

namespace Game {

Ref<Managed::System::Collections::Generic::List<Ref<Managed::OrvanEngine::Component>>> ListenerRegistry::Shared() {
    if (zorbel::IsNull(shared)) shared = zorbel::New<Managed::System::Collections::Generic::List<Ref<Managed::OrvanEngine::Component>>>();
    return shared;
}

ZORBEL_CLASS_BEGIN(ListenerRegistry, "", "ListenerRegistry", GameImage)
    ZORBEL_METHOD(IsEmpty, zorbel::kPublic)
    ZORBEL_METHOD(Register, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game

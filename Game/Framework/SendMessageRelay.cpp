/*
 * Passes a payload on to the game's event broadcaster, or a matching name to the components of its
 * own object.
 */
#include "Game/Framework/SendMessageRelay.h"

#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"

namespace Game {

void SendMessageRelay::BroadcastPayload() {
    // Leaves before the broadcaster is looked up, so the event does not go out with a null
    // argument.
    if (zorbel::IsNull(payload)) return;
    EventBroadcaster::get_Instance()->BroadcastWithArgument(Lit(RelayArgumentEvent), payload);
}

void SendMessageRelay::RelayIfMatch(zorbel::Ref<Managed::System::String> name) {
    if (name == matchName) get_gameObject()->SendMessage(Lit(RelayMessageName));
}

ZORBEL_CLASS_BEGIN(SendMessageRelay, "", "SendMessageRelay", GameImage)
    ZORBEL_FIELD(payload, zorbel::kPublic)
    ZORBEL_FIELD(matchName, zorbel::kPublic)
    ZORBEL_METHOD(BroadcastPayload, zorbel::kPublic)
    ZORBEL_METHOD(RelayIfMatch, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game

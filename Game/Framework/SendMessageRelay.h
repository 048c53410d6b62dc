// Turns a configured value into a game event, or a matching name into an engine message to its own object.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class SendMessageRelay : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SendMessageRelay, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::System::Object> payload;
    zorbel::Ref<Managed::System::String> matchName;

    static constexpr const char* RelayArgumentEvent = "OnRelayedValue";
    static constexpr const char* RelayMessageName = "OnRelayedName";

    // Broadcasts the payload as the relay event's argument; nothing without a payload.
    void BroadcastPayload();
    // An exact (ordinal) match sends the relay message to its own object, which must have a receiver.
    void RelayIfMatch(zorbel::Ref<Managed::System::String> name);
};

}  // namespace Game

// A scripted sequence of notice steps: each step sends its position and a text or a number through the hub, then
// shows its hint.
#pragma once
#include <cstdint>

#include "Game/Framework/EventBroadcaster.h"

namespace Game {

using Managed::OrvanEngine::MonoBehaviour;
using Managed::OrvanEngine::Vector3;

class EventSequence final : public MonoBehaviour {
    ZORBEL_CLASS(EventSequence, MonoBehaviour)
    bool enabledSequence;
    bool startOnTrigger;
    Ref<Managed::System::Array<bool>> stepIsText;
    Ref<Managed::System::Array<Ref<String>>> stepTexts;
    Ref<Managed::System::Array<int32_t>> stepNumbers;
    Ref<Managed::System::Array<Vector3>> stepPositions;
    Ref<Managed::System::Array<Ref<String>>> stepHints;
    int32_t stepIndex;
    bool running;

    void ctor();
    // Begins by itself a second after start, unless it waits for its trigger.
    void Start();
    // The trigger and advance messages, reached by broadcast.
    void TriggerSequence();
    void AdvanceSequence();
    void Begin();
    void Next() { Step(); }
    void Step();
    void SendText(Ref<String> text);
    void SendNumber(int32_t n);
    void Reset();
    void SendEndUnlessVariant();
};

}  // namespace Game

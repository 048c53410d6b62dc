// The test image "GameTests.dll": a receiver that writes every game event it gets into the journal, a listener that
// records what the hub offers it, and a tap detector that counts its slots.
#pragma once
#include <cstdint>

#include "Game/Framework/EventBroadcaster.h"
#include "Game/Board/LevelElement.h"
#include "Game/Mechanics/TapDetector.h"

namespace GameTests {

using zorbel::Ref;
using Managed::System::String;

void RegisterGameTestImage();

class HubProbe final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(HubProbe, Managed::OrvanEngine::MonoBehaviour)
    void OnNoticeBegin();
    void OnNoticeText(Ref<Managed::System::Object> text);
    void OnNoticeEnd();
    void OnSequenceStarted();
    void OnSequenceEnded();
    void OnStepPosition(Managed::OrvanEngine::Vector3 position);
    void OnStepNumber(int32_t number);
    void OnRelayA(Ref<Managed::System::Object> name);
    void OnRelayB(Ref<Managed::System::Object> name);
    void OnRelayedName();
    // Writes the hub's send options as the broadcast saw them.
    void OnOptionProbe();
    void OnMenuProceed();
    void OnMenuViewA();
    void OnMenuViewB();
    void OnPlayerStart();
    void OnIntroOpened();
};

// Accepts the events whose name starts with its prefix.
class RecordingListener final : public Managed::System::Object, public Game::IGameEventListener {
    ZORBEL_CLASS(RecordingListener, Managed::System::Object)
    Ref<String> label;
    bool acceptAll;
    bool Accepts(Ref<String> eventName) override;
    void Handle(Ref<String> eventName, Ref<String> argumentText) override;
};

class TapProbe final : public Game::TapDetector {
    ZORBEL_CLASS(TapProbe, Game::TapDetector)
    int32_t taps;
    int32_t presses;
    void OnTap() override { ++taps; }
    void OnLongPress() override { ++presses; }
};

// A level element whose activation answers as told and counts what it was asked.
class ElementProbe final : public Game::LevelElement {
    ZORBEL_CLASS(ElementProbe, Game::LevelElement)
    bool answer;
    int32_t activations;
    int32_t deactivations;
    // What the last SetTriggered asked, and how often it was asked.
    bool triggered;
    int32_t triggerCalls;
    bool OnActivate() override { return ++activations, answer; }
    void OnDeactivate() override { ++deactivations; }
    void OnKindAssigned() override {}
    void SetTriggered(bool on) override { triggered = on, ++triggerCalls; }
    // The objects a registry handed over, in order.
    int32_t registrations;
    Ref<Managed::System::Object> lastRegistered;
    void OnObjectRegistered(Ref<Managed::System::Object> object) override { ++registrations, lastRegistered = object; }
};

// Writes the switch events it hears with their names.
class SwitchProbe final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SwitchProbe, Managed::OrvanEngine::MonoBehaviour)
    void OnSwitchOn(Ref<Managed::System::Object> name);
    void OnSwitchOff(Ref<Managed::System::Object> name);
    void OnSwitchApplied();
    void OnSwitchReverted();
};

}  // namespace GameTests

// The test image "MechanicsTests.dll": a tap detector that counts its hooks, and a receiver of the hold event.
#pragma once
#include <cstdint>

#include "Game/Board/LevelElement.h"
#include "Game/Mechanics/TapDetector.h"

namespace MechanicsTests {

class TapCounter final : public Game::TapDetector {
    ZORBEL_CLASS(TapCounter, Game::TapDetector)
    int32_t taps;
    int32_t longPresses;
    int32_t triggers;
    int32_t tapFrame;
    void OnTap() override;
    void OnLongPress() override { ++longPresses; }
    void OnTrigger() override { ++triggers; }
};

// Counts the messages it is sent by name.
class MessageCounter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(MessageCounter, Managed::OrvanEngine::MonoBehaviour)
    int32_t holds;
    int32_t pressed;
    int32_t shows;
    int32_t playerStarts;
    int32_t introOpens;
    int32_t positions;
    Managed::OrvanEngine::Vector3 lastPosition;
    int32_t flipbookEnds;
    int32_t replacements;
    int32_t arrivals;
    int32_t putOuts;
    int32_t explosions;
    void OnTestHold() { ++holds; }
    void OnPlayerStart() { ++playerStarts; }
    void OnIntroOpened() { ++introOpens; }
    void OnDestroyedAt(Managed::OrvanEngine::Vector3 at) { ++positions, lastPosition = at; }
    void OnPositionReported(Managed::OrvanEngine::Vector3 at) { ++positions, lastPosition = at; }
    void OnPiecePosition(Managed::OrvanEngine::Vector3 at) { ++positions, lastPosition = at; }
    void OnDispatcherShown() { ++shows; }
    void OnPressedHard() { ++pressed; }
    void OnFramesFinished() { ++flipbookEnds; }
    void OnReplaced() { ++replacements; }
    void OnArrived() { ++arrivals; }
    // The effect scripts' put-out and exploded messages.
    void Extinguish() { ++putOuts; }
    void OnExploded() { ++explosions; }
};

// Counts the camera limits the game asks for, with the last size.
class LimitCounter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LimitCounter, Managed::OrvanEngine::MonoBehaviour)
    int32_t limits;
    float lastLimit;
    void OnLimit(float size) { ++limits, lastLimit = size; }
};

// A piece's element that counts what the piece asks of it, answering activation with `answer`.
class ElementRecorder final : public Game::LevelElement {
    ZORBEL_CLASS(ElementRecorder, Game::LevelElement)
    bool answer;
    int32_t ticks;
    int32_t runStarts;
    int32_t kindsLeft;
    int32_t kindsAssigned;
    int32_t activations;
    int32_t deactivations;
    void ctor()
    {
        answer = true;
        LevelElement::ctor();
    }
    void Tick() override { ++ticks; }
    void OnRunStart() override { ++runStarts; }
    void OnKindLeft() override { ++kindsLeft; }
    bool OnActivate() override { return ++activations, answer; }
    void OnDeactivate() override { ++deactivations; }
    void OnKindAssigned() override { ++kindsAssigned; }
    // The objects a registry handed over.
    int32_t registrations;
    zorbel::Ref<Managed::System::Object> lastRegistered;
    void OnObjectRegistered(zorbel::Ref<Managed::System::Object> object) override { ++registrations, lastRegistered = object; }
};

// Before the runtime starts.
void RegisterMechanicsTestImage();

}  // namespace MechanicsTests

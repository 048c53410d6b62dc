// The test image "MechanicsTests.dll": a tap detector that counts its hooks, and a receiver of the hold event.
#pragma once
#include <cstdint>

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
    void OnTestHold() { ++holds; }
    void OnDispatcherShown() { ++shows; }
    void OnPressedHard() { ++pressed; }
};

// Before the runtime starts.
void RegisterMechanicsTestImage();

}  // namespace MechanicsTests

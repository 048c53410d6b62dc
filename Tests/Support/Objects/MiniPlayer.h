#pragma once
// Stands in for the player until the frame loop exists: runs the early initialisation of the
// object system (classes, messages, active lists, behaviour managers), owns the delayed-call
// manager in its global-manager slot and a settable game clock, and steps frames through the
// object model's passes in the frame loop's order:
//   delayed calls 4; fixed steps (fixed behaviours, delayed calls 1) while the fixed clock is
//   behind; delayed calls 2 after the behaviour updates; late behaviours; delayed calls 2, 32, 16.
#include <cstdint>

#include "Tests/Support/Objects/FakeTimeManager.h"

class DelayedCallManager;

class MiniPlayer
{
public:
    // Starts the object system once per process, then installs this player's clock and a fresh
    // delayed-call manager.
    MiniPlayer();
    // Tears the delayed-call manager down (running its teardown calls) and removes the clock.
    ~MiniPlayer();
    MiniPlayer(const MiniPlayer&) = delete;
    MiniPlayer& operator=(const MiniPlayer&) = delete;

    // One frame 'frameDelta' seconds after the previous one.
    void Frame(double frameDelta = 1.0 / 60.0);
    void Frames(int count, double frameDelta = 1.0 / 60.0);

    FakeTimeManager& Time() { return m_Time; }
    DelayedCallManager& DelayedCalls() { return *m_DelayedCalls; }
    double fixedDelta = 0.02;

private:
    FakeTimeManager m_Time;
    DelayedCallManager* m_DelayedCalls = nullptr;
};

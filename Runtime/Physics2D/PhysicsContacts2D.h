#pragma once
// The per-scene contact store. It counts the scene's steps, so that entries refreshed in the
// current step can be told from stale ones, and turns the step's contacts into collision and
// trigger messages once the step is over.
#include <cstdint>

class PhysicsContacts2D
{
public:
    virtual ~PhysicsContacts2D() = default;

    // Called by the scene just before every world step.
    void IncrementStepCount() { ++m_StepCount; }
    int32_t GetStepCount() const { return m_StepCount; }
    bool IsDispatching() const { return m_Dispatching; }

    // Reports this step's contacts and triggers to the colliders' game objects. Pairs are
    // recorded by the contact listener, which arrives with the colliders; until then there are none.
    void ProcessPairs() {}

private:
    int32_t m_StepCount = 0;
    bool m_Dispatching = false;
};

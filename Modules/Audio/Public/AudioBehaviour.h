#pragma once
// The abstract base of audio sources and listeners; it adds nothing to Behaviour.
#include <cstdint>

#include "Runtime/Objects/Behaviour.h"

class AudioBehaviour : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(AudioBehaviour)
public:
    AudioBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    // Velocity update modes: decided on first use, then kept.
    enum : int32_t
    {
        kVelocityUndecided = 0,
        kVelocityFixedStep = 1,
        kVelocityPerFrame = 2,
    };

protected:
    // A 3D body on the object or one of its ancestors moves it in fixed steps, so its velocity is taken
    // there; otherwise every frame. Only an undecided mode is decided.
    void ResolveVelocityUpdateMode(int32_t& mode) const;
};

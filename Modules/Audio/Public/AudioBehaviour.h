#pragma once
// The abstract base of audio sources and listeners; it adds nothing to Behaviour.
#include "Runtime/Objects/Behaviour.h"

class AudioBehaviour : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(AudioBehaviour)
public:
    AudioBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
};

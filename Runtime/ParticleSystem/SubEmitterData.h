#pragma once
// The sub-emitter lists' entries: which system a parent's events emit into, on which event, what
// the child inherits and how likely each parent particle fires it.
#include <cstdint>


enum SubEmitterType : int32_t
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
    kSubEmitterTrigger = 3,
    kSubEmitterManual = 4,
    kSubEmitterTypeCount = 5,
};

enum SubEmitterInheritFlags : uint32_t
{
    kSubEmitterInheritColor = 1,
    kSubEmitterInheritSize = 2,
    kSubEmitterInheritRotation = 4,
    kSubEmitterInheritLifetime = 8,
    kSubEmitterInheritEventTime = 16,
};

// One entry of a sub-emitter list.
struct SubEmitterData
{
    int32_t emitter = 0; // instance ID of the sub-emitter system
    int32_t type = kSubEmitterBirth;
    uint32_t properties = 0;
    float emitProbability = 1.0f;

    static const char* GetTypeString() { return "SubEmitterData"; }
    // "emitter", "type" (into [0, 4]), "properties", "emitProbability" (into [0, 1]).
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

#pragma once
// The trigger module: particles are tested against up to six collider shapes and, inside, outside,
// just entered or just left, are ignored, killed or reported to scripts through the particle
// buffer's four lists. Every reported or killed particle fires the trigger sub-emitters.
#include <cstddef>
#include <cstdint>

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
class ParticleSystem;
class ParticleUpdateContext;

enum TriggerAction : int32_t
{
    kTriggerIgnore = 0,
    kTriggerKill = 1,
    kTriggerCallback = 2,
};

class TriggerModule : public ParticleSystemModule
{
public:
    explicit TriggerModule(MemLabelId label);
    // The defaults; the shape references are kept.
    void Reset() override;

    static const char* GetTypeString() { return "TriggerModule"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    // Whether the buffer keeps a was-inside bit per particle for these actions.
    bool NeedsInsideTracking() const { return enter == kTriggerCallback || exit == kTriggerKill || exit == kTriggerCallback; }

    int32_t inside = kTriggerKill;
    int32_t outside = kTriggerIgnore;
    int32_t enter = kTriggerIgnore;
    int32_t exit = kTriggerIgnore;
    float radiusScale = 1.0f;
    int32_t collisionShapes[6] = {0, 0, 0, 0, 0, 0}; // Component instance IDs
};

// Main thread, before the update job: the first 3D or 2D collider on the game object of each live
// shape, into the context's lists.
void TriggerModuleGatherColliders(const TriggerModule& module, ParticleUpdateContext& context);

// The post-integration pass over [first, end).
void TriggerModuleUpdate(const TriggerModule& module, const ParticleUpdateContext& context, ParticleBuffer& buffer, size_t first, size_t end,
    float deltaTime);

// Appends the index to the list when one is given, then emits from every trigger sub-emitter.
void TriggerModuleReportParticle(dynamic_array<uint32_t>* list, uint32_t particle, const ParticleUpdateContext& context, ParticleBuffer& buffer);

#pragma once
// Particles given to a system from outside its own emission: scripts' Emit with parameters and
// the older single-particle emit. A stopped system that receives particles plays without
// emitting until they are gone.
#include <cstddef>
#include <cstdint>

#include "Runtime/ParticleSystem/ParticleCollisionPreparation.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"

class ParticleSystem;
struct EmitParams;
struct ScriptParticle;

// Playing without emission, listed for updates; nothing on an inactive GameObject.
void EnsurePlayingForEmit(ParticleSystem& system);
// The optional particle channels the settings need (run before every update and every explicit
// emission); unneeded per-axis flags are switched off, channels are never freed.
void EnsureParticleChannels(ParticleSystem& system);
// count particles from the parameters, completed from the start settings.
void EmitWithParams(ParticleSystem& system, const EmitParams& params, int32_t count);
// One particle as given; nothing when its remaining lifetime is not positive.
void EmitOld(ParticleSystem& system, const ScriptParticle& particle);
// The system's particles become those before offset and the n records (remaining lifetimes capped
// at the start lifetimes; records already dead removed at once).
void WriteScriptParticles(ParticleSystem& system, const ScriptParticle* records, size_t n, size_t offset);
// n particles from offset on, as records.
void ReadScriptParticles(ParticleSystem& system, ScriptParticle* out, size_t n, size_t offset);

// The context of a scripted call on the main thread: a step of 0, the system's sub-emitters
// gathered (after their pending updates), and seen by the call's passes until it goes, when
// everything it took is released.
class ScriptedCallContext
{
public:
    explicit ScriptedCallContext(ParticleSystem& system);
    ScriptedCallContext(const ScriptedCallContext&) = delete;
    ScriptedCallContext& operator=(const ScriptedCallContext&) = delete;

    ParticleUpdateContext& Get() { return m_Context; }

private:
    ParticleUpdateContext m_Context;
    ActiveUpdateContextScope m_Scope;
};

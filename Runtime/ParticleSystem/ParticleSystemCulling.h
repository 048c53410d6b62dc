#pragma once
// Visibility culling: a system whose renderer cannot be seen leaves the frame update, and when it
// is seen again it resumes, is caught up in fixed steps (CullAndCatchUp), or, when its particles
// have all died meanwhile, is stopped and cleared.
class ParticleSystem;
struct ParticleFrameTimes;

// When the renderer became invisible (or after an update with an invisible renderer); only for a
// renderer registered in the culling scene, by the system's culling mode.
void MaybeCullParticleSystem(ParticleSystem& system, bool rendererInCullingScene, const ParticleFrameTimes& times);
// Only while the game is playing.
void CullParticleSystem(ParticleSystem& system, const ParticleFrameTimes& times);
// When the renderer became visible.
void UncullParticleSystem(ParticleSystem& system, const ParticleFrameTimes& times);
// The whole update of one system at once on the calling thread: dt t when playing.
void UpdateSystemNow(ParticleSystem& system, unsigned flags, float t, const ParticleFrameTimes& times);

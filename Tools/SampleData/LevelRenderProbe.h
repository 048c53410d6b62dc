#pragma once
// Stage level's rendering probe: an object "RenderProbe" with an empty mesh filter, a mesh renderer without
// materials and the RenderProbe script, which fills the mesh and gives the renderer its material at start; below
// it "RenderProbeParticles", a particle system that neither plays on awake nor emits by itself, so it holds what
// the script emits.
#include <cstdint>

#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
class LevelScripts;
inline constexpr int64_t kLevelRenderProbeLocalID = 9600;
inline constexpr int64_t kLevelRenderProbeParticlesLocalID = 9610;
// Where the quad's centre is: in view and clear of the level's sprites both before and after the camera zooms in.
inline constexpr float kLevelRenderProbeX = 2.4f;
inline constexpr float kLevelRenderProbeY = 3.0f;

void AddLevelRenderProbe(SampleFileBuilder& file, LevelScripts& scripts);
}

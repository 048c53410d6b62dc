#pragma once
// The particle-kernels stage: the boot data whose first scene holds a "Main Camera" (orthographic, half-height 5,
// at the origin looking down +z) and bands of particle systems whose modules the particles stage has no room for.
// The view is portrait (about 5.6 units wide); each band keeps to its own quarter of the height:
//   y in [2.5, 5]    trails and ribbons, custom data streams
//   y in [0, 2.5]    colour by speed and texture-sheet frames
//   y in [-2.5, 0]   force fields
//   y in [-5, -2.5]  particle lights and sub-emitters
// Local IDs: the camera 100-199; the bands 1000-1999, 2000-2999, 3000-3999 and 4000-4999 in the same order.
#include <cstdint>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
inline constexpr int64_t kParticleKernelsCameraLocalID = 100;
inline constexpr float kParticleKernelsHalfHeight = 5.0f;

DataFiles MakeParticleKernelsData(SampleDataSession& session);
}

#include "Runtime/ParticleSystem/Kernels/NoiseJobs.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"

// The gradient-noise field (the twelve bodies) is not part of this build yet: the module's
// settings, scrolling, job split and size step work, and the field's absence is said once.
void RunNoiseJob(int, const NoiseJob&)
{
    LogMessageOnce("The particle noise field is not supported yet; the NoiseModule does not move particles.", kAssetImportWarning, 0);
}

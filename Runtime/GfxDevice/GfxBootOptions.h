#pragma once
// The graphics boot options. The threading ones ("force-gfx-direct", "force-gfx-st",
// "force-gfx-mt", "gfx-disable-mt-rendering") are declared with the core boot options; the job
// options below can be given but nothing in this engine reads them.
#include "Runtime/Core/BootConfigParameter.h"
#include "Runtime/Core/BootOptions.h"

extern const BootConfigParameter<bool> kGfxEnableGfxJobs;
extern const BootConfigParameter<bool> kGfxEnableNativeGfxJobs;
extern const BootConfigParameter<int> kForceGfxJobs;
extern const BootConfigParameter<int> kGfxJobsSync;

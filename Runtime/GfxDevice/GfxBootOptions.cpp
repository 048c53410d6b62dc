#include "Runtime/GfxDevice/GfxBootOptions.h"

constinit const BootConfigParameter<bool> kGfxEnableGfxJobs("gfx-enable-gfx-jobs", false);
constinit const BootConfigParameter<bool> kGfxEnableNativeGfxJobs("gfx-enable-native-gfx-jobs", false);
constinit const BootConfigParameter<int> kForceGfxJobs("force-gfx-jobs", 0);
constinit const BootConfigParameter<int> kGfxJobsSync("gfx-jobs-sync", 0);

#pragma once
// Stage "level": the boot data whose first scene is a level, the boot scene's "Root" plus the
// objects each subsystem adds to the level in a file of its own.
#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
DataFiles MakeLevelData(SampleDataSession& session);
}

#pragma once
// The new-input stage: the camera-sprite scene with the newer input system's devices switched on
// (and, in its second form, the legacy input switched off), and an input script that touches,
// draws with a stylus, types, plays a controller and tilts the device, and an XR script (for the host's "--host-xr")
// that connects a headset and a hand controller, moves and presses, and takes them away again.
#include <string>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
inline constexpr const char* kNewInputStageName = "new-input";
inline constexpr const char* kNewInputNoLegacyStageName = "new-input-no-legacy";

DataFiles MakeNewInputStageData(SampleDataSession& session, bool disableOldInputManager);
std::string NewInputScript();
std::string NewInputXRScript();
inline constexpr const char* kNewInputXRScriptName = "xr.jsonl";
}

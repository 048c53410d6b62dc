// Stand-ins under the engine's names for the animation natives, whose module is not built yet: plain answers and
// writes that change nothing, so that every wrapper of the program binds.
#pragma once

namespace AnimationWrapperFakes {
// Before the runtime starts.
void Register();
}

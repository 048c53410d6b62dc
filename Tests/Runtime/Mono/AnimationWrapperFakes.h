// Stand-ins under the engine's names for the playable handle natives, whose graph framework is not built yet: plain
// answers, so that every wrapper of the program binds. The animation components' own calls are the real ones.
#pragma once

namespace AnimationWrapperFakes {
// Before the runtime starts.
void Register();
}

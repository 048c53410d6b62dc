// Stand-ins under the engine's names for the 2D physics natives, whose bindings are not built yet: plain answers
// (zero, false, null) and writes that change nothing, so that every wrapper of the program binds.
#pragma once

namespace Physics2DWrapperFakes {
// Before the runtime starts.
void Register();
}

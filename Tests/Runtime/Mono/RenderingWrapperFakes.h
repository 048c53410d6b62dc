// Stand-ins under the engine's names for the renderer, text-mesh, font and text-layout natives, whose components
// are not built yet: plain answers (zero, false, null) and writes that change nothing, so that every wrapper of the
// program binds.
#pragma once

namespace RenderingWrapperFakes {
// Before the runtime starts.
void Register();
}

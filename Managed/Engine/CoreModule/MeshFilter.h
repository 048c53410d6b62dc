// OrvanEngine.MeshFilter: the component that hands a mesh to the renderer of its game object. Its mesh
// accessor comes with the engine's meshes.
#pragma once
#include "Managed/Engine/CoreModule/PendingEngineTypes.h"

namespace Managed::OrvanEngine {

class MeshFilter final : public Component {
    ZORBEL_CLASS(MeshFilter, Component)
    // A keep-alive the native side lists by name: it has nothing to do.
    static void DontStripMeshFilter() {}
};

}  // namespace Managed::OrvanEngine

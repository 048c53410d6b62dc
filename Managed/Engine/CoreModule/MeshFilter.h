// OrvanEngine.MeshFilter: the component that hands a mesh to the renderer of its game object. The engine answers
// its mesh accessor once it has meshes; until then the call fails as an unregistered internal call does.
#pragma once
#include "Managed/Engine/CoreModule/PendingEngineTypes.h"

namespace Managed::OrvanEngine {

class MeshFilter final : public Component {
    ZORBEL_CLASS(MeshFilter, Component)
    Ref<Mesh> get_mesh();
    // A keep-alive the native side lists by name: it has nothing to do.
    static void DontStripMeshFilter() {}
};

}  // namespace Managed::OrvanEngine

#include "Runtime/Cameras/RendererType.h"

namespace
{
// The labels only name the per-type systems; 9 is used by the sprite mask although its label
// reads "VFXRenderer".
constexpr const char* kRendererTypeNames[kRendererTypeNameCount] = {"Unknown", "MeshRenderer", "SkinnedMeshRenderer",
    "SpriteRenderer", "TilemapRenderer", "TrailRenderer", "LineRenderer", "ParticleSystemRenderer", "BillboardRenderer",
    "VFXRenderer", "SpriteMask", "SpriteShapeRenderer", "IntermediateRenderer", "QuadTreeBatchedNodeRenderer"};
}

const char* GetRendererTypeName(uint32_t type)
{
    return type < kRendererTypeNameCount ? kRendererTypeNames[type] : nullptr;
}

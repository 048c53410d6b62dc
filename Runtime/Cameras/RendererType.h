#pragma once
// The kind of a renderer, kept in bits 0-5 of its flags; per-type tables of the renderer systems
// are indexed by it.
#include <cstdint>

enum RendererType : uint32_t
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSprite = 3,
    kRendererTrail = 5,
    kRendererLine = 6,
    kRendererParticleSystem = 7,
    kRendererSpriteMask = 9,
    kRendererIntermediate = 12,
};

inline constexpr int kRendererTypeNameCount = 14;

// The label of a type's per-type systems ("Unknown" .. "QuadTreeBatchedNodeRenderer"); null past
// the table.
const char* GetRendererTypeName(uint32_t type);

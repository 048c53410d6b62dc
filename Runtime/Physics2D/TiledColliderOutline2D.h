#pragma once
// Where colliders get the outline of a sprite drawn sliced or tiled: the 2D physics module installs
// the generators when it starts; without them, colliders with tiling in effect keep their plain
// outline and say so.
#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/2D/Renderer/SpriteTilingProperty.h"

struct TiledColliderOutlineHooks
{
    // The quads covering the rectangle (min, max) as the property draws it; false when none.
    bool (*rectangle)(const SpriteTilingProperty& property, const Vector2f& min, const Vector2f& max, float tolerance, Polygon2D& quads) = nullptr;
    // The paths of an outline as the property draws it; false when none.
    bool (*paths)(const SpriteTilingProperty& property, const Polygon2D& outline, float tolerance, Polygon2D& tiled) = nullptr;
};

void SetTiledColliderOutlineHooks(const TiledColliderOutlineHooks& hooks);
const TiledColliderOutlineHooks& GetTiledColliderOutlineHooks();

inline constexpr const char* kTiledOutlineUnsupportedText =
    "Sliced and tiled collider outlines are not generated in this build; the plain outline is used.";

// The outline tolerance of tiled colliders.
inline constexpr float kTiledColliderOutlineTolerance = 0.0025f;

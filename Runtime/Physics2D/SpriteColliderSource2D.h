#pragma once
// What the box and polygon colliders read of the sprite drawn on their game object when they are
// reset: the sprite renderer, its bounds, and the physics outline of its sprite.
#include <cstdint>

#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Math/AABB.h"

class GameObject;
class Sprite;
class SpriteRenderer;

// The game object's first SpriteRenderer, or null.
SpriteRenderer* FindSpriteRenderer(GameObject& gameObject);

// The renderer's local bounds when it draws a sprite: false without one or with a zero-sized box.
bool GetSpriteRendererLocalBounds(const SpriteRenderer& renderer, AABB& out);

// The alpha threshold, hole detection and detail a polygon collider asks its sprite outline with.
inline constexpr int kSpriteOutlineAlphaTolerance = 200;
inline constexpr int kSpriteOutlineHoleDetection = 1;
inline constexpr float kSpriteOutlineDetail = 0.25f;

// Replaces the paths of outline by the sprite's physics outline: its physics-shape paths when it
// has any, else the outline the sprite generates (its mesh boundary, or traced from its pixels).
void GetSpritePhysicsOutline(const Sprite& sprite, Polygon2D& outline);

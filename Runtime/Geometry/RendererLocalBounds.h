#pragma once
// The bounds of a game object's renderer in the local space of the renderer's transform: what
// colliders and joints fit themselves to when they are reset.
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

class GameObject;

// What the query reads of a renderer. The engine's Renderer implements it; this library has none.
class RendererBoundsSource
{
public:
    virtual ~RendererBoundsSource() = default;
    // Brings the renderer's transform information (world matrix and bounds) up to date.
    virtual void UpdateTransformInfo() {}
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const AABB& GetLocalBounds() const = 0;
    // The world-to-local matrix of the renderer's transform (normally the game object's own).
    virtual Matrix4x4f GetWorldToLocalMatrix() const { return {}; }
};

// Looks at the game object's first component of the Renderer type: true and its local bounds
// moved into its transform's local space (by world-to-local x world); false and the zero box
// when there is none, or its local bounds have exactly zero extent.
bool GetRendererLocalBounds(GameObject& gameObject, AABB& out);

#pragma once
// The sprite renderer type's transform job: the renderers whose transforms changed take their
// world matrix, its transform type and the world box they give the culling scene.
#include <cstdint>

#include "Runtime/Transform/TransformAccess.h"

struct RendererUpdateCallbacks;

// For each changed transform, the sprite renderer of its game object (others are left alone)
// takes the matrix composed up the hierarchy and its world type, for the frame.
void UpdateSpriteRendererTransforms(const TransformAccess* transforms, uint32_t count, int32_t frame);
// What the renderer update manager runs for the sprite renderer type.
const RendererUpdateCallbacks& GetSpriteRendererUpdateCallbacks();

// The sprite texture step of effects 50 to 53 and 126 to 129: the texture of the object's sprite gets a mip-map
// bias of -10 and point filtering, the renderer, sprite and texture looked up anew for each of the two settings.
#pragma once

namespace Managed::OrvanEngine {
class MonoBehaviour;
}

namespace Game::Effects {

// Raises the null reference when the object has no sprite renderer, no sprite or a sprite without a texture.
// The settings belong to the texture: every sprite drawing from it samples its nearest texel from then on, and
// nothing sets the earlier values back. The texture's setters skip a value it already has, so only the first
// call re-applies its sampler.
void PointSampleSpriteTexture(Managed::OrvanEngine::MonoBehaviour& effect);

}  // namespace Game::Effects

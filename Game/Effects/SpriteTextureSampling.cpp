/*
 * Switches the texture behind an effect's sprite to its sharpest mip level and to point filtering.
 */
#include "Game/Effects/SpriteTextureSampling.h"

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Textures.h"

namespace Game::Effects {

void PointSampleSpriteTexture(Managed::OrvanEngine::MonoBehaviour& effect)
{
    namespace Engine = Managed::OrvanEngine;
    // The bias is added to the computed mip level: level 3 becomes -7, which clamps to 0, the
    // full-size image.
    effect.GetComponent<Engine::SpriteRenderer>()->get_sprite()->get_texture()->set_mipMapBias(-10.0f);
    effect.GetComponent<Engine::SpriteRenderer>()->get_sprite()->get_texture()->set_filterMode(Engine::FilterMode::Point);
}

}  // namespace Game::Effects

#include "Game/Effects/SpriteTextureSampling.h"

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Textures.h"

namespace Game::Effects {

void PointSampleSpriteTexture(Managed::OrvanEngine::MonoBehaviour& effect)
{
    using Managed::OrvanEngine::SpriteRenderer;
    effect.GetComponent<SpriteRenderer>()->get_sprite()->get_texture()->set_mipMapBias(-10.0f);
    effect.GetComponent<SpriteRenderer>()->get_sprite()->get_texture()->set_filterMode(Managed::OrvanEngine::FilterMode::Point);
}

}  // namespace Game::Effects

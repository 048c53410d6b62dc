#include "Game/Effects/SpriteEffectAssignedTexture.h"

#include "Game/Effects/SpriteEffectNames.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Textures.h"

namespace Game::Effects {

void SetAssignedTexture(Managed::OrvanEngine::MonoBehaviour& effect, const zorbel::Ref<Managed::OrvanEngine::Texture>& texture)
{
    using namespace Managed::OrvanEngine;
    if (!Object::EngineObjectIsAlive(texture.Object())) return;
    texture->set_wrapMode(TextureWrapMode::Repeat);
    effect.GetComponent<Renderer>()->get_sharedMaterial()->SetTexture(Names::EffectTexture(), texture);
}

}  // namespace Game::Effects

/*
 * Puts a scene texture on an effect's renderer and moves running values by frame time. The texture
 * goes to whichever material the renderer shares at that moment, so the effect's own has to be in
 * place before.
 */
#include "Game/Effects/SpriteEffectAssignedTexture.h"

#include "Game/Effects/SpriteEffectNames.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Textures.h"

namespace Game::Effects {

void SetAssignedTexture(Managed::OrvanEngine::MonoBehaviour& effect, const zorbel::Ref<Managed::OrvanEngine::Texture>& texture)
{
    namespace Engine = Managed::OrvanEngine;
    if (!Engine::Object::EngineObjectIsAlive(texture.Object())) return;
    // The mode is set on the texture itself, so its other users repeat it too.
    texture->set_wrapMode(Engine::TextureWrapMode::Repeat);
    effect.GetComponent<Engine::Renderer>()->get_sharedMaterial()->SetTexture(Names::EffectTexture(), texture);
}

// The result may pass 1, as 0.99 at speed 2 over 0.02 s gives 1.03; the restart is a separate
// step.
float AdvancedByFrame(float run, float speed) { return run + speed * Managed::OrvanEngine::Time::get_deltaTime(); }

}  // namespace Game::Effects

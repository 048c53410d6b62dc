// A renderers-stage script: while enabled it listens for the engine's late atlas requests and, when a sprite asks
// for `atlasTag`, hands `atlas` to the callback it was given, so the sprites packed there bind to it.
#pragma once

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/SpriteAtlases.h"

namespace Game {

using zorbel::Ref;

class AtlasRequestListener final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(AtlasRequestListener, Managed::OrvanEngine::MonoBehaviour)
    using AtlasCallback = Managed::OrvanEngine::U2D::SpriteAtlasManager::AtlasCallback;
    using AtlasRequest = Managed::OrvanEngine::U2D::SpriteAtlasManager::AtlasRequest;

    Ref<Managed::OrvanEngine::U2D::SpriteAtlas> atlas;
    Ref<Managed::System::String> atlasTag;
    // Logged, with the tag, for each request this script answers.
    static constexpr const char* AnsweredPrefix = "AtlasRequestListener handed over atlas ";

    void OnEnable();
    void OnDisable();
    void OnAtlasRequested(Ref<Managed::System::String> tag, Ref<AtlasCallback> callback);

private:
    Ref<AtlasRequest> m_Handler;
};

void RegisterAtlasRequestListener(zorbel::ImageBuilder& b);

}  // namespace Game

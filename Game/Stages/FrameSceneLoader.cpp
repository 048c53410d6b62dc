#include "Game/Stages/FrameSceneLoader.h"

#include <cstdio>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Scenes.h"

namespace Game {

void FrameSceneLoader::Update() {
    if (++frames != loadFrame) return;
    char line[96];
    std::snprintf(line, sizeof line, "%sframe %d loads scene %d", Prefix, frames, sceneIndex);
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(line));
    Managed::OrvanEngine::SceneManagement::SceneManager::LoadScene(sceneIndex);
}

ZORBEL_CLASS_BEGIN(FrameSceneLoader, "", "FrameSceneLoader", GameImage)
    ZORBEL_FIELD(loadFrame, zorbel::kPublic)
    ZORBEL_FIELD(sceneIndex, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterFrameSceneLoader(zorbel::ImageBuilder& b) {
    b.Add<FrameSceneLoader>();
}

}  // namespace Game

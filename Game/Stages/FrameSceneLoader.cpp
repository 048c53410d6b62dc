/*
 * Counts its updates and, on the one that matches loadFrame, logs and then asks the scene manager
 * for the scene.
 */
#include "Game/Stages/FrameSceneLoader.h"

#include <cstdio>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Scenes.h"

namespace Game {

void FrameSceneLoader::Update() {
    // The first update counts as frame 1, and a frame before or after the match does nothing.
    if (++frames != loadFrame) return;
    char line[96];
    std::snprintf(line, sizeof line, "%sframe %d %s scene %d", Prefix, frames, additive ? "adds" : "loads", sceneIndex);
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(line));
    using Managed::OrvanEngine::SceneManagement::LoadSceneMode;
    // Last in the method, after the log line: a Single load replaces the open scenes, which can
    // take this object with them.
    Managed::OrvanEngine::SceneManagement::SceneManager::LoadScene(sceneIndex, additive ? LoadSceneMode::Additive : LoadSceneMode::Single);
}

ZORBEL_CLASS_BEGIN(FrameSceneLoader, "", "FrameSceneLoader", GameImage)
    ZORBEL_FIELD(loadFrame, zorbel::kPublic)
    ZORBEL_FIELD(sceneIndex, zorbel::kPublic)
    ZORBEL_FIELD(additive, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterFrameSceneLoader(zorbel::ImageBuilder& b) {
    b.Add<FrameSceneLoader>();
}

}  // namespace Game

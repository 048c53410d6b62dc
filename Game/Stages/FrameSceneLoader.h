// A stage script: counts the frames it is updated in and, on frame `loadFrame`, logs that it loads and loads the
// scene of build index `sceneIndex` in place of the open ones, or beside them when `additive` is set.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class FrameSceneLoader final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(FrameSceneLoader, Managed::OrvanEngine::MonoBehaviour)
    int32_t loadFrame;
    int32_t sceneIndex;
    bool additive;

    // The line logged just before the load: "FrameSceneLoader: frame F loads scene S" ("adds scene S" when additive).
    static constexpr const char* Prefix = "FrameSceneLoader: ";

    void Update();

    int32_t frames = 0;
};

void RegisterFrameSceneLoader(zorbel::ImageBuilder& b);

}  // namespace Game

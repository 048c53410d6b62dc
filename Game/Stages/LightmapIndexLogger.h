// A stage script: logs its object's renderer's baked lightmap index when it wakes and on each of its first
// `lastFrame` updates, "LightmapIndexLogger: NAME awake lightmap index I" and "... frame F lightmap index I".
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class LightmapIndexLogger final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LightmapIndexLogger, Managed::OrvanEngine::MonoBehaviour)
    int32_t lastFrame;

    static constexpr const char* Prefix = "LightmapIndexLogger: ";

    void Awake();
    void Update();

    int32_t frames = 0;

private:
    void Log(const char* when);
};

void RegisterLightmapIndexLogger(zorbel::ImageBuilder& b);

}  // namespace Game

// A stage script: counts the frames it is updated in and, on frame `switchFrame`, logs that it switches and makes
// quality level `level` the current one, its expensive changes applied.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class FrameQualitySwitch final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(FrameQualitySwitch, Managed::OrvanEngine::MonoBehaviour)
    int32_t switchFrame;
    int32_t level;

    // The line logged just before the switch: "FrameQualitySwitch: frame F sets quality level L".
    static constexpr const char* Prefix = "FrameQualitySwitch: ";

    void Update();

    int32_t frames = 0;
};

void RegisterFrameQualitySwitch(zorbel::ImageBuilder& b);

}  // namespace Game

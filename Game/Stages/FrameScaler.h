// A stage script: counts the frames it is updated in and, on frame `scaleFrame`, logs that it scales its
// object and sets the object's local scale to `scale` on every axis.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class FrameScaler final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(FrameScaler, Managed::OrvanEngine::MonoBehaviour)
    int32_t scaleFrame;
    float scale;

    // The line logged just before the change: "FrameScaler: frame F scales NAME to S".
    static constexpr const char* Prefix = "FrameScaler: ";

    void Update();

    int32_t frames = 0;
};

void RegisterFrameScaler(zorbel::ImageBuilder& b);

}  // namespace Game

// A stage script on a light: on frame `colourFrame` it gives the light the colour (red, green, blue) and on frame
// `moveFrame` it moves the light by `moveX` along x, logging each: "FrameLightChange: frame F sets the colour
// (R, G, B)" and "FrameLightChange: frame F moves the light by X".
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class FrameLightChange final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(FrameLightChange, Managed::OrvanEngine::MonoBehaviour)
    int32_t colourFrame;
    float red;
    float green;
    float blue;
    int32_t moveFrame;
    float moveX;

    static constexpr const char* Prefix = "FrameLightChange: ";

    void Update();

    int32_t frames = 0;
};

void RegisterFrameLightChange(zorbel::ImageBuilder& b);

}  // namespace Game

// A renderers-stage script: moves its object `stepX` along x every frame, so a trail renderer on it leaves a ribbon
// whose length the frame count gives exactly.
#pragma once

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class TrailMover final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TrailMover, Managed::OrvanEngine::MonoBehaviour)
    float stepX;

    void Update();
};

void RegisterTrailMover(zorbel::ImageBuilder& b);

}  // namespace Game

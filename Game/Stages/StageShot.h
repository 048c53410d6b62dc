// Stage physics' shot: on a ball, gives its body one impulse at start and at quit logs where the ball ended beside
// the stage's wall.
#pragma once
#include <string>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using zorbel::Ref;

class StageShot final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(StageShot, Managed::OrvanEngine::MonoBehaviour)
    // The ball's name in the quit line ("bullet", "twin").
    Ref<Managed::System::String> label;
    // Mass times the speed the ball leaves with, along +x.
    float impulse;
    // The world x of the wall's centre and its half width.
    float wallX;
    float wallHalfWidth;

    void Start();
    void OnApplicationQuit();
    // "Stage physics: NAME at x X, stopped before the wall" (its right edge short of the wall's left face), or
    // ", past the wall" (its left edge beyond the wall's right face), else ", in the wall".
    std::string SummaryText();
};

void RegisterStageShot(zorbel::ImageBuilder& b);

}  // namespace Game

// The HUD's level number: as each level starts, the number label on the same object shows the running level's
// number on the level map.
#pragma once
#include "Game/Framework/HudTexts.h"

namespace Game {

using zorbel::Ref;

class LevelNumberFeed final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelNumberFeed, Managed::OrvanEngine::MonoBehaviour)
    Ref<NumberLabel> label;

    // A level the map does not list leaves the label as it was.
    void OnLevelStarted();
};

void RegisterLevelNumberFeed(zorbel::ImageBuilder& b);

}  // namespace Game

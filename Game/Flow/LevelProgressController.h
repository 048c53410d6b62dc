// What a level needs at its start: camera, enabled cells, first cell, placed pieces, texts, category and hint; and
// the attempts at it since its last start.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using Managed::OrvanEngine::GameObject;
using Managed::System::String;
using zorbel::Ref;

class LevelProgressController final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelProgressController, Managed::OrvanEngine::MonoBehaviour)
    Ref<GameObject> boardOwner;
    Ref<String> levelName;
    int32_t levelNumber;
    Ref<String> textA;
    Ref<String> textACopy;
    Ref<String> textB;
    int32_t cameraSize;
    int32_t limit;
    int32_t attempts;

    void ctor();

    Ref<String> get_levelName() { return levelName; }
    int32_t get_levelNumber() { return levelNumber; }
    int32_t get_attempts() { return attempts; }
    void IncrementAttempts() { attempts += 1; }
};

}  // namespace Game

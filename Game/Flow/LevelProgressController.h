// What a level needs at its start: camera, enabled cells, first cell, placed pieces, texts, category and hint; and
// the attempts at it since its last start.
#pragma once
#include <cstdint>

#include "Game/Flow/LevelData.h"
#include "Game/Flow/LevelKinds.h"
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
    Managed::OrvanEngine::Vector3 cameraPosition;
    Ref<String> cellListText;
    bool allCells;
    Ref<Array<CellRecord>> cells;
    Ref<String> hint;
    bool hintShown;
    int32_t firstCell;
    int32_t limit;
    LevelCategory category;
    bool categoryFlag;
    float startTime;
    int32_t attempts;

    void ctor();

    Ref<String> get_levelName() { return levelName; }
    int32_t get_levelNumber() { return levelNumber; }
    Ref<String> get_textA() { return textA; }
    int32_t get_cameraSize() { return cameraSize; }
    int32_t get_limit() { return limit; }
    float get_startTime() { return startTime; }
    int32_t get_attempts() { return attempts; }
    void IncrementAttempts() { attempts += 1; }
};

}  // namespace Game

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

    // The level start: clears the pieces, shows the panel, sends the camera, cells and first cell, resets the tap
    // helpers, places the recorded pieces, sends the texts and restarts the clock and the attempts.
    void Begin();
    void ApplySetup(Ref<LevelSetup> setup);
    void ApplyBoard(BoardRecord board);
    // The level-kind value of the first delayed mover in the level; a level without one raises.
    int32_t BoardKind();
    void SendCamera();
    // Editor mode only: the size clamped to 110..2000 and truncated toward zero.
    void SetCamera(float size, float x, float y, float z);
    void AddCell(int32_t index);
    // Removes the record of that cell only; a null list counts as empty.
    void RemoveCell(int32_t index);
    void UpdateCell(int32_t index);
    void UpdateCellFromInt(int32_t index) { UpdateCell(index); }
    void RemoveCellFromInt(int32_t index) { RemoveCell(index); }
    void UpdateCellFromDelay(Managed::OrvanEngine::Vector2 value) { UpdateCell(static_cast<int32_t>(value.x)); }
    void UpdateCellFromDuration(Managed::OrvanEngine::Vector2 value) { UpdateCell(static_cast<int32_t>(value.x)); }
    void ClearCells() { cells = Array<CellRecord>::New(0); }
    CellRecord MakeCellRecord(int32_t index);
    void RefreshCellList();
    void ShowHintOnce();
    void ReportCategory();

    static void ShowPanelChild();
    static void SendLevelBegin();
    static void ResetTapHelpers();
};

}  // namespace Game

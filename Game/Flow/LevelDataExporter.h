// Builds the setup text of the level being edited: camera, board, enabled cells, recorded pieces and category.
#pragma once
#include "Game/Flow/LevelData.h"
#include "Game/Flow/LevelElementRules.h"
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using Managed::OrvanEngine::GameObject;

// The camera part of a setup.
struct CameraRecordValue {
    int32_t cameraSize;
    PositionRecord cameraPosition;
};

class LevelDataExporter final : public Managed::System::Object {
    ZORBEL_CLASS(LevelDataExporter, Managed::System::Object)
    static constexpr float DefaultBoardX = 193.0f;
    static constexpr float DefaultBoardY = -105.0f;

    // The setup of the exporter's level as JSON; its level name and hint stay null.
    static Ref<String> BuildSetupJson(Ref<Managed::OrvanEngine::Component> exporter, Ref<String> textA,
        Ref<String> textB);
    static CameraRecordValue CameraRecord(Ref<GameObject> level);
    // At the director's board child, or at the default position with an error logged when there is none.
    static BoardRecord BoardRecordOf(Ref<String> textA, Ref<String> textB);
    // One record per anchor point of the level's spawner, in hierarchy order; none without a spawner.
    static Ref<Array<NamedPosition>> AnchorsOf(Ref<GameObject> level);
    // One record per rule, in list order.
    static Ref<Array<RuleRecord>> RuleRecordsOf(Ref<LevelElementRules> rules);
    // Fills the cell list, cells, pair switches, rules, category and its flag of the setup from the level's progress
    // controller and element rules.
    static void LevelStateOf(Ref<GameObject> level, Ref<LevelSetup> setup);
};

}  // namespace Game

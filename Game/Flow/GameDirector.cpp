/*
 * Answers which level object is current and finds the things that hang on it. GetCurrentLevel
 * makes the choice from the settings, and both the progress lookup and the child lookups go
 * through it, so a change to its rule reaches them all. Missing levels and children come back as
 * null, which callers have to check. The class block registers the director's fields and methods,
 * including those that start levels and return to the map.
 */
#include "Game/Flow/GameDirector.h"

#include "Game/Flow/FlowText.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

Ref<GameObject> GameDirector::GetCurrentLevel() {
    Ref<GameSettings> settings = GameSettings::get_Instance();
    // Either flag wins over currentLevel, which keeps its value meanwhile. StartLevelByName clears
    // setupChosen for this reason before it starts a built-in level.
    if (settings->editorMode || settings->setupChosen) return fixedLevel;
    // A reference that tests false is handed out as plain null.
    if (currentLevel) return currentLevel;
    return nullptr;
}

// Asks the current level anew on each call, so the result follows a change of level. Don't keep it
// across a level start.
Ref<LevelProgressController> GameDirector::GetProgress() {
    Ref<GameObject> level = GetCurrentLevel();
    if (!level) return nullptr;
    return level->GetComponent<LevelProgressController>();
}

Ref<GameObject> GameDirector::FindChild(Ref<String> name) {
    Ref<GameObject> level = GetCurrentLevel();
    if (level) {
        // Both checks fall through to the one log line below, so a missing level and a missing
        // child look alike to the caller.
        Ref<Managed::OrvanEngine::Transform> child = level->get_transform()->Find(name);
        if (child) return child->get_gameObject();
    }
    Managed::OrvanEngine::Debug::Log(Ref<Managed::System::Object>(Lit(FlowText::MissingChildMessage)));
    return nullptr;
}

Ref<GameObject> GameDirector::BoardChild() { return FindChild(Lit(FlowText::BoardChildName)); }

Ref<GameObject> GameDirector::PanelChild() { return FindChild(Lit(FlowText::PanelChildName)); }

Ref<GameObject> GameDirector::FindStartObject() { return FindChild(Lit(FlowText::StartObjectName)); }

// Two things can make this null: no director, or a director without a current level.
// CurrentLevelNumber, by contrast, checks neither and needs a running level.
Ref<LevelProgressController> GameDirector::CurrentProgress() {
    Ref<GameDirector> director = get_Instance();
    if (zorbel::IsNull(director)) return nullptr;
    return director->GetProgress();
}

// SwitchDone is also scheduled by its text name; rename it only together with
// FlowText::SwitchDoneMethod.
ZORBEL_CLASS_BEGIN(GameDirector, "", "GameDirector", GameImage)
    ZORBEL_FIELD(fixedLevel, zorbel::kPublic)
    ZORBEL_FIELD(currentLevel, zorbel::kPrivate)
    ZORBEL_FIELD(levels, zorbel::kPublic)
    ZORBEL_FIELD(chosenSetup, zorbel::kPrivate)
    ZORBEL_METHOD(GetCurrentLevel, zorbel::kPublic)
    ZORBEL_METHOD(GetProgress, zorbel::kPublic)
    ZORBEL_METHOD(FindChild, zorbel::kPublic)
    ZORBEL_METHOD(BoardChild, zorbel::kPublic)
    ZORBEL_METHOD(PanelChild, zorbel::kPublic)
    ZORBEL_METHOD(FindStartObject, zorbel::kPublic)
    ZORBEL_METHOD(CurrentProgress, zorbel::kPublic)
    ZORBEL_METHOD(HideAll, zorbel::kPublic)
    ZORBEL_METHOD(StartLevel, zorbel::kPublic)
    ZORBEL_METHOD(StartLevelByName, zorbel::kPublic)
    ZORBEL_METHOD(BeginLevel, zorbel::kPublic)
    ZORBEL_METHOD(Restart, zorbel::kPublic)
    ZORBEL_METHOD(ChooseLevel, zorbel::kPublic)
    ZORBEL_METHOD(ShowLevel, zorbel::kPublic)
    ZORBEL_METHOD(FocusOnMap, zorbel::kPublic)
    ZORBEL_METHOD(ReturnToMap, zorbel::kPublic)
    ZORBEL_METHOD(SelectCurrentOnMap, zorbel::kPublic)
    ZORBEL_METHOD(HasPlayableSequence, zorbel::kPublic)
    ZORBEL_METHOD(SetNormalSpeed, zorbel::kPublic)
    ZORBEL_METHOD(ShowBoardLoader, zorbel::kPublic)
    ZORBEL_METHOD(HideBoardLoader, zorbel::kPublic)
    ZORBEL_METHOD(ConfirmWithMessage, zorbel::kPublic)
    ZORBEL_METHOD(SwitchToDefaultLevel, zorbel::kPublic)
    ZORBEL_METHOD(SwitchDone, zorbel::kPublic)
    ZORBEL_METHOD(CountAttempt, zorbel::kPublic)
    ZORBEL_METHOD(GetFixedLevel, zorbel::kPublic)
    ZORBEL_METHOD(ChooseLevelStatic, zorbel::kPublic)
    ZORBEL_METHOD(ReturnToMapStatic, zorbel::kPublic)
    ZORBEL_METHOD(ShowLevelStatic, zorbel::kPublic)
    ZORBEL_METHOD(CurrentLevelNumber, zorbel::kPublic)
    ZORBEL_METHOD(AllowAllTouches, zorbel::kPublic)
    ZORBEL_METHOD(IsFirstLevelNumber, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game

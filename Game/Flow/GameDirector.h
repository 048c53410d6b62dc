// The director: which level object is current, and the progress controller the rest of the game asks about it.
#pragma once
#include "Game/Framework/SingletonBehaviour.h"
#include "Game/Flow/LevelData.h"
#include "Game/Flow/LevelProgressController.h"

namespace Game {

class GameDirector final : public SingletonBehaviour<GameDirector> {
    ZORBEL_CLASS(GameDirector, SingletonBehaviour<GameDirector>)
    static constexpr float SwitchDelay = 2.0f;
    Ref<GameObject> fixedLevel;
    Ref<GameObject> currentLevel;
    Ref<Managed::System::Array<Ref<GameObject>>> levels;
    Ref<LevelSetup> chosenSetup;

    // The fixed level in editor mode or for a chosen setup, else the level chosen by name (null until one is).
    Ref<GameObject> GetCurrentLevel();
    Ref<LevelProgressController> GetProgress();
    // The current level's child of that name; logs and gives null when there is none.
    Ref<GameObject> FindChild(Ref<String> name);
    Ref<GameObject> BoardChild();
    Ref<GameObject> PanelChild();
    Ref<GameObject> FindStartObject();

    void HideAll();
    // Activates the current level and tells its components to begin, in a fixed order.
    void StartLevel();
    // A built-in level of that name, else the level file of that name.
    void StartLevelByName(Ref<String> name);
    void BeginLevel();
    void Restart();
    void ChooseLevel(Ref<LevelSetup> setup);
    void ShowLevel();
    void FocusOnMap(Ref<String> name);
    void ReturnToMap();
    void SelectCurrentOnMap();
    bool HasPlayableSequence();
    void SetNormalSpeed();
    // Show or hide the target of the board child's first prefab loader.
    void ShowBoardLoader();
    void HideBoardLoader();
    // Logs the text after the menu prefix, then shows it in the modal message panel with the restart as its action.
    void ConfirmWithMessage(Ref<String> text);
    // Taps are held off while the first level starts, and let through again two seconds later.
    void SwitchToDefaultLevel();
    // What the switch schedules by name.
    void SwitchDone() { AllowAllTouches(); }

    static void CountAttempt();
    // Null when there is no director.
    static Ref<LevelProgressController> CurrentProgress();
    static Ref<GameObject> GetFixedLevel() { return get_Instance()->fixedLevel; }
    static void ChooseLevelStatic(Ref<LevelSetup> setup) { get_Instance()->ChooseLevel(setup); }
    static void ReturnToMapStatic() { get_Instance()->ReturnToMap(); }
    static void ShowLevelStatic();
    // Whether the level map's current level is number 1.
    static bool IsFirstLevelNumber();
    static int32_t CurrentLevelNumber() { return get_Instance()->GetProgress()->levelNumber; }
    static void AllowAllTouches();
};

}  // namespace Game

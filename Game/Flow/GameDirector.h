// The director: which level object is current, and the progress controller the rest of the game asks about it.
#pragma once
#include "Game/Framework/SingletonBehaviour.h"
#include "Game/Flow/LevelProgressController.h"

namespace Game {

class GameDirector final : public SingletonBehaviour<GameDirector> {
    ZORBEL_CLASS(GameDirector, SingletonBehaviour<GameDirector>)
    Ref<GameObject> fixedLevel;
    Ref<GameObject> currentLevel;
    Ref<Managed::System::Array<Ref<GameObject>>> levels;

    // The fixed level in editor mode or for a chosen setup, else the level chosen by name (null until one is).
    Ref<GameObject> GetCurrentLevel();
    Ref<LevelProgressController> GetProgress();
    // The current level's child of that name; logs and gives null when there is none.
    Ref<GameObject> FindChild(Ref<String> name);
    Ref<GameObject> BoardChild();
    Ref<GameObject> PanelChild();

    // Null when there is no director.
    static Ref<LevelProgressController> CurrentProgress();
};

}  // namespace Game

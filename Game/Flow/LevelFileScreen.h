// The developer's level file screen: a level without a built-in object is read from its setup file in the
// streaming-assets folder and handed to the director as a chosen setup.
#pragma once
#include "Game/Flow/LevelData.h"
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

// The common base of the developer's screens.
class ScreenBase : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ScreenBase, Managed::OrvanEngine::MonoBehaviour)
};

class LevelFileScreen final : public ScreenBase {
    ZORBEL_CLASS(LevelFileScreen, ScreenBase)
    Ref<TextEvent> textEvent;

    static constexpr const char* LoadLogPrefix = "Loaded level ";
    static constexpr const char* LoadLogMiddle = " from ";
    static constexpr const char* MissingFileMessage = "No level file could be read at ";
    static constexpr const char* RefusedNameMessage = "A level file name may not name another folder: ";

    void ctor();
    // The first level file screen under the game root; null when there is none or the root is gone.
    static Ref<LevelFileScreen> Find();
    // Reads the setup of that name, names it after the level and lets the director start it. A file that cannot be
    // read, is empty, is not JSON or holds a field the level cannot start from, or a name with "/", "\\" or "..", is
    // one logged error and nothing starts: the map stays as it was.
    void Load(Ref<String> name);
    // Load with the setup files of that folder.
    void LoadFromFolder(Ref<String> folder, Ref<String> name);
};

}  // namespace Game

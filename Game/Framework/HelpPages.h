// The help popup's pages, one per level category, shown as a sprite on the popup or as an object of their own,
// browsed by next and previous or selected by name; and the idle counter that shows the hidden hint groups after a
// few idle seconds with nothing on the board.
#pragma once
#include <cstdint>

#include "Game/Flow/LevelKinds.h"
#include "Game/Framework/SingletonBehaviour.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Zorbel/Corlib/Enumerator.h"

namespace Game {

class TapBehaviourC;

// One help page: the level category it explains, shown as a sprite on the popup or as an object of its own.
class ProgressRecord final : public Managed::System::Object {
    ZORBEL_CLASS(ProgressRecord, Managed::System::Object)
    LevelCategory kind;
    bool isObjectPage;
    Ref<Managed::OrvanEngine::Sprite> sprite;
    Ref<GameObject> pageObject;
};

class ProgressManager final : public SingletonBehaviour<ProgressManager> {
    ZORBEL_CLASS(ProgressManager, SingletonBehaviour<ProgressManager>)
    using String = Managed::System::String;
    Ref<GameObject> popup;
    Ref<Managed::System::Array<Ref<ProgressRecord>>> pages;
    Ref<GameObject> objectPageRoot;
    Ref<String> selectedName;
    // The page shown, -1 before any.
    int32_t index;
    int32_t idleSeconds;
    bool idleEnabled;
    bool idleCounterRunning;

    static constexpr const char* ShowCurrentMethod = "ShowCurrent";
    static constexpr const char* IdleCounterMethod = "IdleCounter";
    static constexpr const char* MissingPageText = "There is no help page for ";
    static constexpr const char* PageShownEvent = "OnPageShown";
    static constexpr float PageChangeDelay = 0.2f;

    void ctor();
    void Start() { StartIdleCounter(); }
    void Show();
    void Hide();
    void Toggle();
    void SelectAndShow(Ref<String> name);
    void SelectAndHide(Ref<String> name);
    void Select(Ref<String> name);
    void Next();
    void Previous();
    void HideForPageChange();
    void ShowCurrent();
    // The name of the current page's category; the name of category 0 before any page was shown.
    Ref<String> CurrentPageName();
    // The first page of the named category; 0 when none has it.
    int32_t IndexOf(Ref<String> name);
    Ref<ProgressRecord> FindPage(LevelCategory kind);
    void Apply(Ref<ProgressRecord> page);
    void ResetIdle();
    // One counting chain per manager: a restart resets the count and starts a chain only when none runs.
    void StartIdleCounter();
    void RestartIdleCounter() { StartIdleCounter(); }
    zorbel::Enumerator IdleCounter();
    void CheckIdle();

private:
    Ref<TapBehaviourC> PopupTap();
};

}  // namespace Game

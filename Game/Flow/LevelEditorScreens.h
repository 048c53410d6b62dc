// The developer's level-editor screens: the editor's look-ups (find the editor, export the fixed level, broadcast a
// record), the editor screen with its name input, status line and two switched objects, a screen of shared
// defaults, and the relay of an engine event to the back action.
#pragma once
#include "Game/Flow/LevelFileScreen.h"
#include "Managed/UI/UiInputField.h"
#include "Managed/UI/UiText.h"

namespace Game {

class LevelEditorScreen;

class LevelEditorScreenBase final : public ScreenBase {
    ZORBEL_CLASS(LevelEditorScreenBase, ScreenBase)
    static constexpr const char* LevelRecordEvent = "OnLevelRecord";

    // The first editor screen under the game root; null when the root is gone.
    static Ref<LevelEditorScreen> FindEditor();
    // The setup text of the director's fixed level.
    static Ref<String> ExportCurrentLevel();
    void BroadcastRecord(Ref<String> json);
    void Idle() {}
};

class LevelEditorScreen final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelEditorScreen, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::UI::UiInputField> nameInput;
    Ref<Managed::OrvanEngine::UI::UiInputField> secondInput;
    Ref<Managed::OrvanEngine::UI::UiInputField> thirdInput;
    Ref<Managed::OrvanEngine::UI::UiText> statusText;
    Ref<Managed::OrvanEngine::GameObject> toggledObjectA;
    Ref<Managed::OrvanEngine::GameObject> toggledObjectB;
    bool toggleState;
    Ref<String> pendingText;
    Ref<String> savedInput;

    static constexpr const char* EditorOnEvent = "OnEditorOn";
    static constexpr const char* EditorOffEvent = "OnEditorOff";
    static constexpr const char* InputClearedText = "Copied";
    static constexpr const char* ApplyPendingMethod = "ApplyPending";
    static constexpr float ApplyPendingDelay = 3.0f;
    static constexpr const char* InputHintTextA = "Paste a level here";
    static constexpr const char* InputHintTextB = "Type a level name";
    static constexpr const char* StatusInputText = "Level name";
    static constexpr const char* EmptyNameText = "Type a level name first.";

    void ctor();
    void Export();
    void Toggle();
    // Both objects end hidden and the state false.
    void ForceOff();
    void ToggleObjects();
    void AnnounceToggle();
    // Test-plays the level file named by the input; an empty name only shows the status.
    void LoadLevel();
    void ClearInputLater();
    void SetPendingText(Ref<String> text);
    void ApplyPending();
    void PasteFromClipboard();
    void RestoreInput(Ref<String> status);
    void SaveInputWithHint();
    void ClearStatusAndSaveInput();
    void ShowStatus(Ref<String> text);
    void ClearStatus();
};

class ScreenC final : public ScreenBase {
    ZORBEL_CLASS(ScreenC, ScreenBase)
    static constexpr const char* ScreenDefaultText = "Loading...";
    static float DefaultDelay();
    static Ref<String> DefaultText();
};

class EngineEventRelay final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EngineEventRelay, Managed::OrvanEngine::MonoBehaviour)
    // Both receivers run the game's back action.
    void OnEngineEvent();
    void OnBackRequested() { OnEngineEvent(); }
};

void RegisterLevelEditorScreens(zorbel::ImageBuilder& b);

}  // namespace Game

// The developer's editor screens and the panels' animator switches: the switched objects and their announcements,
// the input's hints, saved text and status, the delayed pending text, the empty-name guard, the shared defaults,
// the engine event's back action, and the animator bools written only for a matching name.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelEditorScreens.h"
#include "Game/Framework/AnimatorBoolHelpers.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameShells.h"
#include "Managed/Engine/AnimationModule/Animator.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorParameterID.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/GameTestScripts.h"
#include "Tests/Support/Animation/RecordingAnimatorOutput.h"
#include "Tests/Support/Game/MessagePanelParts.h"

namespace GameTests {
namespace {

using zorbel::Ref;

Ref<Managed::System::String> EditorText(const char* text) { return Managed::System::String::FromUtf8(text); }

class EditorScreenTest : public GameTest
{
protected:
    // The editor and the relays made later hang below this root, so a message sent down from the
    // root can reach them. The base set-up runs first because the objects made here depend on it.
    void SetUp() override
    {
        GameTest::SetUp();
        root = MakeRoot();
        settings = root->AddComponent<Game::GameSettings>();
        settings->ClearAll();
        Ref<Game::GameDirector> director = root->AddComponent<Game::GameDirector>();
        orvan::test::AddMessagePanel(root);
        director->currentLevel = Make("Level", nullptr, root);
        Ref<RecordingListener> listener = zorbel::New<RecordingListener>();
        listener->label = EditorText("hub");
        listener->acceptAll = true;
        // Slot 2 is the last of the hub's three listeners. The recorder there accepts what it is
        // offered and writes journal lines that start with its label "hub".
        Game::EventBroadcaster::get_Instance()->listeners[2] = Ref<Game::IGameEventListener>(listener.Get());
        Ref<Managed::OrvanEngine::GameObject> holder = Make("Editor", nullptr, root);
        editor = holder->AddComponent<Game::LevelEditorScreen>();
        editor->nameInput = Make("Name", nullptr, holder)->AddComponent<Managed::OrvanEngine::UI::UiInputField>();
        editor->statusText = Make("Status", nullptr, holder)->AddComponent<Managed::OrvanEngine::UI::UiText>();
        // The second object is filled in here and the first stays null, so the first toggle in the
        // tests runs with one object missing.
        editor->toggledObjectB = Make("Shown", nullptr, holder);
        // A probe starts its journal lines with the name of its object, so this one under the
        // current level yields the lines that begin with "Panel ".
        Make(Game::FlowText::PanelChildName, nullptr, director->currentLevel)->AddComponent<HubProbe>();
        // Cleared last, so that nothing written while the objects were being built counts in a
        // test.
        Journal().clear();
    }

    void TearDown() override
    {
        // The hub is reached through a static getter and could outlive this test, so the recorder
        // leaves its slot before the base class tears down.
        Game::EventBroadcaster::get_Instance()->listeners[2] = nullptr;
        root = nullptr;
        settings = nullptr;
        editor = nullptr;
        GameTest::TearDown();
    }

    std::string Input() { return editor->nameInput->get_text()->ToUtf8(); }
    std::string Status() { return editor->statusText->get_text()->ToUtf8(); }
    // Leaves out the "hub asked" lines, which would otherwise double the expected lists. One
    // toggle that writes "hub asked OnEditorOn" and "hub handles OnEditorOn []" yields just the
    // second of them.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        for (const std::string& line : Journal())
            if (line.rfind("hub handles", 0) == 0 || line.find("Panel ") == 0) out.push_back(line);
        return out;
    }

    Ref<Managed::OrvanEngine::GameObject> root;
    Ref<Game::GameSettings> settings;
    Ref<Game::LevelEditorScreen> editor;
};

TEST_F(EditorScreenTest, TheToggleSwitchesBothObjectsAndAnnouncesTheStateAndForceOffHidesThem)
{
    EXPECT_EQ(Game::LevelEditorScreenBase::FindEditor(), editor);
    // Without its first object only the second is switched.
    editor->Toggle();
    // The first call switches on, so the screen's own stored state began false. The object's
    // active flag is not what decides the direction.
    EXPECT_TRUE(editor->toggledObjectB->get_activeSelf());
    // The level's panel is told before the hub is, and the comparison holds that order fixed.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Panel player start", "hub handles OnEditorOn []"}));
    editor->toggledObjectA = Make("Also");
    Journal().clear();
    editor->Toggle();
    EXPECT_FALSE(editor->toggledObjectA->get_activeSelf());
    EXPECT_FALSE(editor->toggledObjectB->get_activeSelf());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Panel intro opened", "hub handles OnEditorOff []"}));
    // Both objects are shown again by hand. Without this the two checks after the forced hide
    // would already pass from the toggle before it.
    editor->toggledObjectA->SetActive(true);
    editor->toggledObjectB->SetActive(true);
    Journal().clear();
    editor->ForceOff();
    EXPECT_FALSE(editor->toggledObjectA->get_activeSelf());
    EXPECT_FALSE(editor->toggledObjectB->get_activeSelf());
    EXPECT_TRUE(Lines().empty()) << "forcing off announces nothing";
    editor->Toggle();
    EXPECT_TRUE(editor->toggledObjectB->get_activeSelf()) << "the state was left false";
}

TEST_F(EditorScreenTest, TheInputKeepsItsSavedTextAndShowsHintsAndStatus)
{
    editor->nameInput->set_text(EditorText("Hills"));
    editor->SaveInputWithHint();
    EXPECT_EQ(Input(), Game::LevelEditorScreen::InputHintTextA);
    // Test play is started so that the editor mode check after the restore can show that the
    // restore ends it.
    settings->StartTestPlay();
    editor->RestoreInput(EditorText("Back"));
    EXPECT_EQ(Input(), Game::LevelEditorScreen::StatusInputText) << "the status replaces the restored text";
    // The text handed to the restore ends up in the status line, while the input shows a fixed
    // text instead.
    EXPECT_EQ(Status(), "Back");
    EXPECT_TRUE(settings->get_editorMode()) << "test play stopped";

    editor->nameInput->set_text(EditorText("Caves"));
    editor->ClearStatusAndSaveInput();
    EXPECT_EQ(Input(), Game::LevelEditorScreen::InputHintTextB);
    EXPECT_EQ(Status(), "");
    // The typed "Caves" is not what gets saved. Clearing the status first puts the status text
    // into the input, the save then reads that, and the second hint is written last. Saving before
    // the status step would keep "Caves" instead.
    EXPECT_EQ(editor->savedInput->ToUtf8(), Game::LevelEditorScreen::StatusInputText) << "saved after the status";

    // An empty name only shows why; test play does not start.
    editor->nameInput->set_text(EditorText(""));
    editor->LoadLevel();
    EXPECT_EQ(Status(), Game::LevelEditorScreen::EmptyNameText);
    EXPECT_TRUE(settings->get_editorMode());
}

TEST_F(EditorScreenTest, APendingTextReplacesTheClearedInputThreeSecondsLater)
{
    editor->SetPendingText(EditorText("{\"kind\":1}"));
    EXPECT_EQ(Input(), Game::LevelEditorScreen::InputClearedText);
    // 140 frames of 0.02 s make 2.8 s, just short of the delay. The 20 frames after the next check
    // bring it to 3.2 s, so rounding of the frame times cannot decide the result.
    Frames(140, 0.02);
    EXPECT_EQ(Input(), Game::LevelEditorScreen::InputClearedText);
    Frames(20, 0.02);
    EXPECT_EQ(Input(), "{\"kind\":1}");
}

TEST_F(EditorScreenTest, TheSharedDefaultsAndTheEngineEventsBackAction)
{
    EXPECT_FLOAT_EQ(Game::ScreenC::DefaultDelay(), 5.0f);
    EXPECT_EQ(Game::ScreenC::DefaultText()->ToUtf8(), Game::ScreenC::ScreenDefaultText);
    // Set before the relay runs, since the test expects the extra flag to be on once the engine
    // event has been handled.
    settings->variantA = true;
    Ref<Game::EngineEventRelay> relay = Make("Relay", nullptr, root)->AddComponent<Game::EngineEventRelay>();
    relay->OnEngineEvent();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"hub handles OnSessionEnd []"}));
    EXPECT_TRUE(settings->variantExtra);
    Journal().clear();
    // The back request sends the same session end as the engine event, so the journal is cleared
    // in between to tell the two apart.
    relay->OnBackRequested();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"hub handles OnSessionEnd []"}));
    Journal().clear();
    // The record goes in as JSON, but the listener gets the bare value of its "text" field:
    // {"text":"Hills"} arrives as Hills.
    Make("Base", nullptr, root)->AddComponent<Game::LevelEditorScreenBase>()->BroadcastRecord(
        EditorText("{\"text\":\"Hills\"}"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"hub handles OnLevelRecord [Hills]"}));
}

TEST_F(EditorScreenTest, TheAnimatorBoolsAreWrittenOnlyForAnExactNameAndByTheToggle)
{
    Ref<Managed::OrvanEngine::GameObject> object = Make("Animated", nullptr, root);
    Ref<Managed::OrvanEngine::Animator> animator = object->AddComponent<Managed::OrvanEngine::Animator>();
    // The managed animator wraps a native one. The recorder is bound to the native object, so it
    // sees what the scripts' managed calls finally pass down.
    auto* native = static_cast<::Animator*>(GetCachedPtr(animator.Object()));
    ASSERT_NE(native, nullptr);
    RecordingAnimatorOutput output;
    RecordingControllerPlayable playable(1);
    output.playables = {&playable};
    native->AddBoundOutput(output);
    // Parameters reach the playable as numeric ids, so the expected line is built from the id of
    // the name and not from the name itself.
    const auto call = [](const char* parameter, bool on) {
        return "SetBool " + std::to_string(AnimatorParameterID(parameter)) + (on ? " true" : " false");
    };

    Ref<Game::AnimatorBoolSetter> setter = object->AddComponent<Game::AnimatorBoolSetter>();
    setter->matchName = EditorText("Door");
    // "door" differs in case alone and "Doors" by one extra letter, so neither a case-blind nor a
    // prefix comparison would pass.
    setter->SetTrueIfMatch(EditorText("door"));
    setter->SetFalseIfMatch(EditorText("Doors"));
    EXPECT_TRUE(playable.calls.empty());
    setter->SetTrueIfMatch(EditorText("Door"));
    // Takes no name and writes true at this point, which gives the second of the three expected
    // calls.
    setter->ApplyValue();
    setter->SetFalseIfMatch(EditorText("Door"));
    const char* set = Game::AnimatorBoolSetter::SetterParameterName;
    EXPECT_EQ(playable.calls, (std::vector<std::string>{call(set, true), call(set, true), call(set, false)}));

    playable.calls.clear();
    Ref<Game::AnimatorBoolToggle> toggle = Make("Toggle", nullptr, root)->AddComponent<Game::AnimatorBoolToggle>();
    // The toggle sits on another object than the animator and is given it by hand. The setter
    // above shares the animator's object and needs no such step.
    toggle->animator = animator;
    toggle->SetTrue();
    toggle->SetFalse();
    toggle->Clear();
    const char* shown = Game::AnimatorBoolToggle::ToggleParameterName;
    // The last false repeats the one before it, so clearing writes the value even when it is
    // already false.
    EXPECT_EQ(playable.calls, (std::vector<std::string>{call(shown, true), call(shown, false), call(shown, false)}));
    // The output and the playable are locals of this test, so the animator must let go of them
    // before they leave scope.
    native->RemoveBoundOutput(output);
}

}  // namespace
}  // namespace GameTests

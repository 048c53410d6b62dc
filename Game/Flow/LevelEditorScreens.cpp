/*
 * Runs the level editor's screen: it toggles the editor's objects, starts loading a level by name
 * and moves text through the name input. The base class offers static helpers that find the
 * editor, export the fixed level and broadcast a record's text. In the screen, toggleState decides
 * both which way the objects are switched and which messages follow. The name input doubles as a
 * display for fixed hints and status texts, so pendingText and savedInput hold text outside it. A
 * separate relay passes an engine event on to the back action.
 */
#include "Game/Flow/LevelEditorScreens.h"

#include "Game/Board/LevelElement.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelDataExporter.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameConstants.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/BackAction.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

namespace {
Ref<GameSettings> EditorSettings() {
    Ref<GameSettings> settings = GameSettings::get_Instance();
    // Fails here, at the lookup, so callers can use the result without a null test of their own.
    if (zorbel::IsNull(settings)) zorbel::RaiseNullReference();
    return settings;
}
}  // namespace

Ref<LevelEditorScreen> LevelEditorScreenBase::FindEditor() {
    Ref<Managed::OrvanEngine::GameObject> root = Managed::OrvanEngine::GameObject::FindGameObjectWithTag(Lit(GameText::RootTag));
    // Without a tagged root there is no editor to find, so callers have to expect null.
    if (root == nullptr) return nullptr;
    return root->GetComponentInChildren<LevelEditorScreen>(false);
}

Ref<String> LevelEditorScreenBase::ExportCurrentLevel() {
    Ref<Managed::OrvanEngine::GameObject> level = GameDirector::GetFixedLevel();
    // The exporter takes a component and gets the game object back from it, which is why the
    // level's transform is passed and not the level.
    return LevelDataExporter::BuildSetupJson(level->get_transform(), Lit(FlowText::ExportDefaultTextA),
        Lit(FlowText::ExportDefaultTextB));
}

void LevelEditorScreenBase::BroadcastRecord(Ref<String> json) {
    Ref<JsonRecord> record = JsonRecord::Parse(json);
    // Only the text member is sent, not the whole JSON: {"text":"abc"} broadcasts abc. The input
    // must therefore parse to a record.
    EventBroadcaster::get_Instance()->BroadcastWithArgument(Lit(LevelRecordEvent), record->text);
}

void LevelEditorScreen::ctor() {
    // Both texts start empty, so they can be read before anything has been stored in them.
    pendingText = String::Empty();
    savedInput = String::Empty();
    MonoBehaviour::ctor();
}

void LevelEditorScreen::Export() { LevelEditorScreenBase::ExportCurrentLevel(); }

void LevelEditorScreen::Toggle() {
    // The flip has to come first, as AnnounceToggle reads the new state. From off, toggleState
    // becomes true, the objects are activated and the editor-on event is sent.
    ToggleObjects();
    AnnounceToggle();
}

void LevelEditorScreen::ForceOff() {
    // Setting true first makes the flip in ToggleObjects end at false, whatever the state was.
    // Unlike Toggle, this sends no announcement.
    toggleState = true;
    ToggleObjects();
}

void LevelEditorScreen::ToggleObjects() {
    toggleState = !toggleState;
    // The first object is optional; the second must be assigned.
    if (toggledObjectA) toggledObjectA->SetActive(toggleState);
    toggledObjectB->SetActive(toggleState);
}

void LevelEditorScreen::AnnounceToggle() {
    // In both branches the panel's own message goes out before the general event, so the panel's
    // objects hear of the change first. The panel child must exist by then.
    Ref<Managed::OrvanEngine::GameObject> panelChild = GameDirector::get_Instance()->PanelChild();
    if (toggleState) {
        panelChild->BroadcastMessage(Lit(GameText::PlayerStartMessage));
        EventBroadcaster::Send(Lit(EditorOnEvent));
    } else {
        panelChild->BroadcastMessage(Lit(GameText::IntroOpenedMessage));
        EventBroadcaster::Send(Lit(EditorOffEvent));
    }
}

void LevelEditorScreen::LoadLevel() {
    Ref<String> name = nameInput->get_text();
    // An empty name ends here, before test play is started, so the settings stay as they were.
    if (String::IsNullOrEmpty(name)) {
        ShowStatus(Lit(EmptyNameText));
        return;
    }
    statusText->set_text(String::Empty());
    // Test play is on before the load is requested. RestoreInput is the counterpart that stops it.
    EditorSettings()->StartTestPlay();
    LevelFileScreen::Find()->Load(name);
}

void LevelEditorScreen::ClearInputLater() {
    nameInput->set_text(Lit(InputClearedText));
    // Invoke finds its method by name, so the text in ApplyPendingMethod has to change together
    // with the method it names. Until the delay has passed, the input shows the cleared text.
    Invoke(Lit(ApplyPendingMethod), ApplyPendingDelay);
}

void LevelEditorScreen::SetPendingText(Ref<String> text) {
    // The text is read from the field when the delayed call runs, not when it is scheduled. If "a"
    // and then "b" are set within the delay, both calls write "b".
    pendingText = text;
    ClearInputLater();
}

void LevelEditorScreen::ApplyPending() { nameInput->set_text(pendingText); }

void LevelEditorScreen::PasteFromClipboard() { nameInput->set_text(LevelElement::GetSourceText()); }

void LevelEditorScreen::RestoreInput(Ref<String> status) {
    if (!String::IsNullOrEmpty(savedInput)) nameInput->set_text(savedInput);
    EditorSettings()->StopTestPlay();
    ShowStatus(status);
}

void LevelEditorScreen::SaveInputWithHint() {
    // Read before the hint replaces it; in the other order the hint itself would be saved.
    savedInput = nameInput->get_text();
    nameInput->set_text(Lit(InputHintTextA));
}

void LevelEditorScreen::ClearStatusAndSaveInput() {
    ShowStatus(String::Empty());
    savedInput = nameInput->get_text();
    nameInput->set_text(Lit(InputHintTextB));
}

void LevelEditorScreen::ShowStatus(Ref<String> text) {
    // The name input is overwritten as well, so a caller that still needs its text must read it
    // first, as LoadLevel does.
    nameInput->set_text(Lit(StatusInputText));
    statusText->set_text(text);
}

void LevelEditorScreen::ClearStatus() { ShowStatus(String::Empty()); }

float ScreenC::DefaultDelay() { return GameConstants::ScreenDelay; }

Ref<String> ScreenC::DefaultText() { return Lit(ScreenDefaultText); }

void EngineEventRelay::OnEngineEvent() { BackAction::Run(); }

ZORBEL_CLASS_BEGIN(LevelEditorScreenBase, "", "LevelEditorScreenBase", GameImage)
    ZORBEL_METHOD(FindEditor, zorbel::kPublic)
    ZORBEL_METHOD(ExportCurrentLevel, zorbel::kPublic)
    ZORBEL_METHOD(BroadcastRecord, zorbel::kPublic)
    ZORBEL_METHOD(Idle, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelEditorScreen, "", "LevelEditorScreen", GameImage)
    ZORBEL_FIELD(nameInput, zorbel::kPublic)
    ZORBEL_FIELD(secondInput, zorbel::kPublic)
    ZORBEL_FIELD(thirdInput, zorbel::kPublic)
    ZORBEL_FIELD(statusText, zorbel::kPublic)
    ZORBEL_FIELD(toggledObjectA, zorbel::kPublic)
    ZORBEL_FIELD(toggledObjectB, zorbel::kPublic)
    ZORBEL_FIELD(toggleState, zorbel::kPrivate)
    ZORBEL_FIELD(pendingText, zorbel::kPrivate)
    ZORBEL_FIELD(savedInput, zorbel::kPrivate)
    ZORBEL_METHOD(Export, zorbel::kPublic)
    ZORBEL_METHOD(Toggle, zorbel::kPublic)
    ZORBEL_METHOD(ForceOff, zorbel::kPublic)
    ZORBEL_METHOD(ToggleObjects, zorbel::kPublic)
    ZORBEL_METHOD(AnnounceToggle, zorbel::kPublic)
    ZORBEL_METHOD(LoadLevel, zorbel::kPublic)
    ZORBEL_METHOD(ClearInputLater, zorbel::kPublic)
    ZORBEL_METHOD(SetPendingText, zorbel::kPublic)
    ZORBEL_METHOD(ApplyPending, zorbel::kPublic)
    ZORBEL_METHOD(PasteFromClipboard, zorbel::kPublic)
    ZORBEL_METHOD(RestoreInput, zorbel::kPublic)
    ZORBEL_METHOD(SaveInputWithHint, zorbel::kPublic)
    ZORBEL_METHOD(ClearStatusAndSaveInput, zorbel::kPublic)
    ZORBEL_METHOD(ShowStatus, zorbel::kPublic)
    ZORBEL_METHOD(ClearStatus, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ScreenC, "", "ScreenC", GameImage)
    ZORBEL_METHOD(DefaultDelay, zorbel::kPublic)
    ZORBEL_METHOD(DefaultText, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EngineEventRelay, "", "EngineEventRelay", GameImage)
    ZORBEL_METHOD(OnEngineEvent, zorbel::kPublic)
    ZORBEL_METHOD(OnBackRequested, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterLevelEditorScreens(zorbel::ImageBuilder& b) {
    // A class registered above also needs its line here to be added to the image.
    b.Add<LevelEditorScreenBase>();
    b.Add<LevelEditorScreen>();
    b.Add<ScreenC>();
    b.Add<EngineEventRelay>();
}

}  // namespace Game

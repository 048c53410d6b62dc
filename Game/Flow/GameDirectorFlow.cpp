// The director's level start, choice of level and return to the map.
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Framework/AdsManager.h"
#include "Game/Flow/LevelFileScreen.h"
#include "Game/Mechanics/MechanicsSingletons.h"
#include "Game/Mechanics/PrefabLoader.h"
#include "Game/Mechanics/ScreenPointSpawner.h"
#include "Game/Flow/LevelElementRules.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/EventSequence.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameConstants.h"
#include "Game/Framework/GameShells.h"
#include "Game/Framework/MenuPanels.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/HudLabels.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/Flow/SaveData.h"
#include "Game/Flow/SessionManager.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

namespace {


Ref<GameSettings> DirectorSettings() { return GameSettings::get_Instance(); }

}  // namespace

// Turns off the built-in levels and the fixed one, whichever is current, so that StartLevel can
// then turn on just one.
void GameDirector::HideAll() {
    // The level array may be null, but fixedLevel has to be set.
    if (!zorbel::IsNull(levels))
        for (int32_t i = 0; i < levels->get_Length(); ++i)
            if (levels[i]->get_activeSelf()) levels[i]->SetActive(false);
    fixedLevel->SetActive(false);
}

// Needs a current level that carries both a progress controller and element rules, since neither
// is checked. The caller sets currentLevel or the setup flag beforehand.
void GameDirector::StartLevel() {
    // Read once, so that the start and the end of this method agree. When set, the level is shown
    // first and stays on screen; when not, the method ends on the map.
    const bool showFirst = DirectorSettings()->variantC;
    if (showFirst) ShowLevel();
    EventBroadcaster::Send(Lit(FlowText::LevelStartingEvent));
    // Has to come before SetActive(true): the current level is one of the objects being hidden.
    HideAll();
    Ref<GameObject> level = GetCurrentLevel();
    level->SetActive(true);
    Ref<LevelProgressController> progress = level->GetComponent<LevelProgressController>();
    Ref<LevelElementRules> rules = level->GetComponent<LevelElementRules>();
    // The setup goes in before Begin and Apply, so both already work on the level with its setup
    // applied.
    if (DirectorSettings()->setupChosen) {
        progress->ApplySetup(chosenSetup);
        rules->ApplySetup(chosenSetup);
        // A level without a spawner has no anchor points to place.
        if (Ref<ScreenPointSpawner> spawner = level->GetComponentInChildren<ScreenPointSpawner>(false))
            spawner->ApplyAnchors(chosenSetup->anchors);
    }
    progress->Begin();
    rules->Apply();
    progress->ReportCategory();
    // The map selection and the highest level saved are updated at the start of a level, not at
    // its end.
    SelectCurrentOnMap();
    Ref<EventSequence> sequence = level->GetComponent<EventSequence>();
    // Without a sequence, the events for its end and for the end of the notice are sent here at
    // once.
    if (sequence) {
        sequence->Reset();
    } else {
        EventBroadcaster::Send(Lit(GameText::SequenceEndedEvent));
        EventBroadcaster::Send(Lit(GameText::NoticeEndEvent));
    }
    EventBroadcaster::Send(Lit(FlowText::LevelStartedEvent));
    EventBroadcaster::Send(Lit(FlowText::LevelReadyEvent));
    // ReturnToMap deactivates the level again, so it must follow the steps above that use the
    // active level. A later ShowLevel brings it back.
    if (!showFirst) ReturnToMap();
    Managed::OrvanEngine::Time::set_timeScale(1.0f);
    ProgressManager::get_Instance()->ResetIdle();
}

// Takes the first built-in level whose progress controller has this name; a later one with the
// same name is not reached. Each entry of levels therefore needs that controller.
void GameDirector::StartLevelByName(Ref<String> name) {
    const int32_t count = zorbel::IsNull(levels) ? 0 : levels->get_Length();
    for (int32_t i = 0; i < count; ++i) {
        Ref<LevelProgressController> progress = levels[i]->GetComponent<LevelProgressController>();
        if (!String::Equals(progress->levelName, name)) continue;
        // Both lines must precede StartLevel: with the setup flag still set, GetCurrentLevel would
        // answer with fixedLevel.
        currentLevel = levels[i];
        DirectorSettings()->ClearSetupChosen();
        StartLevel();
        return;
    }
    // Levels without a built-in object come from their setup files, through the level file screen.
    Ref<LevelFileScreen> screen = LevelFileScreen::Find();
    // On this way out currentLevel and the setup flag are unchanged.
    if (!screen) {
        Managed::OrvanEngine::Debug::LogError(
            Ref<Managed::System::Object>(String::Concat(Lit(FlowText::NoLevelFileScreenMessage), name)));
        return;
    }
    screen->Load(name);
}

// Starts directly for a chosen setup or in editor mode, where the level is fixed. Otherwise the
// session's list of names decides: exactly one is started, while none or several lead to
// ChooseLevelEvent.
void GameDirector::BeginLevel() {
    if (DirectorSettings()->setupChosen || DirectorSettings()->editorMode) {
        StartLevel();
    } else {
        Ref<Managed::System::Collections::Generic::List<Ref<String>>> names =
            SessionManager::get_Instance()->CurrentLevelNames();
        if (names->get_Count() == 1)
            StartLevelByName(names->get_Item(0));
        else
            EventBroadcaster::Send(Lit(FlowText::ChooseLevelEvent));
    }
    // These two steps run in every case, even when only the choice of a level was asked for.
    TimedMessageLabel::Clear();
    AdsManager::get_Instance()->ShowIfReady();
}

// Undoes a changed time scale and held-off taps first, then starts again. Outside the editor it
// goes by the saved name of the last level, so a name not among the built-in ones is passed on to
// the level file screen.
void GameDirector::Restart() {
    Managed::OrvanEngine::Time::set_timeScale(1.0f);
    TagRegistry::get_Instance()->AllowAll();
    if (DirectorSettings()->editorMode)
        BeginLevel();
    else
        StartLevelByName(SaveData::LastLevel());
}

// The flag and the setup must both be in place before BeginLevel: the flag sends it straight to
// StartLevel, which applies chosenSetup to the fixed level.
void GameDirector::ChooseLevel(Ref<LevelSetup> setup) {
    DirectorSettings()->MarkSetupChosen();
    chosenSetup = setup;
    BeginLevel();
}

// Also works without a current level; then only the events are sent.
void GameDirector::ShowLevel() {
    EventBroadcaster::Send(Lit(FlowText::ShowLevelEvent));
    Ref<GameObject> level = GetCurrentLevel();
    if (level) level->SetActive(true);
    Ref<LevelProgressController> progress = GetProgress();
    if (progress) progress->SendCamera();
    if (DirectorSettings()->variantB) EventBroadcaster::Send(Lit(FlowText::LevelReadyEvent));
}

// Hides the current level, whatever name is given, then highlights the named one and sends its
// position to the listeners.
void GameDirector::FocusOnMap(Ref<String> name) {
    Ref<SessionManager> map = SessionManager::get_Instance();
    const Managed::OrvanEngine::Vector3 position = map->LevelPosition(name);
    Ref<GameObject> level = GetCurrentLevel();
    if (level) level->SetActive(false);
    map->HighlightLevel(name);
    EventBroadcaster::Send(Lit(FlowText::MapFocusEvent), position);
    if (Ref<MovingHazardManager> hazards = MovingHazardManager::get_Instance()) hazards->SelectReset();
}

// Needs a current level with a progress controller, as the name is read unchecked.
void GameDirector::ReturnToMap() { FocusOnMap(GetProgress()->levelName); }

void GameDirector::SelectCurrentOnMap() {
    Ref<SessionManager> map = SessionManager::get_Instance();
    // Selecting comes first, because the marker number below is read from the map's current level.
    map->SelectLevel(GetProgress()->levelName);
    SaveData::RaiseHighestLevel(map->CurrentLevel()->MarkerNumber());
}

// In editor mode the answer is false even when the level has a sequence.
bool GameDirector::HasPlayableSequence() {
    Ref<GameObject> level = GetCurrentLevel();
    if (!level || !level->GetComponent<EventSequence>()) return false;
    return !DirectorSettings()->editorMode;
}

void GameDirector::SetNormalSpeed() { Managed::OrvanEngine::Time::set_timeScale(1.0f); }

// Does nothing when the board or its loader is missing; FindChild has then logged a missing board.
void GameDirector::ShowBoardLoader() {
    Ref<GameObject> board = BoardChild();
    if (!board) return;
    if (Ref<PrefabLoader> loader = board->GetComponentInChildren<PrefabLoader>(false)) loader->ShowRoot();
}

void GameDirector::HideBoardLoader() {
    Ref<GameObject> board = BoardChild();
    if (!board) return;
    if (Ref<PrefabLoader> loader = board->GetComponentInChildren<PrefabLoader>(false)) loader->HideRoot();
}

void GameDirector::ConfirmWithMessage(Ref<String> text) {
    Managed::OrvanEngine::Debug::Log(Ref<Managed::System::Object>(String::Concat(Lit(FlowText::MenuHandlerMessage), text)));
    // Restart is bound to this director and runs only when the panel calls it, not here.
    MenuEventBinder::get_Instance()->ShowConfirm(
        text, Managed::OrvanEngine::Events::EventAction<>::Bind<&GameDirector::Restart>(this));
}

void GameDirector::SwitchToDefaultLevel() {
    // Taps are denied and their release scheduled before the level starts. SwitchDone then lifts
    // the block after SwitchDelay, 2 seconds.
    TagRegistry::get_Instance()->DenyAll();
    Invoke(Lit(FlowText::SwitchDoneMethod), SwitchDelay);
    AnimatedPanelGroup::Find()->Close();
    StartLevelByName(Lit(GameConstants::FirstLevelName));
}

// Call it only while a level is current; ShowLevelStatic below, by contrast, accepts a missing
// director.
void GameDirector::CountAttempt() { get_Instance()->GetProgress()->IncrementAttempts(); }

void GameDirector::ShowLevelStatic() {
    Ref<GameDirector> director = get_Instance();
    if (director) director->ShowLevel();
}

// False as well when there is no session manager or no current marker, so false does not prove
// that a later level is current.
bool GameDirector::IsFirstLevelNumber() {
    Ref<SessionManager> map = SessionManager::get_Instance();
    if (!map) return false;
    Ref<ILevelMarker> current = map->CurrentLevel();
    return !zorbel::IsNull(current) && current->MarkerNumber() == 1;
}

void GameDirector::AllowAllTouches() { TagRegistry::get_Instance()->AllowAll(); }

}  // namespace Game

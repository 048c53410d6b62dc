/*
 * Drives the whole game stage as a small state machine over the title, map, playing, won and lost
 * screens. Button and level events change the screen, while Update polls what has no event: finger
 * drags, the zoom variant, map scrolling, the chosen speed and a piece falling below its floor.
 * OnLevelStarting puts a level back into its first state and OnLevelStarted then makes it the
 * current one, so they must run in that order. The per-level arrays are all indexed by `current`,
 * which is -1 before any level has started. Sounds and log lines go through Cue and Say.
 */
#include "Game/Stages/GameStageFlow.h"

#include "Game/Stages/GameBoardGoal.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Game/Flow/GameDirector.h"
#include "Game/Flow/IntroOverlay.h"
#include "Game/Flow/LevelGoal.h"
#include "Game/Flow/LevelProgressController.h"
#include "Game/Flow/SaveData.h"
#include "Game/Flow/SessionManager.h"
#include "Game/Framework/GameSettings.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/MapNodeTap.h"
#include "Game/Mechanics/ObjectSpawner.h"
#include "Game/Mechanics/TapDetector.h"
#include "Game/Mechanics/TapScripts.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/PlayerPrefs.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::AudioSource;
using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::TouchPhase;
using Managed::OrvanEngine::PlayerPrefs;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector3;
using Managed::System::String;

namespace {

// The values of `screen`. Their order matters: OnGameBack treats everything below kPlaying as a
// screen with no level to leave.
constexpr int32_t kTitle = 0;
constexpr int32_t kMap = 1;
constexpr int32_t kPlaying = 2;
constexpr int32_t kWon = 3;
constexpr int32_t kLost = 4;
// The speeds the button steps through, in this order; a saved speed outside the list is dropped at
// start.
constexpr int32_t kSpeeds[] = {1, 2, 4, 6};

Ref<String> StageText(const std::string& text) { return String::FromUtf8(text); }

// A label that is not set is skipped, so the callers need no test of their own.
void SetText(Ref<Managed::OrvanEngine::TextMesh> mesh, const std::string& text) {
    if (mesh) mesh->set_text(StageText(text));
}

std::string StageNameOf(Ref<String> name) { return zorbel::IsNull(name) ? std::string() : name->ToUtf8(); }

}  // namespace

void GameStageFlow::ctor() {
    mapHalfWidth = 225.0f;
    titleViewSize = OverlayViewSize;
    // No level yet; the code that indexes the per-level arrays tests for this first or runs only
    // once a level has started.
    current = -1;
    speed = 1;
    MonoBehaviour::ctor();
}

void GameStageFlow::Start() {
    // On a first run nothing is saved, so the defaults count: sound on, music off, speed 1.
    soundOn = PlayerPrefs::GetInt(StageText(SoundKey), 1) != 0;
    musicOn = PlayerPrefs::GetInt(StageText(MusicKey), 0) != 0;
    speed = PlayerPrefs::GetInt(StageText(SpeedKey), 1);
    bool known = false;
    for (int32_t each : kSpeeds) known = known || each == speed;
    // A stored 3, for example, is not in kSpeeds and becomes 1.
    if (!known) speed = 1;
    // The first level is open from the first run on.
    if (SaveData::HighestLevel() < 1) SaveData::RaiseHighestLevel(1);
    // Every level's bodies where the level was made, so each start puts them back.
    int32_t count = 0;
    // A first pass only counts, since the arrays have a fixed length. Inactive objects are
    // included, as a level may be hidden at this point.
    for (int32_t i = 0; i < LevelCount(); ++i) count += (*levels)[i]->GetComponentsInChildren<Managed::OrvanEngine::Rigidbody2D>(true)->Length();
    bodies = Managed::System::Array<Ref<Managed::OrvanEngine::Rigidbody2D>>::New(count);
    bodyLevels = Managed::System::Array<int32_t>::New(count);
    bodyPositions = Managed::System::Array<Vector3>::New(count);
    bodyRotations = Managed::System::Array<Managed::OrvanEngine::Quaternion>::New(count);
    int32_t at = 0;
    for (int32_t i = 0; i < LevelCount(); ++i) {
        auto found = (*levels)[i]->GetComponentsInChildren<Managed::OrvanEngine::Rigidbody2D>(true);
        // `at` runs on across levels: with 2 bodies in level 0 and 3 in level 1, slots 0 and 1
        // belong to level 0 and slots 2 to 4 to level 1.
        for (int32_t j = 0; j < found->Length(); ++j, ++at) {
            (*bodies)[at] = (*found)[j];
            (*bodyLevels)[at] = i;
            (*bodyPositions)[at] = (*found)[j]->get_transform()->get_position();
            (*bodyRotations)[at] = (*found)[j]->get_transform()->get_rotation();
        }
    }
    screen = kTitle;
    // No panel is shown over the title; passing null hides all of them.
    ShowOnly(nullptr);
    PlaceCamera(Vector3{0.0f, 0.0f, 0.0f}, titleViewSize);
    ApplySettings();
    char line[96];
    std::snprintf(line, sizeof line, "title shown; sound %s, music %s, speed %dx", soundOn ? "on" : "off",
        musicOn ? "on" : "off", speed);
    Say(line);
}

// The finger state comes first because the drag tests below depend on it, and buttons are held or
// released on every screen. Only the last part, after the early return, needs a running level.
void GameStageFlow::Update() {
    // How far the one finger down has moved since it went down (the lift's frame included), and whether a second
    // finger has joined it since.
    if (Input::get_touchCount() == 1) {
        const Managed::OrvanEngine::Touch touch = Input::GetTouch(0);
        const bool began = touch.get_phase() == TouchPhase::Began;
        fingerTravel = began ? 0.0f : fingerTravel + touch.get_deltaPosition().get_length();
        // The flag outlives the second finger's lift, so the finger left over from a pinch still
        // counts as a drag until it lifts too or a new touch begins alone.
        fingersJoined = fingersJoined && !began;
    } else if (Input::get_touchCount() == 0) {
        fingerTravel = 0.0f;
        fingersJoined = false;
    } else {
        fingersJoined = true;
    }
    HoldButtonsForDrag(DragLifted());
    // Called every frame with the current answer, so the board gets its taps back as soon as the
    // drag is over.
    if (screen == kPlaying && current >= 0 && current < LevelCount())
        if (Ref<GameBoardGoal> board = (*levels)[current]->GetComponent<GameBoardGoal>()) board->HoldForDrag(DragLifted());
    if (Ref<GameSettings> settings = GameSettings::get_Instance()) {
        // No zoom while paused: the frozen physics would keep the pause panel's buttons where the old size put them.
        const bool zoom = screen == kPlaying && !paused && current >= 0 && zooms && (*zooms)[current];
        // The flags are tested first, so a variant is selected when the wish changes and not on
        // every frame.
        if (zoom && !settings->variantA) settings->SelectVariantA();
        if (!zoom && !settings->variantC) settings->SelectVariantC();
    }
    if (screen == kMap) {
        ScrollMap();
        RefreshMarkers();
    }
    if (screen != kPlaying || current < 0) return;
    // The director's start leaves the time at 1x: the chosen speed takes over from the level's first frame.
    if (!paused && Time::get_timeScale() != static_cast<float>(speed)) {
        // The test above makes this run once per change: after it the scale equals the speed,
        // until a new start or another speed makes them differ.
        Time::set_timeScale(static_cast<float>(speed));
        Say(("time runs at " + std::to_string(speed) + "x").c_str());
    }
    Ref<Managed::OrvanEngine::GameObject> piece = (*pieces)[current];
    // A level with no piece set cannot be lost by falling.
    if (!piece) return;
    // With a floor of -10, a piece at y -10.5 loses the level.
    if (piece->get_transform()->get_position().y < (*floors)[current]) Lose();
}

void GameStageFlow::LateUpdate() {
    // The overlay keeps its size on the screen whatever the camera's size.
    Ref<Managed::OrvanEngine::Camera> view = Managed::OrvanEngine::Camera::get_main();
    if (!view || !overlay) return;
    // A camera showing twice OverlayViewSize gives a scale of 2, which keeps panels and buttons
    // the same size on screen.
    const float scale = view->get_orthographicSize() / OverlayViewSize;
    overlay->get_transform()->set_localScale(Vector3{scale, scale, 1.0f});
}

void GameStageFlow::Play() {
    Cue(tapCue, "tap");
    ShowMap();
}

void GameStageFlow::OnGameSettings() {
    // A drag of the map that lifts over the button is no tap on it. Nor is a tap once a marker's is taken: its level
    // would start under the panel, and the map would come back with its markers hidden under settings no longer shown.
    if (mapDragged || (screen == kMap && markerChosen)) return;
    Cue(tapCue, "tap");
    // Nothing of the screen under the panel takes a tap meant for one of its buttons.
    SetScreenUnderSettings(false);
    ShowOnly(settingsPanel);
    ApplySettings();
    Say("settings shown");
}

// Only gives feedback and closes the markers to further taps; it does not start the level itself.
// Taps are ignored off the map, after a drag, under the settings panel or once a marker is chosen.
void GameStageFlow::OnGameMarkerTap() {
    if (screen != kMap || markerChosen || mapDragged || (settingsPanel && settingsPanel->get_activeSelf())) return;
    Ref<SessionManager> map = SessionManager::get_Instance();
    Ref<Managed::OrvanEngine::Camera> view = Managed::OrvanEngine::Camera::get_main();
    if (!map || !view) return;
    // The tap sounds as it lands, not when its level starts half a second later. A locked marker starts nothing,
    // but its tap is heard too: the person hears the tap land, and the marker's label says why nothing starts.
    const Vector3 screenPoint = TapDetector::GetInputPosition();
    const Vector3 world = view->ScreenToWorldPoint(Vector3{screenPoint.x, screenPoint.y, 0.0f});
    for (int32_t i = 0; i < map->markers->get_Count(); ++i) {
        auto* node = dynamic_cast<ObjectSpawner*>(map->markers->get_Item(i).Get());
        // flagDone marks an open level here; the same hit test below, without the flag, catches
        // the locked ones.
        if (node != nullptr && node->flagDone && node->ContainsPoint(world)) {
            Cue(tapCue, "tap");
            // One level starts: a second tap before it does would start it (or another) over. The map's next
            // showing opens the markers again.
            markerChosen = true;
            BlockMarkerTaps();
            return;
        }
        if (node != nullptr && node->ContainsPoint(world)) {
            Cue(tapCue, "tap");
            Say((StageNameOf(node->data->name) + " is locked").c_str());
            return;
        }
    }
}

void GameStageFlow::OnGameSettingsDone() {
    Cue(tapCue, "tap");
    SetScreenUnderSettings(true);
    // Back to the map's panel if the map was under the settings; the title has no panel of its
    // own, so all are hidden.
    ShowOnly(screen == kMap ? mapScreen : nullptr);
    Say("settings closed");
}

void GameStageFlow::OnGameSound() {
    // Flipped before the cue, so switching sound on is heard, while switching it off logs the cue
    // as muted.
    soundOn = !soundOn;
    PlayerPrefs::SetInt(StageText(SoundKey), soundOn ? 1 : 0);
    ApplySettings();
    Cue(tapCue, "tap");
    Say(soundOn ? "sound on" : "sound off");
}

void GameStageFlow::OnGameMusic() {
    Cue(tapCue, "tap");
    musicOn = !musicOn;
    PlayerPrefs::SetInt(StageText(MusicKey), musicOn ? 1 : 0);
    // Starts or stops the music source to match the new flag and rewrites the settings text.
    ApplySettings();
    Say(musicOn ? "music on" : "music off");
}

void GameStageFlow::OnGameSpeed() {
    Cue(tapCue, "tap");
    size_t next = 0;
    // Steps to the next entry and wraps round: 1, 2, 4, 6, then 1 again. The new speed reaches the
    // game through Update, once a level is playing unpaused.
    for (size_t i = 0; i < std::size(kSpeeds); ++i)
        if (kSpeeds[i] == speed) next = (i + 1) % std::size(kSpeeds);
    speed = kSpeeds[next];
    PlayerPrefs::SetInt(StageText(SpeedKey), speed);
    ApplySettings();
    Say(("speed " + std::to_string(speed) + "x").c_str());
}

// Stops time, and takes taps from the board cells and the level's own buttons, which lie outside
// the panels that ShowOnly switches. OnGameResume undoes each of these steps.
void GameStageFlow::OnGamePause() {
    if (screen != kPlaying || paused) return;
    Cue(tapCue, "tap");
    paused = true;
    Time::set_timeScale(0.0f);
    if (Ref<GameBoardGoal> board = (*levels)[current]->GetComponent<GameBoardGoal>()) board->HoldTaps(true);
    ShowOnly(pausePanel);
    ShowLevelButtons(false);
    Say("paused");
}

void GameStageFlow::OnGameResume() {
    if (!paused) return;
    Cue(tapCue, "tap");
    paused = false;
    // Set here directly, so time does not stand still until the next Update compares it with the
    // speed.
    Time::set_timeScale(static_cast<float>(speed));
    if (Ref<GameBoardGoal> board = (*levels)[current]->GetComponent<GameBoardGoal>()) board->HoldTaps(false);
    ShowOnly(hud);
    ShowLevelButtons(true);
    Say("resumed");
}

// Leaves a level that is playing, paused, won or lost. ShowMap sets the time scale back to 1, so a
// paused level needs no resume first.
void GameStageFlow::OnGameBack() {
    if (screen < kPlaying) return;
    Cue(tapCue, "tap");
    paused = false;
    ShowMap();
}

void GameStageFlow::OnGameNext() {
    if (screen != kWon) return;
    Cue(tapCue, "tap");
    // `current` counts from 0: with 5 levels, a win at 3 goes on to index 4, and a win at 4 goes
    // to the map.
    if (current + 1 < LevelCount())
        StartLevelAt(current + 1);
    else
        ShowMap();
}

// Allowed during play as well as after a loss. Clearing `paused` matters when it is pressed from
// the pause panel.
void GameStageFlow::OnGameRetry() {
    if (screen != kLost && screen != kPlaying) return;
    Cue(tapCue, "tap");
    paused = false;
    StartLevelAt(current);
}

void GameStageFlow::OnGameSwitch() {
    // A level with no switch object ignores the button.
    if (screen != kPlaying || current < 0 || !(*switches)[current]) return;
    Ref<Managed::OrvanEngine::GameObject> field = (*switches)[current];
    const bool on = !field->get_activeSelf();
    field->SetActive(on);
    Cue(switchCue, "switch");
    Say(on ? "the field is on" : "the field is off");
}

// Wants 1, 2, 3. After 1, a tap on 3 is out of order and turns the field on, but the progress
// stays at 1, so 2 is still the next right tap.
void GameStageFlow::TappedInOrder(int32_t number) {
    if (screen != kPlaying || paused || current < 0 || !gates || !(*gates)[current]) return;
    // The number just taken tapped again (a double tap), or any tap once the lid is open, breaks no order: it would
    // push off the ball the right order let through.
    if (number == tapsInOrder || tapsInOrder == 3) {
        Cue(tapCue, "tap");
        Say(("tap " + std::to_string(number) + " taken already").c_str());
        return;
    }
    if (number == tapsInOrder + 1) {
        Cue(tapCue, "tap");
        tapsInOrder = number;
        Say(("tap " + std::to_string(number) + " in order").c_str());
        // The last one takes the gate away.
        if (number == 3 && (*gates)[current]->get_activeSelf()) {
            (*gates)[current]->SetActive(false);
            Cue(switchCue, "switch");
            Say("the lid opened");
        }
        return;
    }
    Cue(switchCue, "switch");
    Say(("tap " + std::to_string(number) + " out of order").c_str());
    // Only ever turned on here, so repeated wrong taps do not toggle it off again; a restart of
    // the level does that.
    if ((*switches)[current]) (*switches)[current]->SetActive(true);
}

// Only board levels take a piece, and none is taken while paused. The board checks moves and the
// tapped cell itself.
void GameStageFlow::PlaceBoardPiece(int32_t kind) {
    if (screen != kPlaying || current < 0 || paused) return;
    Ref<GameBoardGoal> board = (*levels)[current]->GetComponent<GameBoardGoal>();
    if (!board) return;
    Cue(tapCue, "tap");
    board->PlacePiece(kind);
}

bool GameStageFlow::DragLifted() {
    // Two fingers landing in one frame read as a click of the first one, and the last finger of a pinch lifts alone.
    if (Input::get_touchCount() > 1) return true;
    // A lone finger counts once it has travelled further than MapDragSlop or shared the screen
    // with another since it went down.
    return Input::get_touchCount() == 1 && (fingerTravel > MapDragSlop || fingersJoined);
}

// Switches buttons off for the length of a drag and remembers which ones it switched, so a button
// that was already off for another reason stays off afterwards.
void GameStageFlow::HoldButtonsForDrag(bool held) {
    if (!held) {
        if (!heldButtons) return;
        // A button destroyed during the drag is still in the list, so each is tested for being
        // alive first.
        for (int32_t i = 0; i < heldButtons->get_Count(); ++i)
            if (Managed::OrvanEngine::Object::EngineObjectIsAlive(heldButtons->get_Item(i).Get())) heldButtons->get_Item(i)->interactive = true;
        heldButtons = nullptr;
        return;
    }
    if (!heldButtons) heldButtons = zorbel::New<Managed::System::Collections::Generic::List<Ref<ScalePulse>>>();
    // Every frame of the drag: a panel that shows under the finger meanwhile (a win, say) holds its buttons too.
    const auto hold = [this](Ref<Managed::OrvanEngine::GameObject> root) {
        if (!root) return;
        auto buttons = root->GetComponentsInChildren<ScalePulse>(true);
        for (int32_t i = 0; i < buttons->Length(); ++i) {
            Ref<ScalePulse> button = (*buttons)[i];
            // Skips buttons held on an earlier frame too, which keeps the list free of duplicates
            // although this runs every frame.
            if (!button->interactive) continue;
            button->interactive = false;
            heldButtons->Add(button);
        }
    };
    hold(overlay);
    // A level's own buttons are not children of the overlay, so they need a search of their own.
    if (current >= 0 && current < LevelCount()) hold((*levels)[current]);
}

void GameStageFlow::ShowGoal(const std::string& text) { SetText(hudGoal, text); }

// Puts the director's current level back to its first state: bodies in their recorded places,
// switch object off, gate closed, tap order and goals cleared. A retry relies on this, as the
// level's objects are used again and not made anew.
void GameStageFlow::OnLevelStarting() {
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<Managed::OrvanEngine::GameObject> level = director ? director->GetCurrentLevel() : nullptr;
    if (!level) return;
    // Out of the world before its bodies are put back, so they start again at rest.
    level->SetActive(false);
    for (int32_t i = 0; i < bodies->Length(); ++i) {
        // A body destroyed during play leaves a dead entry and is passed over.
        if (!Managed::OrvanEngine::Object::EngineObjectIsAlive((*bodies)[i].Get())) continue;
        if ((*levels)[(*bodyLevels)[i]] != level) continue;
        (*bodies)[i]->get_transform()->set_position((*bodyPositions)[i]);
        (*bodies)[i]->get_transform()->set_rotation((*bodyRotations)[i]);
    }
    for (int32_t i = 0; i < LevelCount(); ++i) {
        if ((*levels)[i] != level) continue;
        if ((*switches)[i]) (*switches)[i]->SetActive(false);
        if (gates && (*gates)[i]) (*gates)[i]->SetActive(true);
    }
    tapsInOrder = 0;
    auto goals = level->GetComponentsInChildren<LevelGoal>(true);
    // Goals keep their reached flag between attempts, so each is cleared, those on inactive
    // objects included.
    for (int32_t i = 0; i < goals->Length(); ++i) (*goals)[i]->reached = false;
}

// Finds the level by comparing objects, since the director knows it by its progress component and
// the arrays here go by index. A level that is not in `levels` leaves `current` at -1 and the
// screen unchanged.
void GameStageFlow::OnLevelStarted() {
    Ref<LevelProgressController> progress = GameDirector::CurrentProgress();
    if (!progress) return;
    current = -1;
    for (int32_t i = 0; i < LevelCount(); ++i)
        if ((*levels)[i] == progress->get_gameObject()) current = i;
    if (current < 0) return;
    screen = kPlaying;
    paused = false;
    ShowOnly(hud);
    // Win, loss and pause hide these buttons, so each start has to show them again; it needs
    // `current` set first.
    ShowLevelButtons(true);
    PlaceCamera((*levels)[current]->get_transform()->get_position(), (*viewSizes)[current]);
    SetText(hudTitle, "Level " + std::to_string(progress->levelNumber) + ": " + StageNameOf(progress->levelName));
    // Written before the board's Begin, whose ShowGoal replaces it with the text that includes the
    // count.
    SetText(hudGoal, StageNameOf(progress->textA));
    // A board level takes the board, and its count goes under the goal.
    if (Ref<GameBoardGoal> board = (*levels)[current]->GetComponent<GameBoardGoal>()) board->Begin(Ref<GameStageFlow>(this));
    // The highest open level is one ahead of the wins: with level 4 open it says 3 won. The result
    // is kept from going below 0.
    SetText(hudProgress, "Level " + std::to_string(progress->levelNumber) + " of " + std::to_string(LevelCount()) +
                             ", won " + std::to_string(SaveData::HighestLevel() - 1 < 0 ? 0 : SaveData::HighestLevel() - 1));
    char line[160];
    std::snprintf(line, sizeof line, "level %d %s started at frame %d", progress->levelNumber,
        StageNameOf(progress->levelName).c_str(), Time::get_frameCount());
    Say(line);
}

// Called by GameLandingCue; a landing after the level has ended, or on another screen, is silent.
void GameStageFlow::Landed(float impulse) {
    if (screen != kPlaying) return;
    Cue(landCue, "land");
    char line[64];
    std::snprintf(line, sizeof line, "the ball landed hard, impulse %.2f", static_cast<double>(impulse));
    Say(line);
}

void GameStageFlow::OnGoalReached() {
    // The screen test makes a second report, or one that comes after a loss, do nothing.
    if (screen == kPlaying) Win();
}

// Used from the title, from a level and after the last win, so it resets what any of them may have
// left: time scale, chosen marker, shown level and panel.
void GameStageFlow::ShowMap() {
    screen = kMap;
    markerChosen = false;
    Time::set_timeScale(1.0f);
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (director) director->HideAll();
    ShowOnly(mapScreen);
    Ref<SessionManager> map = SessionManager::get_Instance();
    // Opens the markers before they are counted below, so a level just won is included.
    if (map) map->UnlockReached();
    // The map looks at the newest open level and its neighbours.
    Vector3 focus{0.0f, 0.0f, 0.0f};
    int32_t open = 0;
    if (map)
        for (int32_t i = 0; i < map->markers->get_Count(); ++i) {
            auto* node = dynamic_cast<ObjectSpawner*>(map->markers->get_Item(i).Get());
            if (node == nullptr || !node->flagDone) continue;
            ++open;
            // Overwritten by each open marker, so the last open one in list order ends up as the
            // focus; with none open it stays at the origin.
            focus = node->get_transform()->get_position();
        }
    Ref<Managed::OrvanEngine::Camera> view = Managed::OrvanEngine::Camera::get_main();
    const float aspect = view ? view->get_aspect() : 0.0f;
    // The orthographic size is half the view's height, so the wanted half width is divided by the
    // aspect: 225 at an aspect of 0.5 gives 450. Without a usable aspect the half width is taken
    // as the size.
    PlaceCamera(focus, aspect > 0.0f ? mapHalfWidth / aspect : mapHalfWidth);
    RefreshMarkers();
    char line[96];
    std::snprintf(line, sizeof line, "map shown with %d of %d levels open at frame %d", open, LevelCount(), Time::get_frameCount());
    Say(line);
}

// Shared by Next and Retry. It only asks the director for the start; `current` and `screen` change
// when OnLevelStarted runs.
void GameStageFlow::StartLevelAt(int32_t index) {
    // The director starts a level in the third variant, whatever the level before it let the zoom do.
    if (Ref<GameSettings> settings = GameSettings::get_Instance()) settings->SelectVariantC();
    Ref<LevelProgressController> progress = (*levels)[index]->GetComponent<LevelProgressController>();
    if (!progress) return;
    GameDirector::get_Instance()->StartLevelByName(progress->levelName);
}

void GameStageFlow::Win() {
    screen = kWon;
    const int32_t number = current + 1;
    // Winning level 3 opens level 4. Winning the last of 5 stores 6, one past the end, which is
    // what lets the HUD say 5 won.
    SaveData::RaiseHighestLevel(number + 1);
    if (Ref<SessionManager> map = SessionManager::get_Instance()) map->UnlockReached();
    Cue(winCue, "win");
    // The win burst is optional for each level.
    if ((*bursts)[current]) (*bursts)[current]->Play();
    const bool last = number >= LevelCount();
    SetText(winText, last ? "You won the last level!\nMap: see every level won."
                          : "Level " + std::to_string(number) + " won!\nNext: play level " + std::to_string(number + 1) +
                                ".\nMap: back to the level map.");
    // Nothing follows the last level, so Next is hidden there, and shown again for the others as
    // the panel is shared.
    if (nextButton) nextButton->SetActive(!last);
    ShowOnly(winPanel);
    ShowLevelButtons(false);
    char line[96];
    std::snprintf(line, sizeof line, "level %d won at frame %d, the view at size %.2f", number, Time::get_frameCount(),
        Managed::OrvanEngine::Camera::get_main()->get_orthographicSize());
    Say(line);
}

// Ends the level as lost, with `why` as the first line of the panel. Leaving kPlaying also stops
// the checks in Update, so one fall is not reported on every frame.
void GameStageFlow::LoseBecause(const char* why) {
    screen = kLost;
    Cue(failCue, "fail");
    SetText(failText, std::string(why) + "\nRetry: play level " + std::to_string(current + 1) + " again.\nMap: back to the level map.");
    ShowOnly(failPanel);
    ShowLevelButtons(false);
    char line[96];
    std::snprintf(line, sizeof line, "level %d lost at frame %d, the view at size %.2f", current + 1, Time::get_frameCount(),
        Managed::OrvanEngine::Camera::get_main()->get_orthographicSize());
    Say(line);
}

// The line is logged even when sound is off, marked as muted; a source that is not set gives
// neither sound nor line.
void GameStageFlow::Cue(Ref<AudioSource> source, const char* name) {
    if (!source) return;
    if (soundOn) source->Play();
    char line[96];
    std::snprintf(line, sizeof line, "cue %s%s at frame %d", name, soundOn ? "" : " muted", Time::get_frameCount());
    Say(line);
}

void GameStageFlow::ApplySettings() {
    if (music) {
        // The sound switch only changes the volume, so music that is switched on keeps running
        // silently and comes back where it has got to.
        music->set_volume(soundOn ? 0.25f : 0.0f);
        // The playing tests matter because this runs on every settings change, and a plain Play
        // would start the music over each time.
        if (musicOn && !music->get_isPlaying()) music->Play();
        if (!musicOn && music->get_isPlaying()) music->Stop();
    }
    SetText(settingsText, std::string("Sound ") + (soundOn ? "on" : "off") + ", music " + (musicOn ? "on" : "off") + ", speed " +
                              std::to_string(speed) + "x.\nSound, Music and Speed change them;\nDone goes back.");
}

// Closes the tap scripts of all markers, inactive ones included. UnlockReached is what opens them
// again, after a drag or when the map is next shown.
void GameStageFlow::BlockMarkerTaps() {
    Ref<SessionManager> map = SessionManager::get_Instance();
    if (!map) return;
    for (int32_t i = 0; i < map->markers->get_Count(); ++i)
        if (auto* node = dynamic_cast<ObjectSpawner*>(map->markers->get_Item(i).Get()))
            if (Ref<TapBehaviourG> tap = node->GetComponentInChildren<TapBehaviourG>(true)) tap->BlockTaps();
}

// Runs each map frame. While no finger is down it ends the last drag; with one moving finger it
// shifts the camera sideways by as much as the finger moved.
void GameStageFlow::ScrollMap() {
    Ref<SessionManager> map = SessionManager::get_Instance();
    if (Input::get_touchCount() == 0) {
        // The frame after a drag's finger lifts: the open markers take taps again (the lift itself was no tap).
        if (mapDragged && !markerChosen && map) map->UnlockReached();
        mapDragged = false;
        dragTravel = 0.0f;
        return;
    }
    if (settingsPanel && settingsPanel->get_activeSelf()) return;
    if (Input::get_touchCount() != 1 || Input::GetTouch(0).get_phase() != TouchPhase::Moved) return;
    Ref<Managed::OrvanEngine::Camera> view = Managed::OrvanEngine::Camera::get_main();
    // A height of 0 would divide by zero below.
    if (!map || !view || view->get_pixelHeight() <= 0) return;
    // A finger that has moved this far drags the map: where it lifts is no marker's tap. A tap's small wobble is not.
    dragTravel += Input::GetTouch(0).get_deltaPosition().get_length();
    if (!mapDragged && dragTravel > MapDragSlop) {
        mapDragged = true;
        // Done once, on the frame the travel passes the limit, and before the finger can lift over
        // a marker.
        BlockMarkerTaps();
    }
    // The map stays under the finger, from the first marker to the last one.
    float first = 0.0f, last = 0.0f;
    bool any = false;
    for (int32_t i = 0; i < map->markers->get_Count(); ++i) {
        auto* node = dynamic_cast<ObjectSpawner*>(map->markers->get_Item(i).Get());
        if (node == nullptr) continue;
        const float x = node->get_transform()->get_position().x;
        // The first marker seeds both ends, so markers that all lie to one side of 0 do not
        // stretch the range to 0.
        first = any ? std::min(first, x) : x;
        last = any ? std::max(last, x) : x;
        any = true;
    }
    if (!any) return;
    // The view is twice the orthographic size high: at size 450 on 900 pixels, one pixel is 1
    // unit.
    const float perPixel = 2.0f * view->get_orthographicSize() / static_cast<float>(view->get_pixelHeight());
    Vector3 at = view->get_transform()->get_position();
    // The camera goes against the finger, so a drag of 10 pixels to the right moves it 10 units
    // left in that example, stopping at the outermost markers.
    at.x = std::clamp(at.x - Input::GetTouch(0).get_deltaPosition().x * perPixel, first, last);
    view->get_transform()->set_position(at);
}

// Repeated on every map frame, so the covers and labels follow flagDone whenever a marker opens.
void GameStageFlow::RefreshMarkers() {
    Ref<SessionManager> map = SessionManager::get_Instance();
    if (!map) return;
    for (int32_t i = 0; i < map->markers->get_Count(); ++i) {
        auto* node = dynamic_cast<ObjectSpawner*>(map->markers->get_Item(i).Get());
        if (node == nullptr) continue;
        if (node->cover) node->cover->SetActive(!node->flagDone);
        Ref<Managed::OrvanEngine::Transform> name = node->get_transform()->Find(StageText("MarkerName"));
        if (name && node->data)
            name->GetComponent<Managed::OrvanEngine::TextMesh>()->set_text(
                StageText(StageNameOf(node->data->name) + (node->flagDone ? "" : "\n(locked)")));
        // The number goes under the disc, as far below it as the name stands above: at the corner the marker's look
        // picks it would stand over the disc's edge, or on the disc.
        Ref<Managed::OrvanEngine::Transform> label = node->get_transform()->Find(StageText("MarkerNumber"));
        // A name at local y 30 puts the number at y -30, centred on the marker.
        if (label && name)
            label->set_localPosition(Vector3{0.0f, -name->get_localPosition().y, 0.0f});
    }
}

// On the title this hides or shows the loader's title object; on any other screen it is the map's
// levels.
void GameStageFlow::SetScreenUnderSettings(bool shown) {
    if (screen == kTitle) {
        Ref<LevelLoader> loader = LevelLoader::get_Instance();
        if (loader && loader->titleInstance) loader->titleInstance->SetActive(shown);
    } else if (Ref<SessionManager> map = SessionManager::get_Instance()) {
        if (shown)
            map->ShowLevels();
        else
            map->HideLevels();
    }
}

// Panels that are not set are skipped, and a null argument matches none of the rest, so it hides
// them all.
void GameStageFlow::ShowOnly(Ref<Managed::OrvanEngine::GameObject> panel) {
    for (Ref<Managed::OrvanEngine::GameObject> each : {mapScreen, hud, winPanel, failPanel, pausePanel, settingsPanel})
        if (each) each->SetActive(each == panel);
}

// Looks the buttons up by name, as each level has only some of them; the names it lacks are
// skipped.
void GameStageFlow::ShowLevelButtons(bool shown) {
    if (!levels || current < 0 || current >= LevelCount() || !(*levels)[current]) return;
    Ref<Managed::OrvanEngine::Transform> level = (*levels)[current]->get_transform();
    for (const char* name : {"FieldButton", "TapTarget1", "TapTarget2", "TapTarget3", "PieceLeft", "PieceRight", "PieceDown", "PieceUp"})
        if (Ref<Managed::OrvanEngine::Transform> button = level->Find(StageText(name)))
            button->get_gameObject()->SetActive(shown);
}

void GameStageFlow::PlaceCamera(Vector3 at, float size) {
    Ref<Managed::OrvanEngine::Camera> view = Managed::OrvanEngine::Camera::get_main();
    if (!view) return;
    // Only x and y follow the target; z stays at -10, so the camera keeps its distance from the
    // flat scene.
    view->get_transform()->set_position(Vector3{at.x, at.y, -10.0f});
    view->set_orthographicSize(size);
    // The overlay is fitted to the new size at once, without waiting for the frame's own
    // LateUpdate.
    LateUpdate();
}

void GameStageFlow::Say(const char* what) {
    Managed::OrvanEngine::Debug::Log(StageText(std::string("Game: ") + what));
}

// With no levels array this is 0, so the loops over levels simply do not run.
int32_t GameStageFlow::LevelCount() { return levels ? levels->Length() : 0; }

ZORBEL_CLASS_BEGIN(GameStageFlow, "", "GameStageFlow", GameImage)
    ZORBEL_FIELD(overlay, zorbel::kPublic)
    ZORBEL_FIELD(mapScreen, zorbel::kPublic)
    ZORBEL_FIELD(hud, zorbel::kPublic)
    ZORBEL_FIELD(winPanel, zorbel::kPublic)
    ZORBEL_FIELD(failPanel, zorbel::kPublic)
    ZORBEL_FIELD(pausePanel, zorbel::kPublic)
    ZORBEL_FIELD(settingsPanel, zorbel::kPublic)
    ZORBEL_FIELD(hudTitle, zorbel::kPublic)
    ZORBEL_FIELD(hudGoal, zorbel::kPublic)
    ZORBEL_FIELD(hudProgress, zorbel::kPublic)
    ZORBEL_FIELD(winText, zorbel::kPublic)
    ZORBEL_FIELD(failText, zorbel::kPublic)
    ZORBEL_FIELD(settingsText, zorbel::kPublic)
    ZORBEL_FIELD(nextButton, zorbel::kPublic)
    ZORBEL_FIELD(levels, zorbel::kPublic)
    ZORBEL_FIELD(pieces, zorbel::kPublic)
    ZORBEL_FIELD(switches, zorbel::kPublic)
    ZORBEL_FIELD(gates, zorbel::kPublic)
    ZORBEL_FIELD(floors, zorbel::kPublic)
    ZORBEL_FIELD(viewSizes, zorbel::kPublic)
    ZORBEL_FIELD(zooms, zorbel::kPublic)
    ZORBEL_FIELD(bursts, zorbel::kPublic)
    ZORBEL_FIELD(tapCue, zorbel::kPublic)
    ZORBEL_FIELD(winCue, zorbel::kPublic)
    ZORBEL_FIELD(failCue, zorbel::kPublic)
    ZORBEL_FIELD(landCue, zorbel::kPublic)
    ZORBEL_FIELD(switchCue, zorbel::kPublic)
    ZORBEL_FIELD(pieceCue, zorbel::kPublic)
    ZORBEL_FIELD(spreadCue, zorbel::kPublic)
    ZORBEL_FIELD(music, zorbel::kPublic)
    ZORBEL_FIELD(mapHalfWidth, zorbel::kPublic)
    ZORBEL_FIELD(titleViewSize, zorbel::kPublic)
    ZORBEL_FIELD(screen, zorbel::kPrivate)
    ZORBEL_FIELD(current, zorbel::kPrivate)
    ZORBEL_FIELD(paused, zorbel::kPrivate)
    ZORBEL_FIELD(soundOn, zorbel::kPrivate)
    ZORBEL_FIELD(musicOn, zorbel::kPrivate)
    ZORBEL_FIELD(speed, zorbel::kPrivate)
    ZORBEL_FIELD(tapsInOrder, zorbel::kPrivate)
    ZORBEL_FIELD(markerChosen, zorbel::kPrivate)
    ZORBEL_FIELD(mapDragged, zorbel::kPrivate)
    ZORBEL_FIELD(dragTravel, zorbel::kPrivate)
    ZORBEL_FIELD(fingerTravel, zorbel::kPrivate)
    ZORBEL_FIELD(fingersJoined, zorbel::kPrivate)
    ZORBEL_FIELD(heldButtons, zorbel::kPrivate)
    ZORBEL_FIELD(bodies, zorbel::kPrivate)
    ZORBEL_FIELD(bodyLevels, zorbel::kPrivate)
    ZORBEL_FIELD(bodyPositions, zorbel::kPrivate)
    ZORBEL_FIELD(bodyRotations, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(LateUpdate, zorbel::kPrivate)
    ZORBEL_METHOD(Close, zorbel::kPublic)
    ZORBEL_METHOD(Play, zorbel::kPublic)
    ZORBEL_METHOD(OnGameSettings, zorbel::kPublic)
    ZORBEL_METHOD(OnGameSettingsDone, zorbel::kPublic)
    ZORBEL_METHOD(OnGameMarkerTap, zorbel::kPublic)
    ZORBEL_METHOD(OnGameSound, zorbel::kPublic)
    ZORBEL_METHOD(OnGameMusic, zorbel::kPublic)
    ZORBEL_METHOD(OnGameSpeed, zorbel::kPublic)
    ZORBEL_METHOD(OnGamePause, zorbel::kPublic)
    ZORBEL_METHOD(OnGameResume, zorbel::kPublic)
    ZORBEL_METHOD(OnGameBack, zorbel::kPublic)
    ZORBEL_METHOD(OnGameNext, zorbel::kPublic)
    ZORBEL_METHOD(OnGameRetry, zorbel::kPublic)
    ZORBEL_METHOD(OnGameSwitch, zorbel::kPublic)
    ZORBEL_METHOD(OnGameTapFirst, zorbel::kPublic)
    ZORBEL_METHOD(OnGameTapSecond, zorbel::kPublic)
    ZORBEL_METHOD(OnGameTapThird, zorbel::kPublic)
    ZORBEL_METHOD(TappedInOrder, zorbel::kPublic)
    ZORBEL_METHOD(OnGamePieceRight, zorbel::kPublic)
    ZORBEL_METHOD(OnGamePieceDown, zorbel::kPublic)
    ZORBEL_METHOD(OnGamePieceLeft, zorbel::kPublic)
    ZORBEL_METHOD(OnGamePieceUp, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelStarting, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelStarted, zorbel::kPublic)
    ZORBEL_METHOD(OnGoalReached, zorbel::kPublic)
ZORBEL_CLASS_END()

void GameLandingCue::ctor() {
    // Default threshold on the summed impulse; weaker touches make no sound.
    hardImpulse = 2.0f;
    MonoBehaviour::ctor();
}

void GameLandingCue::OnCollisionEnter2D(Ref<Managed::OrvanEngine::Collision2D> collision) {
    if (!flow || !collision) return;
    float impulse = 0.0f;
    Ref<Managed::System::Array<Managed::OrvanEngine::ContactPoint2D>> contacts = collision->get_contacts();
    for (int32_t i = 0; contacts && i < contacts->Length(); ++i) impulse += (*contacts)[i].m_NormalImpulse;
    if (impulse >= hardImpulse) flow->Landed(impulse);
}

ZORBEL_CLASS_BEGIN(GameLandingCue, "", "GameLandingCue", GameImage)
    ZORBEL_FIELD(flow, zorbel::kPublic)
    ZORBEL_FIELD(hardImpulse, zorbel::kPublic)
    ZORBEL_METHOD(OnCollisionEnter2D, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterGameStageFlow(zorbel::ImageBuilder& b) {
    // Both classes of this source are registered together, as the landing cue refers to the flow.
    b.Add<GameStageFlow>();
    b.Add<GameLandingCue>();
}

}  // namespace Game

// The game stage's screens around the game's own flow: the title (built by the level loader) opens the level map,
// a tap on an open marker starts its level through the director, and the level ends won (the goal) or lost (the
// player's piece fell below the level's floor). Each screen is a group of the overlay that rides with the camera;
// the buttons' taps reach this script as the messages the hub sends from the game root down. The settings (sound,
// music, speed) and the reached level are kept in the player's preferences.
#pragma once
#include <cstdint>
#include <string>

#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Managed/Engine/Physics2DModule/Collision2D.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Zorbel/Corlib/List.h"

namespace Game {

using zorbel::Ref;
class ScalePulse;

class GameStageFlow final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(GameStageFlow, Managed::OrvanEngine::MonoBehaviour)
    // The overlay under the camera, and its screens.
    Ref<Managed::OrvanEngine::GameObject> overlay;
    Ref<Managed::OrvanEngine::GameObject> mapScreen;
    Ref<Managed::OrvanEngine::GameObject> hud;
    Ref<Managed::OrvanEngine::GameObject> winPanel;
    Ref<Managed::OrvanEngine::GameObject> failPanel;
    Ref<Managed::OrvanEngine::GameObject> pausePanel;
    Ref<Managed::OrvanEngine::GameObject> settingsPanel;
    Ref<Managed::OrvanEngine::TextMesh> hudTitle;
    Ref<Managed::OrvanEngine::TextMesh> hudGoal;
    Ref<Managed::OrvanEngine::TextMesh> hudProgress;
    Ref<Managed::OrvanEngine::TextMesh> winText;
    Ref<Managed::OrvanEngine::TextMesh> failText;
    Ref<Managed::OrvanEngine::TextMesh> settingsText;
    // The last level's win has no next level: its panel's Next button is hidden.
    Ref<Managed::OrvanEngine::GameObject> nextButton;
    // Each level's object, player piece, the height its piece is lost below, its camera size and its win burst, in
    // level-number order (level n at n - 1). A level's switch (a field it toggles) may be null.
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::GameObject>>> levels;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::GameObject>>> pieces;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::GameObject>>> switches;
    // What the right order of a level's numbered taps takes away (may be null); a wrong tap turns its switch on.
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::GameObject>>> gates;
    Ref<Managed::System::Array<float>> floors;
    Ref<Managed::System::Array<float>> viewSizes;
    // The levels the camera's pinch zoom acts in: while one is played the game runs its first variant (which zooms),
    // else its third (a level shows as it starts, and the director does not turn back to the map).
    Ref<Managed::System::Array<bool>> zooms;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::ParticleSystem>>> bursts;
    // The cues: a UI tap, the win, the fail, a body landing hard, the switch; and the music loop.
    Ref<Managed::OrvanEngine::AudioSource> tapCue;
    Ref<Managed::OrvanEngine::AudioSource> winCue;
    Ref<Managed::OrvanEngine::AudioSource> failCue;
    Ref<Managed::OrvanEngine::AudioSource> landCue;
    Ref<Managed::OrvanEngine::AudioSource> switchCue;
    // A piece put on the board, and a wave of cell effects starting.
    Ref<Managed::OrvanEngine::AudioSource> pieceCue;
    Ref<Managed::OrvanEngine::AudioSource> spreadCue;
    Ref<Managed::OrvanEngine::AudioSource> music;
    // Half the map's width in view, whatever the screen's shape: the focus marker's neighbours show whole, the next
    // ones not at all.
    float mapHalfWidth;
    float titleViewSize;

    // 0 title, 1 map, 2 playing, 3 won, 4 lost.
    int32_t screen;
    int32_t current;    // the running level's index, -1 before the first
    bool paused;
    bool soundOn;
    bool musicOn;
    int32_t speed;
    int32_t tapsInOrder;    // the numbered taps made in order so far
    bool markerChosen;      // a marker's tap was taken: its level is about to start
    bool mapDragged;        // the finger on the map has dragged it: its lift is no tap
    float dragTravel;       // pixels the finger on the map has moved since it went down
    float fingerTravel;     // pixels the finger down has moved since it went down, on any screen
    bool fingersJoined;     // a second finger has come down since the first did (a pinch): no lift of it is a tap
    // The buttons a dragging finger holds: none takes the drag's lift as a tap. Given back when the finger lifts.
    Ref<Managed::System::Collections::Generic::List<Ref<ScalePulse>>> heldButtons;
    // Each body of every level, the level it belongs to and its pose at start, so a level starts as it was made.
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::Rigidbody2D>>> bodies;
    Ref<Managed::System::Array<int32_t>> bodyLevels;
    Ref<Managed::System::Array<Managed::OrvanEngine::Vector3>> bodyPositions;
    Ref<Managed::System::Array<Managed::OrvanEngine::Quaternion>> bodyRotations;

    static constexpr const char* SoundKey = "GameSound";
    static constexpr const char* MusicKey = "GameMusic";
    static constexpr const char* SpeedKey = "GameSpeed";
    // The overlay is laid out for this camera size and scaled with the camera's.
    static constexpr float OverlayViewSize = 12.0f;
    // Pixels a finger moves on the map before it drags it rather than taps; on any screen, a finger that has moved
    // this far lifts from a drag (of the ball, of the map) and presses no button it lifts over.
    static constexpr float MapDragSlop = 20.0f;

    void ctor();
    void Start();
    void Update();
    void LateUpdate();

    // The buttons' messages (the intro's OK is the hub's "Close").
    void Close() { Cue(tapCue, "tap"); }
    void Play();
    void OnGameSettings();
    void OnGameSettingsDone();
    // A tap on a map marker (its tap script starts the level a moment later).
    void OnGameMarkerTap();
    void OnGameSound();
    void OnGameMusic();
    void OnGameSpeed();
    void OnGamePause();
    void OnGameResume();
    void OnGameBack();
    void OnGameNext();
    void OnGameRetry();
    void OnGameSwitch();
    void OnGameTapFirst() { TappedInOrder(1); }
    void OnGameTapSecond() { TappedInOrder(2); }
    void OnGameTapThird() { TappedInOrder(3); }
    void TappedInOrder(int32_t number);
    // A board level's piece buttons: a piece that steers its wave right, down, left or up.
    void OnGamePieceRight() { PlaceBoardPiece(1); }
    void OnGamePieceDown() { PlaceBoardPiece(2); }
    void OnGamePieceLeft() { PlaceBoardPiece(3); }
    void OnGamePieceUp() { PlaceBoardPiece(4); }
    void PlaceBoardPiece(int32_t kind);
    // The director's and the goal's events.
    void OnLevelStarting();
    void OnLevelStarted();
    void OnGoalReached();
    // A level's ball hit something with this impulse.
    void Landed(float impulse);

    void ShowMap();
    void StartLevelAt(int32_t index);
    void Win();
    void Lose() { LoseBecause("The ball fell off."); }
    void LoseBecause(const char* why);
    // A board level's goal and count, under its name on the HUD.
    void ShowGoal(const std::string& text);
    // The finger down (or lifting now) has dragged, or other fingers came down with it: its lift is no tap on the
    // button or the cell under it.
    bool DragLifted();
    // While it has, the overlay's and the current level's buttons take no tap (the intro's OK, the title's, the
    // panels', the HUD's and the level's own); their messages need no check of their own.
    void HoldButtonsForDrag(bool held);
    // Plays the cue unless the sound is off, and logs it with its frame.
    void Cue(Ref<Managed::OrvanEngine::AudioSource> source, const char* name);
    void ApplySettings();
    void RefreshMarkers();
    // A finger's drag on the map moves it sideways, so every marker can be brought into view.
    void ScrollMap();
    void BlockMarkerTaps();
    void SetScreenUnderSettings(bool shown);
    void ShowOnly(Ref<Managed::OrvanEngine::GameObject> panel);
    // The current level's own buttons stand in the view: they go while a panel covers the level, so
    // nothing the panel does not do shows through it.
    void ShowLevelButtons(bool shown);
    void PlaceCamera(Managed::OrvanEngine::Vector3 at, float size);
    void Say(const char* what);
    int32_t LevelCount();
};

// On a level's ball: a contact whose impulse reaches hardImpulse is a hard landing, which the flow sounds.
class GameLandingCue final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(GameLandingCue, Managed::OrvanEngine::MonoBehaviour)
    Ref<GameStageFlow> flow;
    float hardImpulse;

    void ctor();
    void OnCollisionEnter2D(Ref<Managed::OrvanEngine::Collision2D> collision);
};

void RegisterGameStageFlow(zorbel::ImageBuilder& b);

}  // namespace Game

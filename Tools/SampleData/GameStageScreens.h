#pragma once
// The game stage's overlay: everything the player reads and taps besides the levels' own objects, under the camera
// (so it rides with it; the flow scales it with the camera's size). Laid out at camera size 12 within x ±5.3, so it
// fits the narrowest screen the host offers (19.5:9) as well as 750 x 1334 and 4:3; every button is at least
// 1.8 units (100 pixels) a side.
class GameObject;
class Object;

namespace orvan::sample
{
struct GameStageBuild;

// Where the screens' buttons are, in overlay units (the input scripts aim at them).
struct GameButtonPlace
{
    float x, y;
};
inline constexpr GameButtonPlace kGameIntroOk{0.0f, -3.2f};
inline constexpr GameButtonPlace kGameTitlePlay{0.0f, -2.5f};
inline constexpr GameButtonPlace kGameTitleSettings{0.0f, -5.2f};
inline constexpr GameButtonPlace kGameMapSettings{0.0f, -9.6f};
inline constexpr GameButtonPlace kGameHudMap{-3.6f, -10.3f};
inline constexpr GameButtonPlace kGameHudPause{3.6f, -10.3f};
// The win, loss and pause panels stand low, clear of the levels' goals: their centre's height, and their two buttons.
inline constexpr float kGamePanelY = -3.0f;
inline constexpr GameButtonPlace kGamePanelLeft{-2.5f, kGamePanelY - 2.2f};
inline constexpr GameButtonPlace kGamePanelRight{2.5f, kGamePanelY - 2.2f};
inline constexpr GameButtonPlace kGameSettingsSound{-2.5f, -0.6f};
inline constexpr GameButtonPlace kGameSettingsMusic{2.5f, -0.6f};
inline constexpr GameButtonPlace kGameSettingsSpeed{-2.5f, -3.0f};
inline constexpr GameButtonPlace kGameSettingsDone{2.5f, -3.0f};

// Every control of the overlay and of the levels, with its size, by the screen it shows on: "title", "intro",
// "map", "settings", "hud" and the panels "win", "fail" and "pause", which show over a level; "level" controls belong
// to a level and show (and take taps) under the HUD and under the panels. The builders make them from this table.
struct GameControl
{
    const char* screen;
    const char* name;
    GameButtonPlace at;
    float width, height;
};
inline constexpr float kGameButtonWide = 4.4f;
inline constexpr float kGameButtonHigh = 1.8f;
inline constexpr GameControl kGameControls[] = {
    {"intro", "IntroOkButton", kGameIntroOk, kGameButtonWide, kGameButtonHigh},
    {"title", "PlayButton", kGameTitlePlay, 5.0f, kGameButtonHigh},
    {"title", "SettingsButton", kGameTitleSettings, 5.0f, kGameButtonHigh},
    {"map", "MapSettingsButton", kGameMapSettings, kGameButtonWide, kGameButtonHigh},
    {"hud", "HudMapButton", kGameHudMap, 3.2f, kGameButtonHigh},
    {"hud", "HudPauseButton", kGameHudPause, 3.2f, kGameButtonHigh},
    {"win", "NextButton", kGamePanelLeft, kGameButtonWide, kGameButtonHigh},
    {"win", "WinMapButton", kGamePanelRight, kGameButtonWide, kGameButtonHigh},
    {"fail", "RetryButton", kGamePanelLeft, kGameButtonWide, kGameButtonHigh},
    {"fail", "FailMapButton", kGamePanelRight, kGameButtonWide, kGameButtonHigh},
    {"pause", "ResumeButton", kGamePanelLeft, kGameButtonWide, kGameButtonHigh},
    {"pause", "PauseMapButton", kGamePanelRight, kGameButtonWide, kGameButtonHigh},
    {"settings", "SoundButton", kGameSettingsSound, kGameButtonWide, kGameButtonHigh},
    {"settings", "MusicButton", kGameSettingsMusic, kGameButtonWide, kGameButtonHigh},
    {"settings", "SpeedButton", kGameSettingsSpeed, kGameButtonWide, kGameButtonHigh},
    {"settings", "DoneButton", kGameSettingsDone, kGameButtonWide, kGameButtonHigh},
    // Level 3's switch and level 5's numbered targets (at the level's camera size, which is the overlay's).
    {"level", "FieldButton", {0.0f, -10.3f}, 3.6f, kGameButtonHigh},
    {"level", "TapTarget3", {-3.6f, -7.8f}, 2.4f, 2.4f},
    {"level", "TapTarget1", {0.0f, -7.8f}, 2.4f, 2.4f},
    {"level", "TapTarget2", {3.6f, -7.8f}, 2.4f, 2.4f},
    // The board levels' piece buttons, between the board and the panels' buttons.
    {"level", "PieceLeft", {-3.9f, -3.35f}, 2.4f, 1.6f},
    {"level", "PieceRight", {-1.3f, -3.35f}, 2.4f, 1.6f},
    {"level", "PieceDown", {1.3f, -3.35f}, 2.4f, 1.6f},
    {"level", "PieceUp", {3.9f, -3.35f}, 2.4f, 1.6f},
};
// The control of that name in the table; null for none.
const GameControl* FindGameControl(const char* name);

struct GameScreens
{
    GameObject* overlay = nullptr;
    GameObject* loader = nullptr;
    GameObject* map = nullptr;
    GameObject* hud = nullptr;
    GameObject* win = nullptr;
    GameObject* fail = nullptr;
    GameObject* pause = nullptr;
    GameObject* settings = nullptr;
    GameObject* nextButton = nullptr;
    GameObject* intro = nullptr;       // the intro overlay's object, with its panel
    GameObject* introPanel = nullptr;
    // Text meshes the flow writes.
    Object* hudTitle = nullptr;
    Object* hudGoal = nullptr;
    Object* hudProgress = nullptr;
    Object* winText = nullptr;
    Object* failText = nullptr;
    Object* settingsText = nullptr;
};

// The overlay under camera with its screens, the intro's panel (stored inactive), and the title's content under
// the inactive prefabs holder.
GameScreens AddGameScreens(GameStageBuild& build, GameObject& camera, GameObject& prefabs, GameObject*& title);
}

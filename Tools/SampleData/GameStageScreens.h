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
inline constexpr float kGamePanelY = -4.0f;
inline constexpr GameButtonPlace kGamePanelLeft{-2.5f, kGamePanelY - 2.2f};
inline constexpr GameButtonPlace kGamePanelRight{2.5f, kGamePanelY - 2.2f};
inline constexpr GameButtonPlace kGameSettingsSound{-2.5f, -0.6f};
inline constexpr GameButtonPlace kGameSettingsMusic{2.5f, -0.6f};
inline constexpr GameButtonPlace kGameSettingsSpeed{-2.5f, -3.0f};
inline constexpr GameButtonPlace kGameSettingsDone{2.5f, -3.0f};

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

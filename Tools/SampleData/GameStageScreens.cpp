/*
 * Builds the screens drawn over the game: title, intro, map, HUD, and the win, fail, pause and
 * settings panels. AddGameScreens hangs them under one overlay object on the camera, except the
 * title, which goes under prefabs and comes back through a reference. Buttons get their label and
 * message here, but their place and size from the kGameControls table through FindGameControl,
 * which the level builders use too. The overlay must come first, as the other screens are its
 * children; a later screen that cannot be made is left null and the rest are still built.
 */
#include "Tools/SampleData/GameStageScreens.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LevelFlowLogger.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/GameStageBuild.h"
#include "Tools/SampleData/GameStageData.h"
#include "Tools/SampleData/LevelSprites.h"

namespace orvan::sample
{
namespace
{
constexpr Rgba kPanelColour{28, 40, 70, 235};
constexpr Rgba kGoColour{60, 170, 80, 255};
constexpr Rgba kBackColour{200, 110, 40, 255};
constexpr Rgba kSettingColour{70, 110, 200, 255};
constexpr float kBodyText = 0.13f;
// In front of the levels: the camera looks along +z from -10.
constexpr float kOverlayDepth = 5.0f;

// The control of the table of that name; at the intro panel's own height when it is the intro's (the panel is moved).
GameObject* Button(GameStageBuild& build, const char* name, GameObject* parent, const char* label, const char* message, Rgba colour,
    float parentY = 0.0f)
{
    // The name must match a table entry; otherwise no button is made and null comes back, which
    // most callers here do not look at.
    const GameControl* control = FindGameControl(name);
    if (control == nullptr)
        return nullptr;
    // Table heights are measured from the overlay, so a moved parent's height is taken off again.
    // With the intro panel at 0.5, a table height of -3 becomes -3.5 under the panel and shows at
    // -3.
    return GameButton(build, name, parent, control->at.x, control->at.y - parentY, control->width, control->height, label, message,
        colour);
}

// A panel of the overlay, stored hidden: its box and its text, which the flow writes.
GameObject* Panel(GameStageBuild& build, const char* name, GameObject& overlay, float high, Object** text, const char* shown,
    float centreY = kGamePanelY, float textY = 1.3f)
{
    // The panel object stays at the overlay's origin and only the box and text are shifted by
    // centreY. That is why its buttons can use the table's positions unchanged.
    GameObject* panel = GameObjectAt(build, name, &overlay, 0.0f, 0.0f);
    if (panel == nullptr)
        return nullptr;
    panel->SetIsActiveInternal(false);
    // Each panel's box gets its own sprite name, since the boxes differ in height and a look is
    // drawn once per name.
    const std::string look = std::string(name) + "Box";
    GameSprite(build, look.c_str(), panel, 0.0f, centreY, LevelSpriteLook{LevelShape::Box, 10.6f, high, kPanelColour}, kGamePanelOrder);
    *text = GameTextMesh(build, (std::string(name) + "Text").c_str(), panel, 0.0f, centreY + textY, kBodyText, shown);
    // The text pointer is written only when the panel was made; after a null return it still holds
    // what the caller put there.
    return panel;
}

void AddTitle(GameStageBuild& build, GameObject& title)
{
    GameText(build, "GameName", &title, 0.0f, 6.0f, 0.6f, kGameTitleText);
    GameText(build, "Tagline", &title, 0.0f, 4.2f, 0.12f, "Drag, tilt, switch, zoom, tap and light the board");
    Button(build, "PlayButton", &title, "Play", "Play", kGoColour);
    Button(build, "SettingsButton", &title, "Settings", "OnGameSettings", kSettingColour);
}

// The first run's overlay under intro: the goal and the controls, and OK, which closes it (the hub's "Close"); and the
// intro's marker object beside it.
GameObject* AddIntro(GameStageBuild& build, GameObject& intro)
{
    GameObjectAt(build, Game::FlowText::IntroMarkerName, &intro, 0.0f, 0.0f);
    // Handed to Button below as well; if the two differed, OK would be drawn away from its table
    // position.
    constexpr float kPanelY = 0.5f;
    GameObject* panel = GameObjectAt(build, "IntroPanel", &intro, 0.0f, kPanelY);
    if (panel == nullptr)
        return nullptr;
    // Only the panel is switched off; its parent and the marker beside it stay active.
    panel->SetIsActiveInternal(false);
    GameSprite(build, "IntroBox", panel, 0.0f, 0.0f, LevelSpriteLook{LevelShape::Box, 10.6f, 9.6f, kPanelColour}, kGamePanelOrder);
    GameText(build, "IntroHeading", panel, 0.0f, 3.6f, 0.2f, "Welcome!");
    GameText(build, "IntroText", panel, 0.0f, 1.0f, 0.11f,
        "Get the pink ball into the green goal.\nDrag it with a finger (or the mouse),\ntilt the device (arrow keys),\n"
        "tap the level's buttons.\nOn the board, light the rings with waves.\nIf you fail, tap Retry.\nTap OK to start.");
    Button(build, "IntroOkButton", panel, "OK", "Close", kGoColour, kPanelY);
    if (auto* logger = build.Script<Game::LevelFlowLogger>(*panel))
        logger->role = Game::LevelFlowLogger::IntroRole;
    return panel;
}
}

// Compares the text of the names, not the pointers, so a name put together at run time, such as
// "TapTarget2", is found too. The name must not be null, and the first match wins. The result
// points into the table, so callers must not free it.
const GameControl* FindGameControl(const char* name)
{
    for (const GameControl& control : kGameControls)
        if (std::string(control.name) == name)
            return &control;
    return nullptr;
}

// The title reference is set only once the overlay exists; if the overlay fails, it keeps its old
// value and the returned record is empty. In a filled record each screen can still be null by
// itself.
GameScreens AddGameScreens(GameStageBuild& build, GameObject& camera, GameObject& prefabs, GameObject*& title)
{
    GameScreens screens;
    screens.overlay = GameObjectAt(build, "Overlay", &camera, 0.0f, 0.0f);
    if (screens.overlay == nullptr)
        return {};
    // The depth is relative to the camera: with the camera at z -10 the overlay stands at -5. As
    // its child, it also follows the camera from level to level.
    screens.overlay->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, kOverlayDepth));
    GameObject& overlay = *screens.overlay;
    screens.loader = GameObjectAt(build, "Loader", &overlay, 0.0f, 0.0f);
    title = GameObjectAt(build, "Title", &prefabs, 0.0f, 0.0f);
    if (title != nullptr)
        AddTitle(build, *title);
    screens.intro = GameObjectAt(build, "Intro", &overlay, 0.0f, 0.0f);
    if (screens.intro != nullptr)
        screens.introPanel = AddIntro(build, *screens.intro);

    screens.map = GameObjectAt(build, "MapScreen", &overlay, 0.0f, 0.0f);
    if (screens.map != nullptr)
    {
        screens.map->SetIsActiveInternal(false);
        GameText(build, "MapHeading", screens.map, 0.0f, 10.0f, 0.2f, "Level map");
        GameText(build, "MapHint", screens.map, 0.0f, 8.7f, kBodyText, "Tap an open level to play it");
        Button(build, "MapSettingsButton", screens.map, "Settings", "OnGameSettings", kSettingColour);
    }
    screens.hud = GameObjectAt(build, "Hud", &overlay, 0.0f, 0.0f);
    if (screens.hud != nullptr)
    {
        screens.hud->SetIsActiveInternal(false);
        // The three HUD texts start empty and are kept in the record so that they can be written
        // later, unlike the map's fixed lines, whose objects are not kept.
        screens.hudTitle = GameTextMesh(build, "HudTitle", screens.hud, 0.0f, 10.6f, 0.14f, "");
        screens.hudGoal = GameTextMesh(build, "HudGoal", screens.hud, 0.0f, 9.6f, 0.11f, "");
        screens.hudProgress = GameTextMesh(build, "HudProgress", screens.hud, 0.0f, 8.7f, 0.1f, "");
        Button(build, "HudMapButton", screens.hud, "Map", "OnGameBack", kBackColour);
        Button(build, "HudPauseButton", screens.hud, "Pause", "OnGamePause", kSettingColour);
    }
    screens.win = Panel(build, "WinPanel", overlay, 7.6f, &screens.winText, "");
    if (screens.win != nullptr)
    {
        // The one panel button kept in the record; the others are reached only through the
        // messages they send.
        screens.nextButton = Button(build, "NextButton", screens.win, "Next", "OnGameNext", kGoColour);
        Button(build, "WinMapButton", screens.win, "Map", "OnGameBack", kBackColour);
    }
    screens.fail = Panel(build, "FailPanel", overlay, 7.6f, &screens.failText, "");
    if (screens.fail != nullptr)
    {
        Button(build, "RetryButton", screens.fail, "Retry", "OnGameRetry", kGoColour);
        Button(build, "FailMapButton", screens.fail, "Map", "OnGameBack", kBackColour);
    }
    // Panel needs somewhere to put the text object, but the pause text is fixed, so this pointer
    // is not passed on.
    Object* pauseText = nullptr;
    screens.pause = Panel(build, "PausePanel", overlay, 7.6f, &pauseText, "Paused.\nResume: go on playing.\nMap: leave the level.");
    if (screens.pause != nullptr)
    {
        Button(build, "ResumeButton", screens.pause, "Resume", "OnGameResume", kGoColour);
        Button(build, "PauseMapButton", screens.pause, "Map", "OnGameBack", kBackColour);
    }
    // Centred on the overlay instead of at kGamePanelY, and taller: the box spans y -5 to 5, with
    // the heading at 3.9 and the settings text below it at 1.9.
    screens.settings = Panel(build, "SettingsPanel", overlay, 10.0f, &screens.settingsText, "", 0.0f, 1.9f);
    if (screens.settings != nullptr)
    {
        GameText(build, "SettingsHeading", screens.settings, 0.0f, 3.9f, 0.2f, "Settings");
        Button(build, "SoundButton", screens.settings, "Sound", "OnGameSound", kSettingColour);
        Button(build, "MusicButton", screens.settings, "Music", "OnGameMusic", kSettingColour);
        Button(build, "SpeedButton", screens.settings, "Speed", "OnGameSpeed", kSettingColour);
        Button(build, "DoneButton", screens.settings, "Done", "OnGameSettingsDone", kGoColour);
    }
    return screens;
}
}

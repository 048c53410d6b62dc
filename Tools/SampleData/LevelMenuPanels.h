#pragma once
// The level's modal message panel: "MessagePanel" on the menu canvas (an image with its fader, stored closed) with
// the UI text "MessageText" and three labelled buttons, primary, secondary and the extra control, and the game's
// message binder on "Menus" under the game root, whose buttons' clicks call it; beside it the menus' panel group and
// the panel activator with their (empty) panels.
#include <cstdint>
#include <string>

class GameObject;

namespace orvan::sample
{
class LevelScripts;
class SampleFileBuilder;

inline constexpr int64_t kLevelMessagePanelLocalID = 7600;
// The panel's place and size on the 750 by 1334 menu canvas: right of the level's zones, over the ground's bodies
// and under the render probe's quad.
inline constexpr float kLevelMessagePanelX = 160.0f;
inline constexpr float kLevelMessagePanelY = 112.0f;
inline constexpr float kLevelMessagePanelWidth = 290.0f;
inline constexpr float kLevelMessagePanelHeight = 130.0f;
inline constexpr float kLevelMessagePanelShowRate = 0.5f;
inline constexpr float kLevelMessagePanelTint[3] = {0.16f, 0.2f, 0.3f};
// The message's rect in the panel, and the largest and smallest sizes it is fitted at.
inline constexpr float kLevelMessageTextY = 28.0f;
inline constexpr float kLevelMessageTextWidth = kLevelMessagePanelWidth - 16.0f;
inline constexpr float kLevelMessageTextHeight = 64.0f;
inline constexpr int32_t kLevelMessageFitMinSize = 10;
inline constexpr int32_t kLevelMessageFitMaxSize = 26;
inline constexpr int32_t kLevelMessageButtonFontSize = 24;
// The buttons' row along the panel's bottom, in panel pixels.
inline constexpr float kLevelMessageButtonY = -35.0f;
inline constexpr float kLevelMessageButtonWidth = 84.0f;
inline constexpr float kLevelMessageButtonHeight = 44.0f;
inline constexpr float kLevelMessageButtonStep = 95.0f;
inline constexpr const char* kLevelMessageButtonLabels[] = {"OK", "Back", "More"};
// The frames the script taps the panel's primary button: the pause's resume, then the goal's message.
inline constexpr uint64_t kLevelResumeTapFrame = 185;
inline constexpr uint64_t kLevelGoalTapFrame = 196;

// After the menu labels, whose font it shares (made in resources under the built-in resources' name).
bool AddLevelMessagePanel(SampleFileBuilder& file, LevelScripts& scripts, GameObject& root, SampleFileBuilder& resources);
// The intro panel's text, a text mesh on a child of the panel under its centre; after the level's flow objects.
inline constexpr int64_t kLevelIntroTextLocalID = 7690;
inline constexpr const char* kLevelIntroText = "Tap the red X to play";
inline constexpr float kLevelIntroTextY = -0.45f;
inline constexpr int16_t kLevelIntroTextOrder = 100;
bool AddLevelIntroText(SampleFileBuilder& file);
// The help pages under the game root: the manager with a sprite page for every level category, its popup (a sprite
// renderer with its fader and popup tap, four faded parts and a faded panel, all stored hidden), the object pages'
// root, and one object for each fader group tag.
inline constexpr int64_t kLevelHelpPagesLocalID = 7700;
bool AddLevelHelpPages(SampleFileBuilder& file, LevelScripts& scripts, GameObject& root);
// The script's taps on the primary button.
std::string LevelMessagePanelInputLines();
}

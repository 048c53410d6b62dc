#pragma once
// The level's settings panel on the menu canvas: "SettingsPanel", a rect clip mask, holds the toggles "SoundToggle" (on at start)
// and "MusicToggle", each a background graphic with a child check graphic that fades with the value; each toggle's
// value-changed event calls its own logger's tap message, so a tap on the sound toggle logs
// "Level: SoundToggle tap heard" and fades its check out over 0.1 s.
#include <cstdint>
#include <string>

namespace orvan::sample
{
class LevelScripts;
class SampleFileBuilder;

inline constexpr int64_t kLevelSettingsPanelLocalID = 7040;
inline constexpr int64_t kLevelSoundToggleLocalID = 7050;
inline constexpr int64_t kLevelMusicToggleLocalID = 7070;
// The panel's centre on the canvas, in canvas pixels from its centre; the toggles sit side by side in it.
inline constexpr float kLevelSettingsPanelX = -200.0f;
inline constexpr float kLevelSettingsPanelY = -500.0f;
inline constexpr float kLevelToggleOffsetX = 70.0f;
inline constexpr float kLevelToggleSize = 80.0f;
inline constexpr float kLevelCheckSize = 50.0f;
// The tap on the sound toggle, in frames no other touch of the level's play uses.
inline constexpr uint64_t kLevelSoundToggleTapFrame = 276;

bool AddLevelSettingsPanel(SampleFileBuilder& file, LevelScripts& scripts);
std::string LevelSettingsInputLines();
}

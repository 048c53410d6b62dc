#pragma once
// The level's settings panel, the menu column's second row: "SettingsPanel", a rect clip mask, holds the toggles "SoundToggle" (on at start)
// and "MusicToggle", each a background graphic with a child check graphic that fades with the value; each toggle's
// value-changed event calls its own logger's tap message, so a tap on the sound toggle logs
// "Level: SoundToggle tap heard" and fades its check out over 0.1 s. The sound toggle's sound setting silences every
// audio source under the game root while it is off and keeps the choice in the preferences.
#include <cstdint>
#include <string>

#include "Tools/SampleData/LevelMenuColumn.h"

namespace orvan::sample
{
class LevelScripts;
class SampleFileBuilder;
class LevelSprites;

inline constexpr int64_t kLevelSettingsPanelLocalID = 7040;
inline constexpr int64_t kLevelSoundToggleLocalID = 7050;
inline constexpr int64_t kLevelMusicToggleLocalID = 7070;
// The toggles sit side by side in the panel, kLevelToggleOffsetX either side of its centre.
inline constexpr float kLevelCheckSize = 50.0f;
// The tap on the sound toggle, in frames no other touch of the level's play uses.
inline constexpr uint64_t kLevelSoundToggleTapFrame = 276;

// The images show the menus' own sprites, made in sprites.
bool AddLevelSettingsPanel(SampleFileBuilder& file, LevelScripts& scripts, LevelSprites& sprites);
std::string LevelSettingsInputLines();
// A press on the music toggle after the level's play (tests append it): it goes down at the press frame and lifts
// the held frames later.
inline constexpr uint64_t kLevelMusicTogglePressFrame = 305;
inline constexpr uint64_t kLevelMusicToggleHeldFrames = 4;
std::string LevelMusicTogglePressLines();
}

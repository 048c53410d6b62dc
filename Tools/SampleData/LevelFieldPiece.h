#pragma once
// The level's field piece. In the prefabs file, the piece's field-kind element is a force field: an effector child
// that pulls, an effect root whose particle system rises in violet while the field is on, and a looping low tone on
// the element. In the scene, a starter asks the mode controller for a piece of that kind on one cell after the play
// the other checks read, and starts its run for a few seconds.
#include <cstdint>
#include <string>
#include <vector>

#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleTones.h"

class GameObject;

namespace Game {
class ForceField;
}

namespace orvan::sample
{
class LevelScripts;

// The element's kind, and its cell and frames: after every frame the other level checks capture.
inline constexpr int32_t kLevelFieldPieceKind = 6;
inline constexpr int32_t kLevelFieldPieceCell = 31;
inline constexpr int32_t kLevelFieldPieceStartFrame = 480;
inline constexpr float kLevelFieldPieceDuration = 2.0f;
// The cell the starter disables as it places the field piece, and the frame of the appendable tap on it; the
// camera then shows the zoomed size the play leaves.
inline constexpr int32_t kLevelDeniedCell = 61;
inline constexpr uint64_t kLevelDeniedCellTapFrame = 570;
inline constexpr double kLevelDeniedTapCameraSize = 8.0;
inline constexpr uint8_t kLevelFieldParticleColour[3] = {120, 0, 255};
inline constexpr float kLevelFieldParticleSize = 0.3f;
// The tone loops 15 whole periods, so it joins without a click; its source plays it in 2D at this volume.
inline constexpr ToneCue kLevelFieldTone{150.0, 4800, 48000, 0.5};
inline constexpr float kLevelFieldToneVolume = 0.5f;
// In the prefabs file (the clip) and the scene (the starter).
inline constexpr int64_t kLevelFieldToneClipLocalID = 15000;
inline constexpr int64_t kLevelFieldRendererLocalID = 15010;
inline constexpr int64_t kLevelFieldColliderLocalID = 15020;
inline constexpr int64_t kLevelFieldStarterLocalID = 15100;

// The force field on the element's object, whose block of ten local IDs from elementID it fills (the field's
// references must be read before it); null when it could not be made.
Game::ForceField* AddLevelFieldElement(SampleFileBuilder& prefabs, LevelScripts& scripts, GameObject& element, int64_t elementID);
// The field tone's WAV file, which follows the level's other cues in its resource file at toneOffset.
std::vector<uint8_t> LevelFieldToneBytes();
size_t LevelFieldToneOffset();
void AddLevelFieldPieceStarter(SampleFileBuilder& scene, LevelScripts& scripts);
// The input script's lines of a one-finger tap on the disabled cell, for a test to append.
std::string LevelDeniedCellTapLines();
}

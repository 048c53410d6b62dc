#pragma once
// The level's own sprites: one texture the tool draws per look (LevelSpriteShapes) with a sprite over the whole of
// it, in the level's shared assets file, and the sprite renderers that show them on the scene's and the prefabs'
// objects. The looks every file of the level uses are here, so the frames can be checked against them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Math/Vector4.h"
#include "Tools/SampleData/LevelSpriteShapes.h"

class GameObject;
class SpriteRenderer;

namespace orvan::sample
{
class SampleFileBuilder;

// Local IDs of the level's textures and sprites in the shared assets file: a texture, then its sprite.
inline constexpr int64_t kLevelSpriteAssetsLocalID = 4000;

// Sorting orders: zones under the ground under the bodies; the board's looks under its pieces' tints under their
// kind icons.
inline constexpr int16_t kLevelZoneOrder = 0;
inline constexpr int16_t kLevelGroundOrder = 1;
inline constexpr int16_t kLevelBodyOrder = 2;
inline constexpr int16_t kLevelPieceOrder = 3;
inline constexpr int16_t kLevelIconOrder = 4;

// Every object's sprite renderer is at its local ID + 6.
inline constexpr int64_t kLevelSpriteSlot = 6;

namespace looks
{
inline constexpr LevelSpriteLook kGround{LevelShape::Box, 20.0f, 1.0f, {120, 92, 64, 255}};
inline constexpr LevelSpriteLook kBox{LevelShape::Box, 1.0f, 1.0f, {240, 140, 40, 255}};
inline constexpr LevelSpriteLook kCircle{LevelShape::Disc, 1.0f, 1.0f, {70, 200, 90, 255}};
inline constexpr LevelSpriteLook kLShape{LevelShape::LShape, 2.0f, 2.0f, {160, 90, 220, 255}};
inline constexpr LevelSpriteLook kZone{LevelShape::Outline, 2.0f, 0.5f, {235, 235, 235, 255}};
inline constexpr LevelSpriteLook kField{LevelShape::RingOutline, 3.0f, 3.0f, {90, 220, 230, 255}};
inline constexpr LevelSpriteLook kDrifter{LevelShape::Disc, 0.5f, 0.5f, {40, 170, 160, 255}};
inline constexpr LevelSpriteLook kPendulumBob{LevelShape::Disc, 0.5f, 0.5f, {150, 150, 160, 255}};
inline constexpr LevelSpriteLook kSpringHolder{LevelShape::Disc, 0.5f, 0.5f, {80, 80, 90, 255}};
inline constexpr LevelSpriteLook kSpringWeight{LevelShape::Box, 0.5f, 0.5f, {90, 120, 170, 255}};
inline constexpr LevelSpriteLook kTiltBall{LevelShape::Disc, 0.8f, 0.8f, {230, 50, 60, 255}};
// The ball's flipbook looks after its own, in the order they show.
inline constexpr LevelSpriteLook kTiltBallOrange{LevelShape::Disc, 0.8f, 0.8f, {240, 130, 20, 255}};
inline constexpr LevelSpriteLook kTiltBallYellow{LevelShape::Disc, 0.8f, 0.8f, {210, 210, 20, 255}};
inline constexpr LevelSpriteLook kTiltBallBlue{LevelShape::Disc, 0.8f, 0.8f, {40, 90, 235, 255}};
inline constexpr LevelSpriteLook kPulseTarget{LevelShape::Target, 1.0f, 1.0f, {250, 200, 30, 255}};
// The level being played: its piece, its two zones and its goal with the goal's floor.
inline constexpr LevelSpriteLook kPlayerPiece{LevelShape::Disc, 0.6f, 0.6f, {255, 100, 190, 255}};
inline constexpr LevelSpriteLook kSlowZone{LevelShape::Outline, 2.0f, 0.5f, {110, 170, 255, 255}};
inline constexpr LevelSpriteLook kPauseZone{LevelShape::Outline, 2.0f, 0.5f, {255, 170, 60, 255}};
inline constexpr LevelSpriteLook kGoal{LevelShape::Outline, 2.0f, 1.0f, {120, 240, 90, 255}};
inline constexpr LevelSpriteLook kGoalFloor{LevelShape::Box, 2.0f, 0.2f, {40, 130, 60, 255}};
// The board: every look of a cell is this rounded box in the look's colour; a piece's tint under its kind icon.
inline constexpr LevelSpriteLook kCell{LevelShape::Box, 0.85f, 0.85f, {255, 255, 255, 255}};
inline constexpr LevelSpriteLook kPieceTint{LevelShape::Box, 0.6f, 0.6f, {255, 255, 255, 255}};
// What a piece's switch parts clone while they are on: a small ring over the piece's icon.
inline constexpr LevelSpriteLook kSwitchMark{LevelShape::RingOutline, 0.3f, 0.3f, {250, 250, 250, 255}};
// The ring a highlighted cell's animator shows around it, in a colour no other look has.
inline constexpr LevelSpriteLook kCellRing{LevelShape::RingOutline, 1.0f, 1.0f, {255, 0, 220, 255}};
// The seeded spawner's bodies and the pit that takes them.
inline constexpr LevelSpriteLook kSpawnedBody{LevelShape::Disc, 0.4f, 0.4f, {200, 60, 200, 255}};
inline constexpr LevelSpriteLook kPit{LevelShape::Outline, 1.6f, 0.4f, {30, 30, 40, 255}};
// The intro's panel, which slides and fades in.
inline constexpr LevelSpriteLook kIntroPanel{LevelShape::Box, 2.5f, 1.5f, {250, 230, 120, 255}};
}

// The look of the button at index i of the flow's row (the next level's button is the last), its colour and mark.
LevelSpriteLook LevelButtonLook(int index);
// The kind icon of kind k (0 to 11): a disc of the kind's own colour.
LevelSpriteLook LevelKindLook(int kind);
// The countdown's sprite at index i: 0 to 9 a light digit on a dark tile, 10 the blank (transparent).
LevelSpriteLook LevelDigitLook(int index);

class LevelSprites
{
public:
    // Textures and sprites go to `assets`, the level's shared assets file.
    explicit LevelSprites(SampleFileBuilder& assets) : m_Assets(assets) {}
    LevelSprites(const LevelSprites&) = delete;
    LevelSprites& operator=(const LevelSprites&) = delete;

    // The instance ID of the sprite showing look, made the first time a name is asked for; 0, logged, when it
    // could not be made.
    int32_t SpriteOf(const char* name, const LevelSpriteLook& look);
    // The same for texels drawn elsewhere (RGBA8, bottom row first), at pixelsPerUnit, sliced by border (left,
    // bottom, right, top in texels).
    int32_t SpriteFromTexels(const char* name, int wide, int high, const std::vector<uint8_t>& texels,
        float pixelsPerUnit, const Vector4f& border);
    // A sprite renderer at localID in `file` on go, drawing that sprite at order, tinted; null, logged, on failure.
    SpriteRenderer* Draw(SampleFileBuilder& file, GameObject& go, int64_t localID, const char* name,
        const LevelSpriteLook& look, int16_t order, Rgba tint = Rgba{});

private:
    SampleFileBuilder& m_Assets;
    std::map<std::string, int32_t> m_Made;
    int64_t m_NextLocalID = kLevelSpriteAssetsLocalID;
};
}

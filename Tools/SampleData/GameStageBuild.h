#pragma once
// What the game stage's builders share while they fill its scene: the scene's file, its script components and the
// sprites, and the local IDs they hand out. Objects take blocks of ten IDs in the order they are made (the object, its
// transform at + 1, its components from + 2, its sprite at + 6); script components come after every object, so a
// script's field may name any object, and a script made earlier.
#include <cstdint>
#include <vector>
#include <string>

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelScriptRefs.h"
#include "Tools/SampleData/LevelSpriteShapes.h"

class GameObject;

namespace orvan::sample
{
class LevelSprites;
class SampleFileBuilder;

// The screen the stage is laid out for: 750 by 1334 pixels, 375 by 667 points, and the camera size its overlay is
// laid out at (12: 24 units high, 55.6 pixels a unit).
inline constexpr double kGamePointsWide = 375.0;
inline constexpr double kGamePointsHigh = 667.0;
inline constexpr float kGameOverlaySize = 12.0f;
// Half the map's width in view on every screen (the flow sets the camera's size for the screen's shape), where the
// markers stand 150 units apart: the focus's neighbours and their names show whole, the next ones not at all. The
// camera's size over the map on the screen above, and a marker's diameter there (88 design pixels).
inline constexpr float kGameMapHalfWidth = 225.0f;
inline constexpr float kGameMapViewSize = static_cast<float>(kGameMapHalfWidth * kGamePointsHigh / kGamePointsWide);
inline constexpr float kGameMarkerScale = 56.0f;
// A marker's name over it, a character's size for each unit of the marker: the longest name stays within the
// markers' spacing.
inline constexpr float kGameMarkerNameSize = 0.08f;
inline constexpr float kGameMapSpacing = 150.0f;
// Sorting orders: the levels' own sprites draw at 0 to 4; the overlay's panels, buttons and texts above them.
inline constexpr int16_t kGamePanelOrder = 100;
inline constexpr int16_t kGameButtonOrder = 104;
inline constexpr int16_t kGameTextOrder = 110;

struct GameStageBuild
{
    SampleFileBuilder& file;
    LevelScripts& scripts;
    LevelSprites& sprites;
    int64_t nextObject = 20000;
    int64_t nextScript = 900000;

    int64_t ObjectID()
    {
        const int64_t id = nextObject;
        nextObject += 10;
        return id;
    }
    // A script component of klass on go; its instance as T, null when it could not be made.
    template<class T>
    T* Script(GameObject& go, bool enabled = true)
    {
        return LevelScriptAs<T>(scripts.Add(go, nextScript++, T::StaticClass(), enabled));
    }
};

// An object at (x, y) under parent (none: the scene's root level).
GameObject* GameObjectAt(GameStageBuild& build, const char* name, GameObject* parent, float x, float y);
// An object drawing a look, at order.
GameObject* GameSprite(GameStageBuild& build, const char* name, GameObject* parent, float x, float y, const LevelSpriteLook& look,
    int16_t order);
// A static box (its look's size) the level's bodies rest on.
GameObject* GameSolidBox(GameStageBuild& build, const char* name, GameObject* parent, float x, float y, const LevelSpriteLook& look);
// A text at (x, y) under parent, characterSize world units a point of the font's size 40.
GameObject* GameText(GameStageBuild& build, const char* name, GameObject* parent, float x, float y, float characterSize,
    const char* text, int16_t order = kGameTextOrder);
// A labelled button of width by height units whose tap sends message from the game root down (the hub's
// broadcast) through the game's scale pulse.
GameObject* GameButton(GameStageBuild& build, const char* name, GameObject* parent, float x, float y, float width, float height,
    const char* label, const char* message, Rgba colour);
// The managed wrapper of an object of the scene, as the managed type a field holds.
template<class T>
zorbel::Ref<T> GameWrapped(Object* object)
{
    return LevelWrapperAs<T>(object);
}

// The objects, each wrapped, as a managed array.
template<class T>
zorbel::Ref<Managed::System::Array<zorbel::Ref<T>>> WrappedArray(const std::vector<Object*>& objects)
{
    auto array = Managed::System::Array<zorbel::Ref<T>>::New(static_cast<int32_t>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        array[static_cast<int32_t>(i)] = GameWrapped<T>(objects[i]);
    return array;
}
// A text as GameText's, its text mesh component.
Object* GameTextMesh(GameStageBuild& build, const char* name, GameObject* parent, float x, float y, float characterSize,
    const char* text, int16_t order = kGameTextOrder);
}

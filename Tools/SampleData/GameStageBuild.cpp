/*
 * Makes the game stage's scene objects one helper on top of another: a solid box is a sprite with
 * a collider, and a sprite is a placed object with a look drawn on it. The helpers take local IDs
 * from the shared build, so the order of calls decides the IDs in the file. A helper that adds
 * parts by ID notes the next free ID before making the object, because making it moves the counter
 * on. A null object ends the helper early, while a collider, label or pulse that cannot be made is
 * left out and the object still returned.
 */
#include "Tools/SampleData/GameStageBuild.h"

#include "Game/Mechanics/TapScripts.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelHudLabels.h"
#include "Tools/SampleData/LevelSprites.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
GameObject* GameObjectAt(GameStageBuild& build, const char* name, GameObject* parent, float x, float y)
{
    GameObject* go = MakeLevelObject(build.file, build.ObjectID(), name, kUntagged, parent);
    if (go != nullptr)
        go->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, y, 0.0f));
    return go;
}

GameObject* GameSprite(GameStageBuild& build, const char* name, GameObject* parent, float x, float y, const LevelSpriteLook& look,
    int16_t order)
{
    // With nextObject at 20000 the object is 20000, its sprite goes to 20000 + kLevelSpriteSlot,
    // and the counter then stands at 20010.
    const int64_t id = build.nextObject;
    GameObject* go = GameObjectAt(build, name, parent, x, y);
    if (go != nullptr)
        build.sprites.Draw(build.file, *go, id + kLevelSpriteSlot, name, look, order);
    return go;
}

GameObject* GameSolidBox(GameStageBuild& build, const char* name, GameObject* parent, float x, float y, const LevelSpriteLook& look)
{
    const int64_t id = build.nextObject;
    GameObject* go = GameSprite(build, name, parent, x, y, look, kLevelGroundOrder);
    if (go == nullptr)
        return nullptr;
    // The collider takes the first component slot, 20002 for an object at 20000, and the look's
    // size, so the drawn box and the solid one match.
    if (BoxCollider2D* box = build.file.Create<BoxCollider2D>(id + 2))
    {
        box->SetSize(Vector2f(look.width, look.height));
        go->AppendComponentNoAwake(*box);
    }
    return go;
}

GameObject* GameText(GameStageBuild& build, const char* name, GameObject* parent, float x, float y, float characterSize,
    const char* text, int16_t order)
{
    return MakeLevelTextMesh(build.file, build.ObjectID(), name, parent, x, y, characterSize, text, order);
}

Object* GameTextMesh(GameStageBuild& build, const char* name, GameObject* parent, float x, float y, float characterSize,
    const char* text, int16_t order)
{
    const int64_t id = build.nextObject;
    if (GameText(build, name, parent, x, y, characterSize, text, order) == nullptr)
        return nullptr;
    // The mesh is at the object's local ID + 2.
    return InstanceIdToObject(build.file.InstanceIDOf(id + 2));
}

GameObject* GameButton(GameStageBuild& build, const char* name, GameObject* parent, float x, float y, float width, float height,
    const char* label, const char* message, Rgba colour)
{
    const int64_t id = build.nextObject;
    // Each button's own look: its size and colour.
    const std::string lookName = std::string("Button") + name;
    GameObject* go = GameObjectAt(build, name, parent, x, y);
    if (go == nullptr)
        return nullptr;
    build.sprites.Draw(build.file, *go, id + kLevelSpriteSlot, lookName.c_str(), LevelSpriteLook{LevelShape::Box, width, height, colour},
        kGameButtonOrder);
    if (BoxCollider2D* box = build.file.Create<BoxCollider2D>(id + 2))
    {
        box->SetSize(Vector2f(width, height));
        go->AppendComponentNoAwake(*box);
    }
    // The label is a child at the button's centre with a block of ten IDs of its own, so a button
    // uses two blocks.
    GameText(build, (std::string(name) + "Label").c_str(), go, 0.0f, 0.0f, 0.15f, label);
    if (auto* pulse = build.Script<Game::ScalePulse>(*go))
    {
        pulse->tapEventName = Managed::System::String::FromUtf8(message);
        // A small dip on a tap: the button stays readable.
        pulse->pulseScale = 0.9f;
    }
    return go;
}
}

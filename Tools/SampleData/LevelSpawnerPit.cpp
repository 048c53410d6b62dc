/*
 * Builds a body template under an inactive holder, a spawner that refers to the template, and a
 * trigger pit that catches what the spawner drops. The template comes first because the spawner's
 * script needs a reference to it. A null from an early step is passed down to a later check, which
 * makes the build return false before the null is used.
 */
#include "Tools/SampleData/LevelSpawnerPit.h"

#include "Game/Framework/GameText.h"
#include "Game/Mechanics/LevelEventLogger.h"
#include "Game/Mechanics/Spawners.h"
#include "Game/Mechanics/TriggerBehaviours.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelSprites.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
// The objects sit ten IDs apart, at 9720, 9730, 9740 and 9750, and each one's components take IDs
// just above its own. A component offset of 10 or more would land on the next object.
constexpr int64_t kHolderID = kLevelSpawnerPitLocalID;
constexpr int64_t kBodyID = kLevelSpawnerPitLocalID + 10;
constexpr int64_t kSpawnerID = kLevelSpawnerPitLocalID + 20;
constexpr int64_t kPitID = kLevelSpawnerPitLocalID + 30;
// Heavy enough that the spawner's push of 120 for one step sends it about a unit to the left on its fall.
constexpr float kSpawnedMass = 2.0f;

// The position is local, so with a null parent it is the place in the scene. A failed creation is
// returned as null for the caller to check.
GameObject* PitObject(SampleFileBuilder& file, int64_t localID, const char* name, GameObject* parent, float x, float y)
{
    GameObject* go = MakeLevelObject(file, localID, name, kUntagged, parent);
    if (go != nullptr)
        go->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, y, 0.0f));
    return go;
}

// The body the spawner clones, kept under an inactive holder so the template itself never moves.
GameObject* AddSpawnedBodyTemplate(SampleFileBuilder& file, LevelSprites& sprites)
{
    GameObject* holder = PitObject(file, kHolderID, "SpawnerPrefabs", nullptr, 0.0f, 0.0f);
    if (holder == nullptr)
        return nullptr;
    // Only the holder is switched off. The body's own active flag is left alone, so a clone placed
    // outside the holder is not held inactive by it.
    holder->SetIsActiveInternal(false);
    GameObject* body = PitObject(file, kBodyID, "SpawnedBody", holder, 0.0f, 0.0f);
    Rigidbody2D* rigidbody = body != nullptr ? file.Create<Rigidbody2D>(kBodyID + 2) : nullptr;
    CircleCollider2D* circle = rigidbody != nullptr ? file.Create<CircleCollider2D>(kBodyID + 3) : nullptr;
    if (circle == nullptr)
        return nullptr;
    body->SetTag(LevelUserTag(Game::GameText::PieceTag));
    // The pit is put on this same layer further down; the two have to change together, or the pit
    // may no longer meet the bodies.
    body->SetLayer(kLevelSpawnedLayer);
    // Automatic mass would work the mass out from the collider's area, so it is turned off before
    // the fixed mass is set.
    rigidbody->SetUseAutoMass(false);
    rigidbody->SetMass(kSpawnedMass);
    // Half the drawn width, so the collider follows the sprite when the look is resized.
    circle->SetRadius(looks::kSpawnedBody.width / 2.0f);
    body->AppendComponentNoAwake(*rigidbody);
    body->AppendComponentNoAwake(*circle);
    sprites.Draw(file, *body, kBodyID + kLevelSpriteSlot, "SpawnedBody", looks::kSpawnedBody, kLevelBodyOrder);
    return body;
}
}

bool AddLevelSpawnerAndPit(SampleFileBuilder& file, LevelScripts& scripts, LevelSprites& sprites)
{
    GameObject* body = AddSpawnedBodyTemplate(file, sprites);
    GameObject* spawner = body != nullptr ? PitObject(file, kSpawnerID, "BodySpawner", nullptr, kLevelSpawnerX, kLevelSpawnerY) : nullptr;
    if (spawner == nullptr)
        return false;
    auto* spawn = dynamic_cast<Game::RandomImpulseSpawner*>(static_cast<Managed::System::Object*>(
        scripts.Add(*spawner, kSpawnerID + 2, Game::RandomImpulseSpawner::StaticClass())));
    if (spawn == nullptr)
        return false;
    // The script's field takes a managed reference, so the native template goes in through its
    // wrapper.
    spawn->bodyPrefab = zorbel::As<Managed::OrvanEngine::GameObject>(
        zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(body))));
    spawn->spawnInterval = kLevelSpawnInterval;
    spawn->firstDelay = 0.5f;

    // The pit lies 4.2 - 3.0 = 1.2 units left of the spawner and 3.0 - 1.9 = 1.1 below it. The
    // body's mass is tuned to that path, so moving either object, or changing the mass, can make
    // the bodies miss.
    GameObject* pit = PitObject(file, kPitID, "Pit", nullptr, kLevelPitX, kLevelPitY);
    BoxCollider2D* box = pit != nullptr ? file.Create<BoxCollider2D>(kPitID + 2) : nullptr;
    if (box == nullptr)
        return false;
    pit->SetLayer(kLevelSpawnedLayer);
    // A trigger reports the bodies that enter it without stopping them.
    box->SetIsTrigger(true);
    box->SetSize(Vector2f(looks::kPit.width, looks::kPit.height));
    pit->AppendComponentNoAwake(*box);
    sprites.Draw(file, *pit, kPitID + kLevelSpriteSlot, "Pit", looks::kPit, kLevelZoneOrder);
    // The logger first: it names each body as it falls in, before the destroyer takes it.
    scripts.Add(*pit, kPitID + 3, Game::LevelEventLogger::StaticClass());
    return scripts.Add(*pit, kPitID + 4, Game::TaggedDestroyerB::StaticClass()) != nullptr;
}
}

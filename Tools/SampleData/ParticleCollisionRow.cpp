/*
 * Adds a row of 2D colliders and the particle systems that fall on, bounce off, pass through or
 * push them, plus a chain of sub-emitters. AddParticleCollisionRow makes the colliders first, then
 * each system through AddRowSystem, and changes only the modules that system is about. Systems
 * name colliders by instance IDs worked out from the local IDs, so the offsets used on both sides
 * have to agree. A helper that cannot make its object returns null, and the row goes on without
 * that object.
 */
#include "Tools/SampleData/ParticleCollisionRow.h"

#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/ParticlesData.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleSpriteAssets.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleParticleEmitters.h"

namespace orvan::sample
{
namespace
{
// Places the object on the z = 0 plane. Callers number the components they add from localID + 2
// up, leaving localID + 1 alone.
GameObject* AddCollisionRowObject(SampleFileBuilder& file, int64_t localID, const char* name, float x, float y)
{
    GameObject* gameObject = MakeLevelObject(file, localID, name, kUntagged, nullptr);
    if (gameObject != nullptr)
        gameObject->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, y, 0.0f));
    return gameObject;
}

// Width and height are the full size of the box, centred on the object. If the box cannot be made,
// the object stays in the file without a collider.
BoxCollider2D* AddBox(SampleFileBuilder& file, GameObject& gameObject, int64_t localID, float width, float height)
{
    BoxCollider2D* box = file.Create<BoxCollider2D>(localID);
    if (box == nullptr)
        return nullptr;
    box->SetSize(Vector2f(width, height));
    gameObject.AppendComponentNoAwake(*box);
    return box;
}

// A looping system of small particles of one colour at (x, y) with the shape off, start speed 0 and a fixed seed.
ParticleSystem* AddRowSystem(SampleFileBuilder& file, int64_t localID, const char* name, float x, float y, int32_t seed, float lifetime,
    const ColorRGBAf& color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f))
{
    // The system and its renderer take IDs offset from localID, so two rows' base IDs must lie far
    // enough apart for these not to meet; the header spaces them by 10.
    GameObject* gameObject = AddCollisionRowObject(file, localID, name, x, y);
    ParticleSystem* system = gameObject != nullptr
        ? AddStillWorldParticles(file, *gameObject, localID + 2, localID + kParticleRendererLocalIDOffset, seed, kCollisionParticleSize, lifetime)
        : nullptr;
    if (system == nullptr)
        return nullptr;
    ParticleSystemModules& modules = *system->modules;
    modules.initial.startColor.maxColor = color;
    return system;
}

// World collisions with the 2D physics scene, leaving the KillZone's layer out.
void CollideWith2DWorld(CollisionModule& collision, float bounce)
{
    collision.enabled = true;
    collision.type = kCollisionTypeWorld;
    collision.collisionMode = kCollisionMode2D;
    // One bit a layer: with layer 8 the mask is 0xFFFFFEFF, every bit set but the KillZone's.
    collision.collidesWith = ~(1u << kKillZoneLayer);
    MinMaxCurveReset(collision.m_Bounce, kMinMaxStateConstant, bounce);
}

void AddColliders(SampleFileBuilder& file)
{
    // The position is the box's centre, so half of the 0.4 height is taken off the top: the centre
    // is at -4.5 and the box spans -4.7 to -4.3. It gets no rigid body, which keeps it static.
    if (GameObject* floor = AddCollisionRowObject(file, kCollisionFloorLocalID, "Floor", 0.0f, kCollisionFloorTop - 0.2f))
        AddBox(file, *floor, kCollisionFloorLocalID + 2, 5.6f, 0.4f);
    if (GameObject* zone = AddCollisionRowObject(file, kKillZoneLocalID, "KillZone", kKillZoneCentre[0], kKillZoneCentre[1]))
    {
        // Has to be the layer that CollideWith2DWorld masks out, or particles would also collide
        // with the zone.
        zone->SetLayer(kKillZoneLayer);
        AddBox(file, *zone, kKillZoneLocalID + 2, kKillZoneSize[0], kKillZoneSize[1]);
    }
    // The centre at -4.05 less half the 0.5 height gives -4.3, the floor's top, so the box starts
    // at rest instead of dropping or overlapping.
    if (GameObject* box = AddCollisionRowObject(file, kPushedBoxLocalID, "PushedBox", kPushedBoxStart[0], kPushedBoxStart[1]))
        if (Rigidbody2D* body = file.Create<Rigidbody2D>(kPushedBoxLocalID + 2))
        {
            box->AppendComponentNoAwake(*body);
            AddBox(file, *box, kPushedBoxLocalID + 3, 0.5f, 0.5f);
        }
    // Needs no collider: the Bounce system collides with a plane taken from this object's
    // transform.
    AddCollisionRowObject(file, kBouncePlaneLocalID, "BouncePlane", 0.0f, kBouncePlaneHeight);
}
}

void AddParticleCollisionRow(SampleFileBuilder& file)
{
    // Comes first, so that the colliders and the plane named by ID below are already in the file.
    AddColliders(file);
    // Starts 1.3 above the floor. Under a gravity of 9.81 the fall takes about 0.5 s, which leaves
    // most of the 3 s lifetime for lying on the floor.
    if (ParticleSystem* rain = AddRowSystem(file, kRainParticlesLocalID, "Rain", -2.0f, -3.0f, 21, 3.0f, kRainColor))
    {
        MinMaxCurveReset(rain->modules->initial.gravityModifier, kMinMaxStateConstant, 1.0f);
        CollideWith2DWorld(rain->modules->collision, 0.0f);
    }
    if (ParticleSystem* bounce = AddRowSystem(file, kBounceParticlesLocalID, "Bounce", 0.8f, -0.4f, 22, 2.0f, kBounceColor))
    {
        MinMaxCurveReset(bounce->modules->initial.gravityModifier, kMinMaxStateConstant, 1.0f);
        // Two a second with a 2 s lifetime keeps about four particles in the air, few enough to
        // follow one by one.
        MinMaxCurveReset(bounce->modules->emission.emissionData.rateOverTime, kMinMaxStateConstant, 2.0f);
        CollisionModule& collision = bounce->modules->collision;
        collision.enabled = true;
        // The plane slot takes the ID one past the object's own, its transform, not the object.
        // The collision type and bounce stay as the module has them.
        collision.planes[0] = file.InstanceIDOf(kBouncePlaneLocalID + 1);
    }
    if (ParticleSystem* sieve = AddRowSystem(file, kSieveParticlesLocalID, "Sieve", kKillZoneCentre[0], -2.6f, 23, 3.0f, kSieveColor))
    {
        MinMaxCurveReset(sieve->modules->initial.gravityModifier, kMinMaxStateConstant, 1.0f);
        TriggerModule& trigger = sieve->modules->trigger;
        trigger.enabled = true;
        // The + 2 is the ID AddColliders gave the zone's box. The zone's top is at -3.1, so
        // particles from -2.6 fall 0.5 before they are inside.
        trigger.collisionShapes[0] = file.InstanceIDOf(kKillZoneLocalID + 2);
    }
    // Level with the box's centre, and 0.95 from its left side at -0.25: at speed 4 a particle
    // gets there in about 0.24 s.
    if (ParticleSystem* pusher = AddRowSystem(file, kPusherParticlesLocalID, "Pusher", -1.2f, kPushedBoxStart[1], 24, 1.5f, kPusherColor))
    {
        // Emitted along the emitter's z, turned onto the screen's x.
        pusher->GetGameObject().GetTransformPtr<Transform>()->SetLocalRotation(EulerToQuaternion(Vector3f(0.0f, 1.57079632679f, 0.0f), RotationOrder::ZXY));
        MinMaxCurveReset(pusher->modules->initial.startSpeed, kMinMaxStateConstant, 4.0f);
        MinMaxCurveReset(pusher->modules->emission.emissionData.rateOverTime, kMinMaxStateConstant, 30.0f);
        CollideWith2DWorld(pusher->modules->collision, 0.0f);
        pusher->modules->collision.colliderForce = 10.0f;
    }
    // Kept in a variable outside the block because Fireworks links to it below. It stands at x =
    // 50, far from the row, since its particles are to appear where a parent particle dies.
    ParticleSystem* sparks = AddRowSystem(file, kSparksParticlesLocalID, "Sparks", 50.0f, 0.0f, 25, 3.0f, kSparksColor);
    if (sparks != nullptr)
    {
        ParticleSystemEmissionData& data = sparks->modules->emission.emissionData;
        // With no steady rate, the single burst alone decides the count: exactly kSparksPerDeath
        // for a death.
        MinMaxCurveReset(data.rateOverTime, kMinMaxStateConstant, 0.0f);
        data.burstCount = 1;
        MinMaxCurveReset(data.bursts[0].countCurve, kMinMaxStateConstant, static_cast<float>(kSparksPerDeath));
        // Half a spark's size, so the sparks still show around the embers they give birth to.
        if (ParticleSystem* embers = AddRowSystem(file, kEmbersParticlesLocalID, "Embers", 50.0f, 0.0f, 27, kEmbersLifetime, kEmbersColor))
        {
            ParticleSystemModules& modules = *embers->modules;
            MinMaxCurveReset(modules.initial.startSize, kMinMaxStateConstant, 0.5f * kCollisionParticleSize);
            MinMaxCurveReset(modules.initial.gravityModifier, kMinMaxStateConstant, 1.0f);
            // Four a second living 0.5 s each leaves about two embers alive around a spark at a
            // time.
            MinMaxCurveReset(modules.emission.emissionData.rateOverTime, kMinMaxStateConstant, kEmbersPerSecond);
            modules.emission.emissionData.burstCount = 0;
            sparks->modules->sub.enabled = true;
            // The link needs the child's instance ID, so Embers is made before it is linked to
            // Sparks, and Sparks before Fireworks.
            sparks->modules->sub.subEmitters.push_back(SubEmitterData{embers->GetInstanceID(), kSubEmitterBirth, 0, 1.0f});
        }
    }
    if (ParticleSystem* fireworks = AddRowSystem(file, kFireworksParticlesLocalID, "Fireworks", kFireworksOrigin[0], kFireworksOrigin[1], 26,
            kFireworksLifetime))
    {
        // Up the screen: the emitter's z turned onto y.
        fireworks->GetGameObject().GetTransformPtr<Transform>()->SetLocalRotation(EulerToQuaternion(Vector3f(-1.57079632679f, 0.0f, 0.0f), RotationOrder::ZXY));
        // A looping system would send up another particle every second; this one fires its burst
        // once.
        fireworks->readOnlyState->looping = false;
        fireworks->readOnlyState->lengthInSec = 1.0f;
        ParticleSystemModules& modules = *fireworks->modules;
        // Speed 1 over a lifetime of 1 s carries the particle from y 2.2 to about 3.2, where it
        // dies and sets off the sparks.
        MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateConstant, kFireworksSpeed);
        ParticleSystemEmissionData& data = modules.emission.emissionData;
        MinMaxCurveReset(data.rateOverTime, kMinMaxStateConstant, 0.0f);
        data.burstCount = 1;
        MinMaxCurveReset(data.bursts[0].countCurve, kMinMaxStateConstant, 1.0f);
        // Without Sparks the firework still rises, but nothing follows its death.
        if (sparks != nullptr)
        {
            modules.sub.enabled = true;
            modules.sub.subEmitters.push_back(SubEmitterData{sparks->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
        }
    }
}
}

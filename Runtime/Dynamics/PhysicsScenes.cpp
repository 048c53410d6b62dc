// The table of physics scenes: each record's kit scene made from the physics settings and
// released again, handles, lookups and the re-creation of empty scenes after a level unload.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PlayerLoop/RuntimeScene.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr uint32_t kTriggerTriggerReports = 0x10000;
constexpr uint32_t kEnableCCD = 0x4;
constexpr uint32_t kEnablePCM = 0x200;
constexpr uint32_t kAdaptiveForce = 0x10;
constexpr uint32_t kKinematicPairs = 0x40;
constexpr uint32_t kKinematicStaticPairs = 0x20;
constexpr uint32_t kEnhancedDeterminism = 0x100000;
constexpr int32_t kMultiBoxPruning = 1;
constexpr uint32_t kUpAxisY = 1;

// What a scene is made from: the physics settings, or these values when there are none.
struct SceneSettings
{
    Vector3f gravity{0.0f, -9.81f, 0.0f};
    // Without settings the descriptor keeps its own (0.2 x the speed scale).
    bool hasBounceThreshold = false;
    float bounceThreshold = 0.0f;
    int32_t contactsGeneration = 1;
    bool adaptiveForce = false;
    int32_t contactPairsMode = 0;
    int32_t broadphaseType = 0;
    int32_t frictionType = 0;
    bool enhancedDeterminism = false;
    bool unifiedHeightmaps = true;
    // The bounds and subdivisions are read only for multi-box pruning. Without physics settings
    // broadphaseType stays 0, so these zero extents never reach AddBroadPhaseRegions.
    Vector3f worldCenter{0.0f, 0.0f, 0.0f};
    Vector3f worldExtent{0.0f, 0.0f, 0.0f};
    int32_t subdivisions = 1;
};

// Reads the settings afresh at each call, so a scene made again gets the values current at that
// moment. With no manager the defaults above come back and hasBounceThreshold stays false.
SceneSettings ReadSceneSettings()
{
    SceneSettings settings;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return settings;
    settings.gravity = manager->GetGravity();
    settings.hasBounceThreshold = true;
    settings.bounceThreshold = manager->GetBounceThreshold();
    settings.contactsGeneration = manager->GetContactsGeneration();
    settings.adaptiveForce = manager->GetEnableAdaptiveForce();
    settings.contactPairsMode = manager->GetContactPairsMode();
    settings.broadphaseType = manager->GetBroadphaseType();
    settings.frictionType = manager->GetFrictionType();
    settings.enhancedDeterminism = manager->GetEnableEnhancedDeterminism();
    settings.unifiedHeightmaps = manager->GetEnableUnifiedHeightmaps();
    settings.worldCenter = manager->GetWorldBounds().m_Center.value;
    settings.worldExtent = manager->GetWorldBounds().m_Extent.value;
    settings.subdivisions = manager->GetWorldSubdivisions();
    return settings;
}

// Trigger reports and continuous detection are on in every scene; the rest follows the settings.
// contactPairsMode is read as two independent bits, so 3 turns on both kinds of kinematic pairs:
// with contactsGeneration 1 and the other options off, the result is 0x10000 | 0x4 | 0x200 | 0x40
// | 0x20 = 0x10264.
uint32_t SceneFlags(const SceneSettings& settings)
{
    uint32_t flags = kTriggerTriggerReports | kEnableCCD;
    if (settings.contactsGeneration == 1)
        flags |= kEnablePCM;
    if (settings.adaptiveForce)
        flags |= kAdaptiveForce;
    if ((settings.contactPairsMode & 1) != 0)
        flags |= kKinematicPairs;
    if ((settings.contactPairsMode & 2) != 0)
        flags |= kKinematicStaticPairs;
    if (settings.enhancedDeterminism)
        flags |= kEnhancedDeterminism;
    return flags;
}

// The world bounds cut into subdivisions x subdivisions regions across the ground. The count
// comes from data, so it is held to what a scene takes.
void AddBroadPhaseRegions(PhysicsScene& record, const SceneSettings& settings)
{
    int32_t subdivisions = settings.subdivisions;
    const int32_t limit = static_cast<int32_t>(physkit::BroadPhaseExt::kMaxSubdivisions);
    if (subdivisions < 1 || subdivisions > limit)
    {
        char text[160];
        std::snprintf(text, sizeof(text), "The physics world subdivisions (%d) must lie between 1 and %d; %d are used", subdivisions, limit,
            std::clamp(subdivisions, 1, limit));
        DebugStringToFile(text, __FILE__, __LINE__, kScriptingWarning);
        // The clamp must come before the call below, which fills a fixed array of kMaxSubdivisions
        // squared cells: a setting of 0 becomes 1, and one above the limit becomes the limit.
        subdivisions = std::clamp(subdivisions, 1, limit);
    }
    const Vector3f& c = settings.worldCenter;
    const Vector3f& e = settings.worldExtent;
    // Centre and half-size become two corners: a centre x of 10 with an extent of 250 spans -240
    // to 260.
    const physkit::Bounds3 world{physkit::Vec3(c.x - e.x, c.y - e.y, c.z - e.z), physkit::Vec3(c.x + e.x, c.y + e.y, c.z + e.z)};
    physkit::Bounds3 cells[physkit::BroadPhaseExt::kMaxSubdivisions * physkit::BroadPhaseExt::kMaxSubdivisions];
    const uint32_t count = physkit::BroadPhaseExt::createRegionsFromWorldBounds(cells, world, static_cast<uint32_t>(subdivisions), kUpAxisY);
    if (count == 0)
    {
        ErrorString("The physics world bounds must be finite with no negative extent; the scene has no broadphase regions");
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        // A refused region is skipped, so regionIDs can hold fewer entries than there are cells.
        const uint32_t id = record.scene->addBroadPhaseRegion(physkit::BroadPhaseRegion{cells[i], nullptr}, false);
        if (id != physkit::Scene::kInvalidRegion)
            record.regionIDs.push_back(static_cast<int32_t>(id));
    }
}

// Makes the record's kit scene and what belongs to it; false (logged) when the kit refuses.
bool CreateKitScene(PhysicsScene& record)
{
    // The height-field variant is registered on the physics object that all scenes share, not on
    // the scene, so each creation sets it again from the current settings.
    PhysXSDK& sdk = GetPhysXSDK();
    physkit::Physics& physics = *sdk.physics;
    const SceneSettings settings = ReadSceneSettings();
    if (settings.unifiedHeightmaps)
        physkit::RegisterUnifiedHeightFields(physics);
    else
        physkit::RegisterHeightFields(physics);

    physkit::SceneDesc desc(physics.getTolerancesScale());
    desc.gravity = physkit::Vec3(settings.gravity.x, settings.gravity.y, settings.gravity.z);
    // The project's threshold, not the descriptor's 2: an empty scene made again after every level
    // unload would otherwise lose it for good.
    if (settings.hasBounceThreshold)
        desc.bounceThresholdVelocity = settings.bounceThreshold;
    desc.cpuDispatcher = &sdk.dispatcher;
    desc.filterShader = &PhysicsFilterShader;
    desc.flags = SceneFlags(settings);
    desc.broadPhaseType = settings.broadphaseType == kMultiBoxPruning ? physkit::BroadPhaseType::eMBP : physkit::BroadPhaseType::eSAP;
    record.scene = physics.createScene(desc);
    if (record.scene == nullptr)
    {
        ErrorString("The physics scene could not be created");
        return false;
    }
    if (settings.broadphaseType == kMultiBoxPruning)
        AddBroadPhaseRegions(record, settings);
    record.scene->setFrictionType(static_cast<physkit::FrictionType>(settings.frictionType));
    // The receiver keeps a reference to the record, so the record must stay at its address while
    // the receiver lives. The scene table holds pointers, so growing or compacting it moves no
    // record.
    record.callbackReceiver = ORVAN_NEW(SimulationCallbackReceiver, kMemPhysics, record);
    record.scene->setSimulationEventCallback(record.callbackReceiver);
    record.controllerManager = physkit::CreateControllerManager(*record.scene, false);
    record.material = physics.createMaterial(1.0f, 1.0f, 0.01f);
    return true;
}

// Undoes CreateKitScene and also copes with a record that was only partly made. Each pointer is
// cleared after its release, so the same record can be filled again. The controller manager, made
// from the kit scene, goes before it. The record's handle and depth buckets are left alone.
void ReleaseKitScene(PhysicsScene& record)
{
    if (record.material != nullptr)
        record.material->release();
    record.material = nullptr;
    if (record.controllerManager != nullptr)
        record.controllerManager->release();
    record.controllerManager = nullptr;
    // The kit scene lets go of the receiver before the receiver is deleted; otherwise it would
    // hold a dangling pointer until its own release.
    if (record.scene != nullptr)
        record.scene->setSimulationEventCallback(nullptr);
    ORVAN_DELETE(record.callbackReceiver, kMemPhysics);
    record.callbackReceiver = nullptr;
    record.regionIDs.clear_dealloc();
    if (record.scene != nullptr)
        record.scene->release();
    record.scene = nullptr;
    // The loop ends only because each unlink takes the head record off the list.
    while (record.interpolationHead != nullptr)
        UnlinkInterpolationRecord(record, *record.interpolationHead);
}

// Walks the table and also returns a record whose kit scene is missing. DestroyPhysicsScene needs
// that to remove such a record; GetPhysicsScene filters it out for everyone else.
PhysicsScene* FindRecord(int32_t handle)
{
    const PhysicsGlobals& globals = GetPhysicsGlobals();
    if (globals.scenes == nullptr)
        return nullptr;
    for (PhysicsScene* scene : *globals.scenes)
        if (scene->handle == handle)
            return scene;
    return nullptr;
}
}

// One instance, built at the first call and kept for the rest of the program, so handles go on
// counting across a shutdown and a new start-up.
PhysicsGlobals& GetPhysicsGlobals()
{
    static PhysicsGlobals globals;
    return globals;
}

const dynamic_array<PhysicsScene*>& GetPhysicsSceneList()
{
    static const dynamic_array<PhysicsScene*> none(kMemPhysics);
    const PhysicsGlobals& globals = GetPhysicsGlobals();
    return globals.scenes != nullptr ? *globals.scenes : none;
}

// The record enters the table only once its kit scene exists, so a failure leaves nothing to find.
// The handle is spent either way: if the scene with handle 3 fails, the next one gets 4.
int32_t CreatePhysicsScene()
{
    PhysicsGlobals& globals = GetPhysicsGlobals();
    if (GetPxPhysics() == nullptr || globals.scenes == nullptr)
        return -1;
    WaitForPendingPhysicsJobs();
    PhysicsScene* scene = ORVAN_NEW(PhysicsScene, kMemPhysics);
    scene->handle = globals.nextHandle++;
    if (!CreateKitScene(*scene))
    {
        ReleaseKitScene(*scene);
        ORVAN_DELETE(scene, kMemPhysics);
        return -1;
    }
    globals.scenes->push_back(scene);
    return scene->handle;
}

// An unknown handle is ignored, and as handles are not reused, destroying a scene twice does
// nothing the second time.
void DestroyPhysicsScene(int32_t handle)
{
    PhysicsGlobals& globals = GetPhysicsGlobals();
    PhysicsScene* scene = FindRecord(handle);
    if (scene == nullptr)
        return;
    WaitForPendingPhysicsJobs();
    // Bodies still in the scene give their actors back while their handle still finds the
    // record, leaving no link into it.
    for (Rigidbody*& head : scene->depthBuckets)
        while (head != nullptr)
            head->ReleaseActor();
    // Picks up bodies that still have an interpolation record here. Like the loop above, it relies
    // on ReleaseActor to take the body's links out of the record.
    while (scene->interpolationHead != nullptr)
        scene->interpolationHead->body->ReleaseActor();
    dynamic_array<PhysicsScene*>& table = *globals.scenes;
    auto found = std::find(table.begin(), table.end(), scene);
    // Shifts the later pointers down, which keeps creation order: removing B from A, B, C leaves
    // A, C. Moving the last pointer into the gap would break the order GetPhysicsSceneList
    // promises.
    std::copy(found + 1, table.end(), found);
    table.resize(table.size() - 1);
    ReleaseKitScene(*scene);
    ORVAN_DELETE(scene, kMemPhysics);
}

bool IsDefaultPhysicsScene(int32_t handle)
{
    return handle == GetPhysicsGlobals().defaultSceneHandle;
}

int32_t GetDefaultPhysicsSceneHandle()
{
    return GetPhysicsGlobals().defaultSceneHandle;
}

PhysicsScene* GetPhysicsScene(int32_t handle)
{
    PhysicsScene* scene = FindRecord(handle);
    // A record whose re-creation failed has no kit scene to work with.
    return scene != nullptr && scene->scene != nullptr ? scene : nullptr;
}

// The default scene also steps in when the loaded scene's record has no kit scene, since
// GetPhysicsScene returns null for it. The result is still null when there is no usable default
// scene.
PhysicsScene* GetPhysicsSceneForGameObject(const GameObject& gameObject)
{
    Transform* transform = gameObject.GetTransformPtr<Transform>();
    const RuntimeScene* loaded = transform != nullptr ? transform->GetRuntimeScene() : nullptr;
    if (loaded != nullptr)
        if (PhysicsScene* scene = GetPhysicsScene(loaded->GetPhysicsSceneHandle()))
            return scene;
    return GetPhysicsScene(GetDefaultPhysicsSceneHandle());
}

// Records stay in the table with their handles, so handles and record pointers held elsewhere
// remain valid, while pointers to the old kit scene do not. A record left without a kit scene by
// an earlier failure is tried again here.
void RecreateEmptyPhysicsScenes()
{
    const PhysicsGlobals& globals = GetPhysicsGlobals();
    if (GetPxPhysics() == nullptr || globals.scenes == nullptr)
        return;
    WaitForPendingPhysicsJobs();
    constexpr uint32_t kAllActors = static_cast<uint32_t>(physkit::ActorTypeFlag::eRIGID_STATIC) | static_cast<uint32_t>(physkit::ActorTypeFlag::eRIGID_DYNAMIC);
    for (PhysicsScene* scene : *globals.scenes)
    {
        if (scene->scene != nullptr && scene->scene->getNbActors(kAllActors) != 0)
            continue;
        ReleaseKitScene(*scene);
        CreateKitScene(*scene);
    }
}

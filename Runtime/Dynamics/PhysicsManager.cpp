/*
 * Keeps the project's physics settings, moves them to and from serialized data, and hands some of
 * them to the physics kit. A read passes several values through setters that clamp or refuse them,
 * then repairs the layer matrix; AwakeAfterLoad afterwards pushes gravity and the bounce threshold
 * into the existing scenes and refreshes the default material. Several setters and most of Reset
 * work only while the kit is loaded, so without it those fields keep their earlier values. The
 * object also carries two run-time queues, job groups to wait for and messages to post later,
 * which are not serialized.
 */
#include "Runtime/Dynamics/PhysicsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "Runtime/Dynamics/CollisionMeshCooking.h"
#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Jobs/JobScheduleBatch.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

ORVAN_IMPLEMENT_CLASS(PhysicsManager, &PhysicsManager::InitializeClass, nullptr, &PhysicsManager::CleanupClass)

namespace
{
// Passed to SetVersion by TransferFields. The converting read tests stored versions against 1, 3
// and up to 7, so a layout change needs a new number here and a branch there for the old data.
constexpr int kPhysicsManagerVersion = 10;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t kLayerMatrixMetaFlags = kHiddenFieldFlag;
constexpr uint32_t kClothToggleMetaFlags = 0x800000;
constexpr int32_t kMaxSolverIterations = 255;
// One step below the largest float (bits 0x7F7FFFFE).
constexpr float kMaxFriction = 3.40282326e38f;

bool SdkLoaded()
{
    return GetPxPhysics() != nullptr;
}

// For example -1 gives 0, 0.6 stays, and infinity gives kMaxFriction. NaN fails both comparisons
// and so falls through to 0.
float LimitFriction(float friction)
{
    // Not finite below (NaN) and negative values become 0.
    return friction > kMaxFriction ? kMaxFriction : friction >= 0.0f ? friction : 0.0f;
}

// True for the converting read alone. The branches for older layouts are compiled only there; the
// plain stream read expects the current layout.
template<class TTransfer>
constexpr bool kIsConvertingRead = std::is_same_v<TTransfer, ConvertingReadTransfer>;
}

void ApplyDefaultMaterialValues(physkit::Material& material, const DefaultMaterialValues& values)
{
    material.setDynamicFriction(LimitFriction(values.dynamicFriction));
    material.setStaticFriction(LimitFriction(values.staticFriction));
    // Same pattern as LimitFriction: 1.5 gives 1, -0.2 gives 0, and NaN fails both comparisons and
    // gives 0.
    material.setRestitution(values.restitution > 1.0f ? 1.0f : values.restitution >= 0.0f ? values.restitution : 0.0f);
    // Tested as an integer before the cast, so a value outside 0..3 never becomes a CombineMode
    // and the material keeps the mode it had.
    if (values.frictionCombine >= 0 && values.frictionCombine <= 3)
        material.setFrictionCombineMode(static_cast<physkit::CombineMode>(values.frictionCombine));
    if (values.restitutionCombine >= 0 && values.restitutionCombine <= 3)
        material.setRestitutionCombineMode(static_cast<physkit::CombineMode>(values.restitutionCombine));
}

PhysicsManager::PhysicsManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_LayerCollisionMatrix(label)
    , m_PendingJobs(kMemPhysics)
{
    // A set bit means the two layers collide, so a new matrix lets every layer meet every other.
    // All code that indexes rows relies on there being kLayerCount of them.
    m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
    CreateFastCooker(m_FastCooker, GetPhysXSDK().foundation);
}

PhysicsManager::~PhysicsManager()
{
    ReleaseFastCooker();
}

void PhysicsManager::ReleaseFastCooker()
{
    ReleaseCooker(&m_FastCooker);
}

void PhysicsManager::CleanupBeforeDestroy()
{
    // Messages still waiting are dropped, not posted.
    m_DeferredMessages.clear();
    GlobalGameManager::CleanupBeforeDestroy();
}

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (!SdkLoaded())
        return;
    // The negated test refuses NaN as well as 0 and negative values. The earlier offset stays,
    // also when the bad value came from a read.
    if (!(offset > 0.0f))
    {
        ErrorStringObject("The default contact offset must be greater than zero", GetInstanceID());
        return;
    }
    m_DefaultContactOffset = offset;
}

void PhysicsManager::SetSleepThreshold(float threshold)
{
    if (SdkLoaded())
        m_SleepThreshold = threshold;
}

void PhysicsManager::SetClothInterCollisionDistance(float distance)
{
    if (SdkLoaded() && distance != m_ClothInterCollisionDistance)
        m_ClothInterCollisionDistance = distance;
}

void PhysicsManager::SetClothInterCollisionStiffness(float stiffness)
{
    if (SdkLoaded() && stiffness != m_ClothInterCollisionStiffness)
        m_ClothInterCollisionStiffness = stiffness;
}

bool PhysicsManager::GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) const
{
    // The check protects both the row index and the shift, which is undefined for 32 or more. For
    // layers 3 and 5 the answer is bit 5 (0x20) of row 3: clear means ignored.
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "layer numbers must be between 0 and %d", kLayerCount - 1);
        ErrorStringObject(text, GetInstanceID());
        return false;
    }
    // Row a only: the matrix is kept as the project stored it.
    return (m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

void PhysicsManager::SetIgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore)
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        GetIgnoreLayerCollision(layerA, layerB); // posts the range error
        return;
    }
    // For layers 3 and 5 this changes bit 5 of row 3, then bit 3 of row 5, so the answer is the
    // same in either order. With equal layers the same bit is written twice, to the same effect.
    for (auto [row, bit] : {std::pair{layerA, layerB}, std::pair{layerB, layerA}})
    {
        if (ignore)
            m_LayerCollisionMatrix[row] &= ~(1u << bit);
        else
            m_LayerCollisionMatrix[row] |= 1u << bit;
    }
}

void PhysicsManager::UpdateDefaultMaterial()
{
    physkit::Physics* physics = GetPxPhysics();
    // Resolved before the kit is checked, so GetDefaultMaterialObject is up to date even when
    // there is no material to change.
    m_DefaultMaterialObject = m_DefaultMaterial != 0 ? InstanceIdToObject(m_DefaultMaterial) : nullptr;
    if (physics == nullptr)
        return;
    physkit::Material* first = nullptr;
    // Asks for one material starting at index 0; the return value is the number written, so a kit
    // without materials ends the update here.
    if (physics->getMaterials(&first, 1, 0) != 1 || first == nullptr)
        return;
    // Physic material assets are not part of this build, so whatever the reference names, the
    // defaults apply.
    ApplyDefaultMaterialValues(*first, DefaultMaterialValues());
}

void PhysicsManager::WaitForPendingPhysicsJobs()
{
    for (JobGroupHandle& handle : m_PendingJobs)
    {
        // Kicked before each wait, because a group whose jobs still sit in the batch could not
        // finish. With no pending groups nothing is kicked.
        if (JobScheduleBatch* batch = GetJobBatchDispatcher())
            batch->KickJobs();
        if (!handle.IsNull())
            SyncJobGroup(handle);
    }
    // Done only after every group has finished. The storage is given back too, not just the count
    // set to zero.
    m_PendingJobs.clear_dealloc();
}

void PhysicsManager::AddDeferredMessage(const char* text, int32_t instanceID, bool isWarning)
{
    // Null text is kept as an empty string. Equal messages are not merged here, while
    // RemoveDeferredMessage takes out every entry with the same text and object.
    m_DeferredMessages.push_back(DeferredPhysicsMessage{text != nullptr ? text : "", instanceID, isWarning});
}

void PhysicsManager::RemoveDeferredMessage(const char* text, int32_t instanceID)
{
    std::erase_if(m_DeferredMessages,
        [&](const DeferredPhysicsMessage& message) { return message.instanceID == instanceID && message.text == text; });
}

void PhysicsManager::PostDeferredMessages()
{
    if (m_DeferredMessages.empty())
        return;
    // Taken first: a message's listener may leave another for the next step.
    std::vector<DeferredPhysicsMessage> messages;
    // The swap leaves the member empty, so a message added during the loop neither disturbs the
    // iteration nor gets posted in this call.
    messages.swap(m_DeferredMessages);
    for (const DeferredPhysicsMessage& message : messages)
    {
        // The text, a blank, then where the object sits ("Scene hierarchy path" and its quoted path).
        core::string text(message.text.c_str());
        text += " ";
        text += DescribeHierarchyPath(InstanceIdToObject(message.instanceID));
        LogMessageOnce(text, message.isWarning ? kScriptingWarning : kError, message.instanceID);
    }
}

void PhysicsManager::SetDefaultSolverIterations(int32_t iterations)
{
    // 0 becomes 1 and 300 becomes 255. Unlike the contact offset setter, this one also works
    // without the kit; ApplyReadSolverCounts adds that condition for reads.
    m_DefaultSolverIterations = std::clamp(iterations, 1, kMaxSolverIterations);
}

void PhysicsManager::SetDefaultSolverVelocityIterations(int32_t iterations)
{
    m_DefaultSolverVelocityIterations = std::clamp(iterations, 1, kMaxSolverIterations);
}

// Without the kit both counts keep their earlier values, in line with the sleep threshold and
// contact offset, whose setters make the same check.
void PhysicsManager::ApplyReadSolverCounts(int32_t iterations, int32_t velocityIterations)
{
    if (!SdkLoaded())
        return;
    SetDefaultSolverIterations(iterations);
    SetDefaultSolverVelocityIterations(velocityIterations);
}

// Old or damaged data may hold another number of rows; the filter reads 32, so missing rows
// collide with every layer and extra ones go.
void PhysicsManager::ResizeLayerMatrixAfterRead()
{
    if (m_LayerCollisionMatrix.size() == static_cast<size_t>(kLayerCount))
        return;
    // The text is built before the resize because it reports the row count that was read. From 30
    // rows two full rows are added; from 40 the last eight are cut.
    char text[160];
    std::snprintf(text, sizeof(text), "The layer collision matrix holds %d rows instead of %d; missing rows collide with every layer",
        static_cast<int>(m_LayerCollisionMatrix.size()), kLayerCount);
    DebugStringToFile(text, __FILE__, __LINE__, kScriptingWarning, GetInstanceID());
    m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
}

bool PhysicsManager::GetInterpolationEnabled() const
{
    // The switch keeps its own value while the kit is missing, so it counts again once the kit is
    // loaded.
    return m_InterpolationEnabled && SdkLoaded();
}

int32_t PhysicsManager::CreatePhysicsSceneHandle()
{
    return CreatePhysicsScene();
}

void PhysicsManager::DestroyPhysicsSceneHandle(int32_t handle)
{
    DestroyPhysicsScene(handle);
}

bool PhysicsManager::IsDefaultPhysicsSceneHandle(int32_t handle) const
{
    return IsDefaultPhysicsScene(handle);
}

int32_t PhysicsManager::GetDefaultPhysicsSceneHandleValue() const
{
    return GetDefaultPhysicsSceneHandle();
}

void WaitForPendingPhysicsJobs()
{
    if (PhysicsManager* settings = GetPhysicsManagerPtr())
        settings->WaitForPendingPhysicsJobs();
}

// The module's start-up and shutdown, while the module runs in this build.
void PhysicsManager::InitializeClass()
{
    if (IsPhysicsModuleRunning())
        PhysicsStartup();
}

// Also after a start-up that stopped half way: the shutdown releases whatever was made.
void PhysicsManager::CleanupClass()
{
    PhysicsShutdown();
}

void PhysicsManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    if (GetPxPhysics() == nullptr)
        return;
    const Vector3f gravity = m_Gravity.value;
    for (PhysicsScene* scene : GetPhysicsSceneList())
    {
        // An entry in the list may have no kit scene behind it; it is passed over.
        if (scene->scene == nullptr)
            continue;
        scene->scene->setGravity(physkit::Vec3(gravity.x, gravity.y, gravity.z));
        scene->scene->setBounceThresholdVelocity(m_BounceThreshold);
    }
    // The kit's material 0 is shared, so only the registered settings object may write it; another
    // instance loaded beside it must not replace those values.
    if (GetGlobalManager(kPhysicsManagerIndex) == this)
        UpdateDefaultMaterial();
}

// Without the kit only the base class is reset. The values repeat the member initializers in the
// header, so a changed default has to be changed in both places. The interpolation switch, the
// deferred messages and the pending jobs are left alone.
void PhysicsManager::Reset()
{
    GlobalGameManager::Reset();
    if (!SdkLoaded())
        return;
    m_Gravity.value = Vector3f(0.0f, -9.81f, 0.0f);
    m_DefaultMaterial = 0;
    m_BounceThreshold = 2.0f;
    m_SleepThreshold = 0.005f;
    m_DefaultContactOffset = 0.01f;
    m_DefaultSolverIterations = 6;
    m_DefaultSolverVelocityIterations = 1;
    m_QueriesHitBackfaces = false;
    m_QueriesHitTriggers = true;
    m_EnableAdaptiveForce = false;
    m_ClothInterCollisionDistance = 0.0f;
    m_ClothInterCollisionStiffness = 0.0f;
    m_ContactsGeneration = 1;
    // Emptied first because resize fills only the rows it adds; without this, rows with cleared
    // bits would survive the reset.
    m_LayerCollisionMatrix.clear();
    m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
    m_AutoSimulation = true;
    m_AutoSyncTransforms = false;
    m_ReuseCollisionCallbacks = false;
    m_ClothInterCollisionSettingsToggle = false;
    m_ContactPairsMode = 0;
    m_BroadphaseType = 0;
    m_WorldBounds = StoredWorldBounds();
    m_WorldSubdivisions = 8;
    m_FrictionType = 0;
    m_EnableEnhancedDeterminism = false;
    m_EnableUnifiedHeightmaps = true;
    // Comes after the reference is set to 0, so that the resolved object is cleared along with it.
    UpdateDefaultMaterial();
}

// Reads go through the setters and clamps; the other transfers see the stored values as they are.
template<class TTransfer>
void PhysicsManager::TransferFields(TTransfer& transfer)
{
    constexpr bool reading = TTransfer::IsReading();
    transfer.SetVersion(kPhysicsManagerVersion);
    transfer.Transfer(m_Gravity, "m_Gravity");
    TransferPPtr(transfer, m_DefaultMaterial, "m_DefaultMaterial", "PPtr<PhysicMaterial>");
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold");
    // Values with a rule go through a local copy: a write sends the copy unchanged, while a read
    // fills it and hands it to the setter at the end. Transferring straight into the member would
    // bypass the checks.
    float sleepThreshold = m_SleepThreshold;
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    float contactOffset = m_DefaultContactOffset;
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    int32_t iterations = m_DefaultSolverIterations;
    int32_t velocityIterations = m_DefaultSolverVelocityIterations;
    transfer.Transfer(iterations, "m_DefaultSolverIterations");
    transfer.Transfer(velocityIterations, "m_DefaultSolverVelocityIterations");
    transfer.Transfer(m_QueriesHitBackfaces, "m_QueriesHitBackfaces");
    if constexpr (kIsConvertingRead<TTransfer>)
    {
        // The first layout named the switch after raycasts.
        if (transfer.StoredVersionIs(1))
            transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
        else
            transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    }
    else
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    // Three one-byte switches come before this; the padding lets the floats that follow start on
    // an aligned position.
    transfer.Align();
    float clothDistance = m_ClothInterCollisionDistance;
    float clothStiffness = m_ClothInterCollisionStiffness;
    transfer.Transfer(clothDistance, "m_ClothInterCollisionDistance");
    transfer.Transfer(clothStiffness, "m_ClothInterCollisionStiffness");
    TransferVersionedFlags(transfer);
    // Compiled for reads only, so writing or describing the settings cannot change them.
    if constexpr (reading)
    {
        SetSleepThreshold(sleepThreshold);
        SetDefaultContactOffset(contactOffset);
        ApplyReadSolverCounts(iterations, velocityIterations);
        SetClothInterCollisionDistance(clothDistance);
        SetClothInterCollisionStiffness(clothStiffness);
        // Has to follow TransferVersionedFlags, which reads the matrix; before that it would only
        // check the old rows.
        ResizeLayerMatrixAfterRead();
    }
}

// From the contacts generation on: what the converting read turns from older layouts.
template<class TTransfer>
void PhysicsManager::TransferVersionedFlags(TTransfer& transfer)
{
    if constexpr (kIsConvertingRead<TTransfer>)
    {
        if (transfer.StoredVersionIs(3))
        {
            // That layout kept a switch; without it there were no persistent manifolds.
            bool persistentManifolds = false;
            transfer.Transfer(persistentManifolds, "m_EnablePCM");
            // A stored true becomes generation 1. If the field is not found, the initial false
            // gives generation 0.
            m_ContactsGeneration = persistentManifolds ? 1 : 0;
        }
        else
            transfer.Transfer(m_ContactsGeneration, "m_ContactsGeneration");
        // Layouts up to 7 always synced transforms before queries.
        if (transfer.StoredVersionAtMost(7))
            m_AutoSyncTransforms = true;
    }
    else
        transfer.Transfer(m_ContactsGeneration, "m_ContactsGeneration");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kLayerMatrixMetaFlags);
    transfer.Align();
    transfer.Transfer(m_AutoSimulation, "m_AutoSimulation");
    // Stays behind the check for layouts up to 7, so that a value found in the data replaces the
    // true set there and not the other way round.
    transfer.Transfer(m_AutoSyncTransforms, "m_AutoSyncTransforms");
    transfer.Transfer(m_ReuseCollisionCallbacks, "m_ReuseCollisionCallbacks");
    transfer.Transfer(m_ClothInterCollisionSettingsToggle, "m_ClothInterCollisionSettingsToggle", kClothToggleMetaFlags);
    // Closes the run of four one-byte switches before the integers that follow.
    transfer.Align();
    transfer.Transfer(m_ContactPairsMode, "m_ContactPairsMode");
    transfer.Transfer(m_BroadphaseType, "m_BroadphaseType");
    transfer.Transfer(m_WorldBounds, "m_WorldBounds");
    transfer.Transfer(m_WorldSubdivisions, "m_WorldSubdivisions");
    transfer.Transfer(m_FrictionType, "m_FrictionType");
    transfer.Transfer(m_EnableEnhancedDeterminism, "m_EnableEnhancedDeterminism");
    transfer.Transfer(m_EnableUnifiedHeightmaps, "m_EnableUnifiedHeightmaps");
}

void PhysicsManager::TransferWrite(StreamWriteTransfer& transfer)
{
    // The base class's fields come first in the stream, so every transfer method here calls the
    // base before its own fields.
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void PhysicsManager::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void PhysicsManager::TransferRemap(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferRemap(transfer);
    // The default material is the only reference to another object among these fields, so
    // remapping visits it alone and skips TransferFields.
    transfer.TransferReference(m_DefaultMaterial, 0, nullptr);
}

void PhysicsManager::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    // Going through the same TransferFields keeps the described layout in step with what
    // TransferWrite produces.
    TransferFields(transfer);
}

void PhysicsManager::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    // This instantiation is the one that contains the branches for older layouts.
    TransferFields(transfer);
}

PhysicsManager* GetPhysicsManagerPtr()
{
    // The result is null when the slot is empty or holds an object of another class, so callers
    // test it, as the free WaitForPendingPhysicsJobs does.
    return dynamic_object_cast<PhysicsManager>(GetGlobalManager(kPhysicsManagerIndex));
}

#include "Runtime/Dynamics/PhysicsManager.h"

#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

ORVAN_IMPLEMENT_CLASS(PhysicsManager, &PhysicsManager::InitializeClass, nullptr, &PhysicsManager::CleanupClass)

namespace
{
constexpr int kPhysicsManagerVersion = 10;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t kLayerMatrixMetaFlags = kHiddenFieldFlag;
constexpr uint32_t kClothToggleMetaFlags = 0x800000;
}

PhysicsManager::PhysicsManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_LayerCollisionMatrix(label)
{
    m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
}

// The module's start-up and shutdown, while the module runs in this build.
void PhysicsManager::InitializeClass()
{
    if (IsPhysicsModuleRunning())
        PhysicsStartup();
}

void PhysicsManager::CleanupClass()
{
    if (IsPhysicsStarted())
        PhysicsShutdown();
}

void PhysicsManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    if (GetPxPhysics() == nullptr)
        return;
    const Vector3f gravity = m_Gravity.value;
    for (PhysicsScene* scene : GetPhysicsGlobals().scenes)
    {
        scene->scene->setGravity(physkit::Vec3(gravity.x, gravity.y, gravity.z));
        scene->scene->setBounceThresholdVelocity(m_BounceThreshold);
    }
}

void PhysicsManager::Reset()
{
    GlobalGameManager::Reset();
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
}

template<class TTransfer>
void PhysicsManager::TransferFields(TTransfer& transfer)
{
    transfer.SetVersion(kPhysicsManagerVersion);
    transfer.Transfer(m_Gravity, "m_Gravity");
    TransferPPtr(transfer, m_DefaultMaterial, "m_DefaultMaterial", "PPtr<PhysicMaterial>");
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold");
    transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
    transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
    transfer.Transfer(m_DefaultSolverIterations, "m_DefaultSolverIterations");
    transfer.Transfer(m_DefaultSolverVelocityIterations, "m_DefaultSolverVelocityIterations");
    transfer.Transfer(m_QueriesHitBackfaces, "m_QueriesHitBackfaces");
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Align();
    transfer.Transfer(m_ClothInterCollisionDistance, "m_ClothInterCollisionDistance");
    transfer.Transfer(m_ClothInterCollisionStiffness, "m_ClothInterCollisionStiffness");
    transfer.Transfer(m_ContactsGeneration, "m_ContactsGeneration");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kLayerMatrixMetaFlags);
    transfer.Align();
    transfer.Transfer(m_AutoSimulation, "m_AutoSimulation");
    transfer.Transfer(m_AutoSyncTransforms, "m_AutoSyncTransforms");
    transfer.Transfer(m_ReuseCollisionCallbacks, "m_ReuseCollisionCallbacks");
    transfer.Transfer(m_ClothInterCollisionSettingsToggle, "m_ClothInterCollisionSettingsToggle", kClothToggleMetaFlags);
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
    transfer.TransferReference(m_DefaultMaterial, 0, nullptr);
}

void PhysicsManager::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void PhysicsManager::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return dynamic_object_cast<PhysicsManager>(GetGlobalManager(kPhysicsManagerIndex));
}

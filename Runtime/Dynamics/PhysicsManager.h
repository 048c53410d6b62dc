#pragma once
// The project's 3D physics settings: gravity, thresholds, solver iterations, query options, the
// layer collision matrix, simulation switches and broadphase parameters. Loaded with the global
// managers.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialize/StoredVector3.h"

// The world bounds of the multi-box broadphase, stored as "AABB".
struct StoredWorldBounds
{
    StoredVector3 m_Center;
    StoredVector3 m_Extent{Vector3f(250.0f, 250.0f, 250.0f)};

    static const char* GetTypeString() { return "AABB"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }
};

class PhysicsManager : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(PhysicsManager)
public:
    static constexpr int kLayerCount = 32;

    PhysicsManager(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    // Gravity and the bounce threshold reach every physics scene.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    static void InitializeClass();
    static void CleanupClass();

    Vector3f GetGravity() const { return m_Gravity.value; }
    float GetSleepThreshold() const { return m_SleepThreshold; }
    int32_t GetContactsGeneration() const { return m_ContactsGeneration; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    int32_t GetContactPairsMode() const { return m_ContactPairsMode; }
    bool GetEnableEnhancedDeterminism() const { return m_EnableEnhancedDeterminism; }
    bool GetAutoSyncTransforms() const { return m_AutoSyncTransforms; }
    void SetAutoSyncTransforms(bool on) { m_AutoSyncTransforms = on; }
    int32_t GetDefaultMaterial() const { return m_DefaultMaterial; }
    float GetBounceThreshold() const { return m_BounceThreshold; }
    int32_t GetDefaultSolverIterations() const { return m_DefaultSolverIterations; }
    int32_t GetDefaultSolverVelocityIterations() const { return m_DefaultSolverVelocityIterations; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    bool GetAutoSimulation() const { return m_AutoSimulation; }
    int32_t GetBroadphaseType() const { return m_BroadphaseType; }
    const StoredWorldBounds& GetWorldBounds() const { return m_WorldBounds; }
    const dynamic_array<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    StoredVector3 m_Gravity{Vector3f(0.0f, -9.81f, 0.0f)};
    int32_t m_DefaultMaterial = 0;
    float m_BounceThreshold = 2.0f;
    float m_SleepThreshold = 0.005f;
    float m_DefaultContactOffset = 0.01f;
    int32_t m_DefaultSolverIterations = 6;
    int32_t m_DefaultSolverVelocityIterations = 1;
    bool m_QueriesHitBackfaces = false;
    bool m_QueriesHitTriggers = true;
    bool m_EnableAdaptiveForce = false;
    float m_ClothInterCollisionDistance = 0.0f;
    float m_ClothInterCollisionStiffness = 0.0f;
    int32_t m_ContactsGeneration = 1;
    dynamic_array<uint32_t> m_LayerCollisionMatrix;
    bool m_AutoSimulation = true;
    bool m_AutoSyncTransforms = false;
    bool m_ReuseCollisionCallbacks = false;
    bool m_ClothInterCollisionSettingsToggle = false;
    int32_t m_ContactPairsMode = 0;
    int32_t m_BroadphaseType = 0;
    StoredWorldBounds m_WorldBounds;
    int32_t m_WorldSubdivisions = 8;
    int32_t m_FrictionType = 0;
    bool m_EnableEnhancedDeterminism = false;
    bool m_EnableUnifiedHeightmaps = true;
};

PhysicsManager* GetPhysicsManagerPtr();

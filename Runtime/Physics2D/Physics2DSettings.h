#pragma once
// The project's 2D physics configuration: gravity, default material, solver iterations and
// tolerances, how the world step is cut into jobs, query and callback behaviour and the layer
// collision matrix. Loaded with the global managers.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics2D/PhysicsJobOptions2D.h"

class Physics2DSettings : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(Physics2DSettings)
public:
    static constexpr int kLayerCount = 32;

    Physics2DSettings(MemLabelId label, ObjectCreationMode mode);

    // Registers the names older data stored three of the fields under, then sets up the 2D
    // physics manager's change tracking and default scene when the module runs.
    static void InitializeClass();
    // Undoes the manager's part of InitializeClass.
    static void CleanupClass();

    void Reset() override;
    // Clamps the counts and tolerances into their ranges and gives the layer matrix its 32 rows.
    void CheckConsistency() override;
    // Clamps, pushes the gravity into every physics scene, then copies the solver tuning.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    Vector2f GetGravity() const { return m_Gravity; }
    int32_t GetDefaultMaterial() const { return m_DefaultMaterial; }
    int32_t GetVelocityIterations() const { return m_VelocityIterations; }
    int32_t GetPositionIterations() const { return m_PositionIterations; }
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    const PhysicsJobOptions2D& GetJobOptions() const { return m_JobOptions; }
    bool GetAutoSimulation() const { return m_AutoSimulation; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    bool GetQueriesStartInColliders() const { return m_QueriesStartInColliders; }
    bool GetCallbacksOnDisable() const { return m_CallbacksOnDisable; }
    bool GetReuseCollisionCallbacks() const { return m_ReuseCollisionCallbacks; }
    bool GetAutoSyncTransforms() const { return m_AutoSyncTransforms; }
    const dynamic_array<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    void SetGravity(const Vector2f& gravity) { m_Gravity = gravity; }
    void SetAutoSimulation(bool on) { m_AutoSimulation = on; }
    void SetReuseCollisionCallbacks(bool on) { m_ReuseCollisionCallbacks = on; }
    void SetAutoSyncTransforms(bool on) { m_AutoSyncTransforms = on; }
    // The worlds take the options at their next step.
    void SetJobOptions(const PhysicsJobOptions2D& options) { m_JobOptions = options; }

    // True when the two layers do not collide; a layer outside 0 .. 31 logs an error and answers false.
    bool GetIgnoreLayerCollision(int32_t layer1, int32_t layer2) const;
    // Copies the tolerances (angles in radians) and the job options into the process-wide tuning.
    void ApplySolverTuning() const;

private:
    // Tests switch options the script bindings and loading would.
    friend struct Physics2DSettingsTestAccess;

    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    Vector2f m_Gravity{0.0f, -9.81f};
    int32_t m_DefaultMaterial = 0;
    int32_t m_VelocityIterations = 8;
    int32_t m_PositionIterations = 3;
    float m_VelocityThreshold = 1.0f;
    float m_MaxLinearCorrection = 0.2f;
    float m_MaxAngularCorrection = 8.0f;
    float m_MaxTranslationSpeed = 100.0f;
    float m_MaxRotationSpeed = 360.0f;
    float m_BaumgarteScale = 0.2f;
    float m_BaumgarteTimeOfImpactScale = 0.75f;
    float m_TimeToSleep = 0.5f;
    float m_LinearSleepTolerance = 0.01f;
    float m_AngularSleepTolerance = 2.0f;
    float m_DefaultContactOffset = 0.01f;
    PhysicsJobOptions2D m_JobOptions;
    bool m_AutoSimulation = true;
    bool m_QueriesHitTriggers = true;
    bool m_QueriesStartInColliders = true;
    bool m_CallbacksOnDisable = true;
    bool m_ReuseCollisionCallbacks = false;
    bool m_AutoSyncTransforms = false;
    dynamic_array<uint32_t> m_LayerCollisionMatrix;
};

Physics2DSettings* GetPhysics2DSettingsPtr();

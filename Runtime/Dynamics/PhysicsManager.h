#pragma once
// The project's 3D physics settings: gravity, thresholds, solver iterations, query options, the
// layer collision matrix, simulation switches and broadphase parameters. Loaded with the global
// managers.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Jobs/JobGroupHandle.h"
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

namespace physkit
{
class Cooking;
class Material;
}

// The values a physic material gives the kit's material 0.
struct DefaultMaterialValues
{
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float restitution = 0.0f;
    int32_t frictionCombine = 0;
    int32_t restitutionCombine = 0;
};
// Frictions limited to 0 .. the float below the largest (not finite and negative values 0),
// restitution to 0 .. 1, combine modes outside the four known ones left as they are.
void ApplyDefaultMaterialValues(physkit::Material& material, const DefaultMaterialValues& values);

// A message a component leaves for the next step to post (with its object as context).
struct DeferredPhysicsMessage
{
    std::string text;
    int32_t instanceID = 0;
    bool isWarning = false;
};

class PhysicsManager : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(PhysicsManager)
public:
    static constexpr int kLayerCount = 32;

    PhysicsManager(MemLabelId label, ObjectCreationMode mode);
    ~PhysicsManager() override;
    // The settings' own cooking object, made with them when the kit runs; null otherwise.
    physkit::Cooking* GetFastCooker() const { return m_FastCooker; }
    // Before the kit's foundation goes (the module's shutdown).
    void ReleaseFastCooker();

    void Reset() override;
    void CleanupBeforeDestroy() override;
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
    int32_t GetFrictionType() const { return m_FrictionType; }
    bool GetEnableUnifiedHeightmaps() const { return m_EnableUnifiedHeightmaps; }
    int32_t GetWorldSubdivisions() const { return m_WorldSubdivisions; }
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    float GetClothInterCollisionDistance() const { return m_ClothInterCollisionDistance; }
    float GetClothInterCollisionStiffness() const { return m_ClothInterCollisionStiffness; }

    // Settings with no rule of their own; scenes made afterwards (and AwakeAfterLoad, for gravity
    // and the bounce threshold) take them up.
    void SetGravity(const Vector3f& gravity) { m_Gravity.value = gravity; }
    void SetBounceThreshold(float threshold) { m_BounceThreshold = threshold; }
    void SetContactsGeneration(int32_t generation) { m_ContactsGeneration = generation; }
    void SetEnableAdaptiveForce(bool on) { m_EnableAdaptiveForce = on; }
    void SetContactPairsMode(int32_t mode) { m_ContactPairsMode = mode; }
    void SetBroadphaseType(int32_t type) { m_BroadphaseType = type; }
    void SetWorldBounds(const Vector3f& center, const Vector3f& extent)
    {
        m_WorldBounds.m_Center.value = center;
        m_WorldBounds.m_Extent.value = extent;
    }
    void SetWorldSubdivisions(int32_t subdivisions) { m_WorldSubdivisions = subdivisions; }
    void SetFrictionType(int32_t type) { m_FrictionType = type; }
    void SetEnableEnhancedDeterminism(bool on) { m_EnableEnhancedDeterminism = on; }
    void SetEnableUnifiedHeightmaps(bool on) { m_EnableUnifiedHeightmaps = on; }
    void SetQueriesHitTriggers(bool on) { m_QueriesHitTriggers = on; }
    void SetQueriesHitBackfaces(bool on) { m_QueriesHitBackfaces = on; }
    bool GetQueriesHitBackfaces() const { return m_QueriesHitBackfaces; }
    void SetAutoSimulation(bool on) { m_AutoSimulation = on; }
    void SetReuseCollisionCallbacks(bool on) { m_ReuseCollisionCallbacks = on; }
    bool GetReuseCollisionCallbacks() const { return m_ReuseCollisionCallbacks; }
    void SetDefaultMaterial(int32_t instanceID) { m_DefaultMaterial = instanceID; }
    // Kept in 1..255.
    void SetDefaultSolverIterations(int32_t iterations);
    void SetDefaultSolverVelocityIterations(int32_t iterations);

    // Each does nothing while the kit is not loaded. A contact offset of 0 or less is refused
    // with an error; the cloth values are stored only when they differ.
    void SetDefaultContactOffset(float offset);
    void SetSleepThreshold(float threshold);
    void SetClothInterCollisionDistance(float distance);
    void SetClothInterCollisionStiffness(float stiffness);

    // True when layerB's bit is clear in layerA's row (only row a is read, so an asymmetric
    // matrix answers asymmetrically); an error and false for a layer outside 0..31.
    bool GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) const;
    // Clears (or sets) the pair's bit in both rows of the stored matrix, as a data tool writes it; the same
    // error as above for a layer outside 0..31.
    void SetIgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore);

    // Pushes the default material reference's values, or 0.6 / 0.6 / 0 when it names no physic
    // material, into the kit's material 0.
    void UpdateDefaultMaterial();
    // The object the default material reference resolved to at the last update (null for none).
    Object* GetDefaultMaterialObject() const { return m_DefaultMaterialObject; }

    // Job groups that must finish before kit objects are touched.
    void AddPendingPhysicsJob(JobGroupHandle handle) { m_PendingJobs.push_back(handle); }
    // Kicks the batched jobs and waits for every pending group, then frees the list.
    void WaitForPendingPhysicsJobs();
    size_t GetPendingPhysicsJobCount() const { return m_PendingJobs.size(); }

    void AddDeferredMessage(const char* text, int32_t instanceID, bool isWarning);
    // Takes the object's queued entries of that text out again.
    void RemoveDeferredMessage(const char* text, int32_t instanceID);
    // Posts the deferred messages in the order they came (warnings as warnings, the rest as
    // errors) and empties the list.
    void PostDeferredMessages();
    size_t GetDeferredMessageCount() const { return m_DeferredMessages.size(); }

    // On whenever the kit loaded.
    bool GetInterpolationEnabled() const;
    void SetInterpolationEnabled(bool on) { m_InterpolationEnabled = on; }

    // The scene table's operations, as the settings offer them (the module's functions do the work).
    virtual int32_t CreatePhysicsSceneHandle();
    virtual void DestroyPhysicsSceneHandle(int32_t handle);
    virtual bool IsDefaultPhysicsSceneHandle(int32_t handle) const;
    virtual int32_t GetDefaultPhysicsSceneHandleValue() const;
    float GetBounceThreshold() const { return m_BounceThreshold; }
    int32_t GetDefaultSolverIterations() const { return m_DefaultSolverIterations; }
    int32_t GetDefaultSolverVelocityIterations() const { return m_DefaultSolverVelocityIterations; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    bool GetAutoSimulation() const { return m_AutoSimulation; }
    int32_t GetBroadphaseType() const { return m_BroadphaseType; }
    const StoredWorldBounds& GetWorldBounds() const { return m_WorldBounds; }
    const dynamic_array<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

private:
    physkit::Cooking* m_FastCooker = nullptr;
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    template<class TTransfer>
    void TransferVersionedFlags(TTransfer& transfer);
    void ApplyReadSolverCounts(int32_t iterations, int32_t velocityIterations);
    void ResizeLayerMatrixAfterRead();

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

    Object* m_DefaultMaterialObject = nullptr;
    // Raw byte moves would break the texts, so a standard vector.
    std::vector<DeferredPhysicsMessage> m_DeferredMessages;
    dynamic_array<JobGroupHandle> m_PendingJobs;
    bool m_InterpolationEnabled = true;
};

PhysicsManager* GetPhysicsManagerPtr();
// WaitForPendingPhysicsJobs of the physics settings, when they exist.
void WaitForPendingPhysicsJobs();

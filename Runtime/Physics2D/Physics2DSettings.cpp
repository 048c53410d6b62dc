/*
 * Stores the project's 2D physics values, repairs them after loading and passes them on to the
 * running physics. A load goes through one of the transfer methods and then AwakeAfterLoad, which
 * clamps the values, sends the gravity to the manager and copies the tolerances into the shared
 * tuning. One template, TransferFields, serves writing, both ways of reading and the type tree, so
 * their fields cannot drift apart. The manager may be absent, so it is tested before each use.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Physics2D/Physics2DTuning.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"

ORVAN_IMPLEMENT_CLASS(Physics2DSettings, &Physics2DSettings::InitializeClass, nullptr, &Physics2DSettings::CleanupClass)

namespace
{
constexpr int kPhysics2DSettingsVersion = 4;
constexpr int kJobOptionsVersion = 2;
// Data up to this version predates "m_AutoSyncTransforms", whose behaviour was then always on.
constexpr int kLastVersionWithoutAutoSyncTransforms = 3;
// A row with every bit set: the layer collides with all 32 layers.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// The lower bound lies above zero, so a clamped tolerance can be neither zero nor negative.
constexpr float kMinTolerance = 0.0001f;
constexpr float kMaxTolerance = 1000000.0f;
constexpr int32_t kMaxJobCount = 1000000;

void ClampTolerance(float& value, float upper = kMaxTolerance)
{
    // A stored 0 becomes 0.0001. The default contact offset passes 1 as its upper bound, so a
    // stored 5 becomes 1 there, while the other tolerances may keep it.
    value = std::clamp(value, kMinTolerance, upper);
}

void ClampJobCount(int32_t& value)
{
    // Job counts and cost values stay at 1 or more, so a stored 0 or -4 becomes 1.
    value = std::clamp(value, 1, kMaxJobCount);
}
}

template<class TTransfer>
void PhysicsJobOptions2D::Transfer(TTransfer& transfer)
{
    // The order of these calls is the order of the stored fields, for reading and writing alike;
    // moving one changes the data format.
    transfer.SetVersion(kJobOptionsVersion);
    transfer.Transfer(useMultithreading, "useMultithreading");
    transfer.Transfer(useConsistencySorting, "useConsistencySorting");
    // The two flags before this are single bytes, so the stream is aligned again before the 32-bit
    // values.
    transfer.Align();
    transfer.Transfer(m_InterpolationPosesPerJob, "m_InterpolationPosesPerJob");
    transfer.Transfer(m_NewContactsPerJob, "m_NewContactsPerJob");
    transfer.Transfer(m_CollideContactsPerJob, "m_CollideContactsPerJob");
    transfer.Transfer(m_ClearFlagsPerJob, "m_ClearFlagsPerJob");
    transfer.Transfer(m_ClearBodyForcesPerJob, "m_ClearBodyForcesPerJob");
    transfer.Transfer(m_SyncDiscreteFixturesPerJob, "m_SyncDiscreteFixturesPerJob");
    transfer.Transfer(m_SyncContinuousFixturesPerJob, "m_SyncContinuousFixturesPerJob");
    transfer.Transfer(m_FindNearestContactsPerJob, "m_FindNearestContactsPerJob");
    transfer.Transfer(m_UpdateTriggerContactsPerJob, "m_UpdateTriggerContactsPerJob");
    transfer.Transfer(m_IslandSolverCostThreshold, "m_IslandSolverCostThreshold");
    transfer.Transfer(m_IslandSolverBodyCostScale, "m_IslandSolverBodyCostScale");
    transfer.Transfer(m_IslandSolverContactCostScale, "m_IslandSolverContactCostScale");
    transfer.Transfer(m_IslandSolverJointCostScale, "m_IslandSolverJointCostScale");
    transfer.Transfer(m_IslandSolverBodiesPerJob, "m_IslandSolverBodiesPerJob");
    transfer.Transfer(m_IslandSolverContactsPerJob, "m_IslandSolverContactsPerJob");
}

Physics2DSettings::Physics2DSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_LayerCollisionMatrix(label)
{
    // The matrix has its full 32 rows from construction on, so layer lookups work before Reset or
    // a load has run.
    m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
}

void Physics2DSettings::InitializeClass()
{
    RegisterRenamedField("Physics2DSettings", "m_RaycastsHitTriggers", "m_QueriesHitTriggers");
    RegisterRenamedField("Physics2DSettings", "m_RaycastsStartInColliders", "m_QueriesStartInColliders");
    RegisterRenamedField("Physics2DSettings", "m_MinPenetrationForPenalty", "m_DefaultContactOffset");
    // Without a running module there is no manager, and only the renamed fields are registered.
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->InitializeChangeTracking();
}

void Physics2DSettings::CleanupClass()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->CleanupChangeTracking();
}

void Physics2DSettings::Reset()
{
    GlobalGameManager::Reset();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_DefaultMaterial = 0;
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_DefaultContactOffset = 0.01f;
    // A default-constructed options object brings back the job defaults, which are therefore kept
    // in one place, the struct itself.
    m_JobOptions = PhysicsJobOptions2D();
    m_AutoSimulation = true;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_CallbacksOnDisable = true;
    m_ReuseCollisionCallbacks = false;
    m_AutoSyncTransforms = false;
    // The defaults take effect at once in the shared tuning. The gravity is not part of that
    // tuning and is not sent to the manager here.
    ApplySolverTuning();
    // The resize alone would fill only newly added rows, so a matrix that already has 32 rows
    // would keep its old masks; clearing first makes every row new.
    m_LayerCollisionMatrix.clear();
    m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
}

void Physics2DSettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    // At least one iteration of each kind; there is no upper limit here.
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    for (float* tolerance : {&m_VelocityThreshold, &m_MaxLinearCorrection, &m_MaxAngularCorrection, &m_MaxTranslationSpeed,
             &m_MaxRotationSpeed, &m_BaumgarteScale, &m_BaumgarteTimeOfImpactScale, &m_TimeToSleep,
             &m_LinearSleepTolerance, &m_AngularSleepTolerance})
        ClampTolerance(*tolerance);
    // The contact offset has a tighter upper limit than the tolerances above, 1 instead of
    // 1000000.
    ClampTolerance(m_DefaultContactOffset, 1.0f);
    PhysicsJobOptions2D& o = m_JobOptions;
    for (int32_t* count : {&o.m_InterpolationPosesPerJob, &o.m_NewContactsPerJob, &o.m_CollideContactsPerJob,
             &o.m_ClearFlagsPerJob, &o.m_ClearBodyForcesPerJob, &o.m_SyncDiscreteFixturesPerJob,
             &o.m_SyncContinuousFixturesPerJob, &o.m_FindNearestContactsPerJob, &o.m_UpdateTriggerContactsPerJob,
             &o.m_IslandSolverCostThreshold, &o.m_IslandSolverBodyCostScale, &o.m_IslandSolverContactCostScale,
             &o.m_IslandSolverJointCostScale, &o.m_IslandSolverBodiesPerJob, &o.m_IslandSolverContactsPerJob})
        ClampJobCount(*count);
    // The contact filter reads rows by layer from worker threads: a damaged file with fewer rows
    // gets the missing ones as "collides with everything", and extra rows are dropped.
    m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
}

void Physics2DSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    // Clamping comes before the values are handed on, since ApplySolverTuning copies the fields as
    // they are and would otherwise spread unclamped ones.
    CheckConsistency();
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->PushGravity(m_Gravity);
    ApplySolverTuning();
}

void Physics2DSettings::ApplySolverTuning() const
{
    // This overwrites the one shared tuning object, so a change to a tolerance field has no effect
    // on its readers until this runs again.
    Physics2DTuning& tuning = GetPhysics2DTuningForWrite();
    tuning.contactOffset = m_DefaultContactOffset;
    tuning.velocityThreshold = m_VelocityThreshold;
    tuning.maxLinearCorrection = m_MaxLinearCorrection;
    // Angles are stored in degrees and used in radians: the default 8 becomes about 0.14.
    tuning.maxAngularCorrection = m_MaxAngularCorrection * kPhysics2DDegreesToRadians;
    tuning.maxTranslation = m_MaxTranslationSpeed;
    tuning.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    tuning.maxRotation = m_MaxRotationSpeed * kPhysics2DDegreesToRadians;
    // Squares the value already converted on the line before, so the order matters: 360 degrees
    // give about 6.283 radians and 39.48 squared, not 129600.
    tuning.maxRotationSquared = tuning.maxRotation * tuning.maxRotation;
    tuning.baumgarte = m_BaumgarteScale;
    tuning.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    tuning.timeToSleep = m_TimeToSleep;
    tuning.linearSleepTolerance = m_LinearSleepTolerance;
    tuning.angularSleepTolerance = m_AngularSleepTolerance * kPhysics2DDegreesToRadians;
    tuning.jobOptions = m_JobOptions;
}

bool Physics2DSettings::GetIgnoreLayerCollision(int32_t layer1, int32_t layer2) const
{
    // This check also keeps the shift below within 0 to 31; shifting a 32-bit value by 32 or more
    // is undefined.
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        ErrorString(FormatString("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        return false;
    }
    // Rows beyond a short stored matrix (only possible before CheckConsistency ran) collide.
    if (static_cast<size_t>(layer1) >= m_LayerCollisionMatrix.size())
        return false;
    // A set bit means the layers collide, so the answer is the inverse of the bit. If row 3 is
    // 0xFFFFFFFE, layers 3 and 0 give true and layers 3 and 1 give false. Only the row of layer1
    // is read.
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

template<class TTransfer>
void Physics2DSettings::TransferFields(TTransfer& transfer)
{
    // Names and order here define the stored layout. A renamed field needs an entry in
    // InitializeClass so that older data still finds it, and a new field that older data lacks
    // needs a fitting default.
    transfer.SetVersion(kPhysics2DSettingsVersion);
    TransferVector2f(transfer, m_Gravity, "m_Gravity");
    TransferPPtr(transfer, m_DefaultMaterial, "m_DefaultMaterial", "PPtr<PhysicsMaterial2D>");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
    transfer.Transfer(m_JobOptions, "m_JobOptions");
    // Realigns after the nested job options, and again after the six flags below, so the matrix
    // starts on an aligned position.
    transfer.Align();
    transfer.Transfer(m_AutoSimulation, "m_AutoSimulation");
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_QueriesStartInColliders, "m_QueriesStartInColliders");
    transfer.Transfer(m_CallbacksOnDisable, "m_CallbacksOnDisable");
    transfer.Transfer(m_ReuseCollisionCallbacks, "m_ReuseCollisionCallbacks");
    transfer.Transfer(m_AutoSyncTransforms, "m_AutoSyncTransforms");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    transfer.Align();
}

void Physics2DSettings::TransferWrite(StreamWriteTransfer& transfer)
{
    // The base class data comes first in each transfer method; reading in another order than
    // writing would shift all fields that follow.
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void Physics2DSettings::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void Physics2DSettings::TransferRemap(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferRemap(transfer);
    // The default material is the only object reference among the fields, so the other values need
    // no remapping.
    transfer.TransferReference(m_DefaultMaterial, 0, nullptr);
}

void Physics2DSettings::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    // Built by the same template as the data, so the described names, types and order match what
    // TransferWrite stores.
    GlobalGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void Physics2DSettings::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    // The version is only known once the read has begun; a stored field still overrides this.
    transfer.SetVersion(kPhysics2DSettingsVersion);
    // Data of version 3 gets true here, and since it has no such field, TransferFields leaves that
    // value in place. Version 4 data skips this and brings its own value.
    if (transfer.StoredVersionAtMost(kLastVersionWithoutAutoSyncTransforms))
        m_AutoSyncTransforms = true;
    TransferFields(transfer);
}

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    // The result can be null, and callers such as PhysicsContacts2D::ProcessPairs test for that.
    return dynamic_object_cast<Physics2DSettings>(GetGlobalManager(kPhysics2DSettingsIndex));
}

#pragma once
// The compact per-group records LOD selection runs over, and the per-camera choice of each
// group's active levels and fade. A record keeps the group's world reference point and size and
// the distance value at which each level ends (its threshold), plus a fade marker per level:
//
//     0                   no fade
//     > 0                 cross-fade band width, in threshold units
//     -0.0 (0x80000000)   SpeedTree band: the fade follows the position inside the level
//     0x80000001          animated cross-fade
//     0x80000003          animated cross-fade that may also start from the previous level
//
// A camera's result for a group is a level mask (two bits while fading) and a value, the weight
// of the lower level of a two-bit mask. Record 0 is reserved and zero, so group index 0 in a
// culling-scene node means "no group". Main thread.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/MemLabel.h"

class LODGroup;

constexpr uint32_t kLODFadeSpeedTreeBits = 0x80000000u;
constexpr uint32_t kLODFadeAnimatedBits = 0x80000001u;
constexpr uint32_t kLODFadeAnimatedFromPreviousBits = 0x80000003u;
constexpr float kDefaultLODCrossFadeDuration = 0.5f;
// Evaluations of one camera closer together than this return the previous results.
constexpr double kLODReevaluationInterval = 0.001;

struct LODGroupRecord
{
    Vector3f worldReferencePoint;
    float worldSize;
    // The largest level threshold: past it the group is culled.
    float cullThreshold;
    int32_t levelCount;
    float thresholds[8];
    float fades[8];
    // Non-zero forces this mask.
    uint8_t forcedMask;
    LODGroup* group;
};

struct LODCameraState
{
    int32_t cameraInstanceID = 0;
    double lastEvaluationTime = 0.0;
    dynamic_array<uint8_t> fadeMasks{kMemRenderer};
    dynamic_array<float> fadeValues{kMemRenderer};
};

struct LODCameraParameters
{
    bool isOrthographic = false;
    float fieldOfView = 60.0f;
    float orthoSize = 5.0f;
    Vector3f position = Vector3f(0, 0, 0);
};

struct LODCameraResult
{
    const uint8_t* fadeMasks = nullptr;
    const float* fadeValues = nullptr;
    uint32_t count = 0;
};

class LODGroupManager
{
public:
    // Takes a LOD data pool index and registers the two transform-change systems.
    LODGroupManager();
    // Frees every camera state, gives the pool index back and unregisters both systems. Groups
    // still listed lose their record index.
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    int32_t GetPoolIndex() const { return m_PoolIndex; }
    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int32_t GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int32_t level) { m_MaximumLODLevel = level; }
    float GetCrossFadeDuration() const { return m_CrossFadeDuration; }
    void SetCrossFadeDuration(float seconds) { m_CrossFadeDuration = seconds; }

    // A record for the group from its transform's current place and scale; the group keeps the
    // index. A group that already has one is refreshed.
    uint32_t AddGroup(LODGroup& group);
    // The last record takes the freed place (and its group the index); camera states follow so
    // ongoing fades stay with their groups.
    void RemoveGroup(LODGroup& group);
    // Recomputes the record after the group's levels, size or fade settings changed.
    void RefreshGroup(LODGroup& group);
    void SetForcedMask(uint32_t recordIndex, uint8_t mask);

    // Stores the point, size, levels and their thresholds and fade markers. Posts "Cross-fading
    // from LOD%d to Culled is disabled." for a cross-fading level 7 that has renderers.
    void UpdateGroupRecord(uint32_t recordIndex, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    // Brings the records of groups whose transforms moved, turned or scaled up to date.
    void UpdateMovedGroups();

    // The camera's masks and values for every record, evaluated again unless the last evaluation
    // is less than kLODReevaluationInterval old. now: seconds since start-up.
    LODCameraResult EvaluateCamera(int32_t cameraInstanceID, const LODCameraParameters& camera, float deltaTime, double now);
    // Frees camera states not evaluated within the cross-fade duration before now.
    void DropUnusedCameraStates(double now);
    void RemoveCameraState(int32_t cameraInstanceID);

    uint32_t GetRecordCount() const { return static_cast<uint32_t>(m_Records.size()); }
    const LODGroupRecord& GetRecord(uint32_t index) const { return m_Records[index]; }
    uint32_t GetCameraStateCount() const { return static_cast<uint32_t>(m_CameraStates.size()); }
    const LODCameraState* FindCameraState(int32_t cameraInstanceID) const;

private:
    void EvaluateGroup(const LODGroupRecord& record, float distance, float step, uint8_t& mask, float& value) const;
    void SetTransformInterest(LODGroup& group, bool on) const;

    int32_t m_PoolIndex = -1;
    dynamic_array<LODGroupRecord> m_Records;
    float m_LODBias = 1.0f;
    int32_t m_MaximumLODLevel = 0;
    float m_CrossFadeDuration = kDefaultLODCrossFadeDuration;
    dynamic_array<LODCameraState*> m_CameraStates;
    int m_PositionRotationSystem = -1;
    int m_ScaleSystem = -1;
};

// The shader's LOD fade of a renderer whose levels are rendererMask, for a group whose active
// levels are activeMask with the given value. Only x is used.
Vector4f ComputeSideBlendWeight(uint8_t rendererMask, uint8_t activeMask, float value);

// The process's manager: made by a runtime initialiser, null outside its span.
LODGroupManager* GetLODGroupManager();
// The start-up and clean-up of the process's manager (the runtime initialiser calls them).
void CreateLODGroupManager();
void DestroyLODGroupManager();

// The shared LOD data pool: one index per LOD group manager; culling-scene nodes name their
// manager's data set by it.
int32_t AllocateLODDataIndex();
void ReleaseLODDataIndex(int32_t index);
// One past the highest index in use.
int32_t GetLODDataCount();

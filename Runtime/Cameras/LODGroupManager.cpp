/*
 * Chooses, per camera, which detail levels of each registered group are shown and how far a fade
 * between two of them has gone. A compact record per group holds its world point, size and level
 * thresholds, which are scaled distances that serve perspective and orthographic cameras alike.
 * UpdateMovedGroups brings records up to date after transform changes, and EvaluateCamera turns
 * them into a mask and a value per record, kept per camera because timed fades continue from the
 * previous result. Index 0 means no record, and removing a group moves the last record into its
 * place, so indices can change.
 */
#include "Runtime/Cameras/LODGroupManager.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include "Runtime/Cameras/LODGroup.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Graphics/QualityServices.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformSpatial.h"

namespace
{
constexpr const char* kPositionRotationSystemName = "kSystemLODGroupPositionRotation";
constexpr const char* kScaleSystemName = "kSystemLODGroupScale";
constexpr uint32_t kPositionRotationKinds = 3;
constexpr uint32_t kScaleKinds = 4;
// Level 7 has no next bit to fade towards.
constexpr int kLastFadingLevel = 7;

LODGroupManager* gLODGroupManager = nullptr;
// Few managers exist: a fixed table, so the pool allocates nothing.
constexpr size_t kLODDataPoolCapacity = 64;
uint8_t gLODDataPoolUsed[kLODDataPoolCapacity] = {};
size_t gLODDataPoolCount = 0;

uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }
float FromBits(uint32_t bits) { return std::bit_cast<float>(bits); }
// Markers share the float slots of the fade widths, so they are recognised by their exact bits and
// not by comparing floats.
bool IsAnimatedMarker(uint32_t bits) { return bits == kLODFadeAnimatedBits || bits == kLODFadeAnimatedFromPreviousBits; }

float WorldSizeOf(LODGroup& group)
{
    Transform* transform = group.GetTransform();
    if (transform == nullptr)
        return group.GetSize();
    // The largest axis scale counts, without its sign, so mirrored objects keep a positive size:
    // size 2 with scale (1, -3, 2) gives 6.
    const Vector3f scale = transform->GetLossyScale();
    const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return group.GetSize() * largest;
}

Vector3f WorldPointOf(LODGroup& group)
{
    Transform* transform = group.GetTransform();
    return transform != nullptr ? transform->TransformPoint(group.GetLocalReferencePoint()) : group.GetLocalReferencePoint();
}

// This build has no billboard renderer classes, so no last level is ever one billboard.
bool LastLevelIsOneBillboard(const LODGroup&) { return false; }

// Moves an ongoing timed fade on: a previous mask of `from` alone starts the pair at `start`;
// while the pair is shown its value moves by `delta` until it passes the end, where `to` stays.
bool StepTimedFade(uint8_t from, uint8_t to, float start, float delta, uint8_t& mask, float& value)
{
    const uint8_t pair = static_cast<uint8_t>(from | to);
    // The first call both starts the pair and takes a step. From mask 1 to mask 2 with start 1 and
    // delta -0.25, the values are 0.75, 0.5 and 0.25 under mask 3, and the fourth call ends with
    // mask 2 and value 0.
    if (mask == from)
    {
        mask = pair;
        value = start;
    }
    // A previous mask that is neither the starting level nor the pair has no fade to continue;
    // false lets the caller switch at once.
    if (mask != pair)
        return false;
    value += delta;
    if ((delta < 0.0f && value <= 0.0f) || (delta > 0.0f && value >= 1.0f))
    {
        mask = to;
        value = 0.0f;
    }
    return true;
}

// b is the selected level's bit; mask and value hold the previous results on entry.
bool AnimateCrossFade(uint32_t marker, uint8_t b, uint8_t& mask, float& value, float step)
{
    // Without a positive step the value would never reach its end, so the caller shows the
    // selected level directly.
    if (step <= 0.0f)
        return false;
    // Coming from the nearer level: its weight falls from 1.
    if (marker == kLODFadeAnimatedFromPreviousBits && (b >> 1) != 0 && StepTimedFade(static_cast<uint8_t>(b >> 1), b, 1.0f, -step, mask, value))
        return true;
    // Level 7 is the top bit of the mask, so a farther neighbour would not fit in eight bits.
    if (b == 0x80)
        return false;
    // Coming from the farther level: the weight of this (lower) level rises from 0.
    return StepTimedFade(static_cast<uint8_t>(b << 1), b, 0.0f, step, mask, value);
}
}

LODGroupManager::LODGroupManager()
    : m_Records(kMemRenderer)
    , m_CameraStates(kMemRenderer)
{
    m_PoolIndex = AllocateLODDataIndex();
    // Record 0 is a placeholder that belongs to no group; loops over the records start at 1.
    m_Records.resize(1);
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
    {
        m_PositionRotationSystem = dispatch->RegisterSystem(kPositionRotationSystemName, kPositionRotationKinds);
        m_ScaleSystem = dispatch->RegisterSystem(kScaleSystemName, kScaleKinds);
    }
}

LODGroupManager::~LODGroupManager()
{
    // Interest is withdrawn while the system numbers are still registered. Clearing the links
    // keeps a group that outlives the manager from calling back into it from its destructor.
    for (uint32_t i = 1; i < m_Records.size(); ++i)
        if (LODGroup* group = m_Records[i].group)
        {
            SetTransformInterest(*group, false);
            group->SetRecordIndex(0);
            group->SetManager(nullptr);
        }
    for (LODCameraState* state : m_CameraStates)
        ORVAN_DELETE(state, kMemRenderer);
    m_CameraStates.clear();
    ReleaseLODDataIndex(m_PoolIndex);
    m_PoolIndex = -1;
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
    {
        dispatch->UnregisterSystem(m_PositionRotationSystem);
        dispatch->UnregisterSystem(m_ScaleSystem);
    }
}

void LODGroupManager::SetTransformInterest(LODGroup& group, bool on) const
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    Transform* transform = group.GetTransform();
    // A group without a transform, or whose transform has no hierarchy, cannot be tracked; its
    // record then changes only through an explicit refresh.
    if (dispatch == nullptr || transform == nullptr)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy == nullptr)
        return;
    for (int system : {m_PositionRotationSystem, m_ScaleSystem})
        if (system >= 0)
            dispatch->SetSystemInterested(*access.hierarchy, access.index, system, on);
}

uint32_t LODGroupManager::AddGroup(LODGroup& group)
{
    // Adding a group twice only refreshes its record. A group held by another manager leaves that
    // one first, so it has one record at most.
    if (group.GetManager() == this && group.GetRecordIndex() != 0)
    {
        RefreshGroup(group);
        return group.GetRecordIndex();
    }
    if (LODGroupManager* other = group.GetManager())
        other->RemoveGroup(group);
    LODGroupRecord* record = m_Records.emplace_back_uninitialized();
    // Returning 0 reports failure, and the group stays without a manager or record.
    if (record == nullptr)
        return 0;
    *record = LODGroupRecord{};
    const uint32_t index = static_cast<uint32_t>(m_Records.size() - 1);
    group.SetRecordIndex(index);
    group.SetManager(this);
    UpdateGroupRecord(index, group, WorldPointOf(group), WorldSizeOf(group));
    SetTransformInterest(group, true);
    // The nodes read the index from the group, so the refresh must come after SetRecordIndex.
    group.RefreshRendererNodes();
    return index;
}

void LODGroupManager::RemoveGroup(LODGroup& group)
{
    const uint32_t index = group.GetRecordIndex();
    // Besides the manager and range, the record itself must point back to this group; otherwise
    // another group's record could be removed.
    if (group.GetManager() != this || index == 0 || index >= m_Records.size() || m_Records[index].group != &group)
        return;
    SetTransformInterest(group, false);
    const uint32_t last = static_cast<uint32_t>(m_Records.size() - 1);
    LODGroup* moved = nullptr;
    // The last record fills the gap so the list stays dense. With records 1 to 4, removing 2 moves
    // record 4 to index 2, and its group is told the new index.
    if (index != last)
    {
        m_Records[index] = m_Records[last];
        moved = m_Records[index].group;
        if (moved != nullptr)
            moved->SetRecordIndex(index);
    }
    m_Records.pop_back();
    for (LODCameraState* state : m_CameraStates)
    {
        // Camera results are indexed like the records, so they make the same move and lose the
        // same last entry. A state with no entry for the last record is left alone.
        if (state->fadeMasks.size() <= last)
            continue;
        state->fadeMasks[index] = state->fadeMasks[last];
        state->fadeValues[index] = state->fadeValues[last];
        state->fadeMasks.resize_uninitialized(last);
        state->fadeValues.resize_uninitialized(last);
    }
    // The index is cleared before the refresh so that the group's renderers take 0 into their
    // nodes.
    group.SetRecordIndex(0);
    group.SetManager(nullptr);
    group.RefreshRendererNodes();
    // The moved group's renderers carry its old index in their scene nodes.
    if (moved != nullptr)
        moved->RefreshRendererNodes();
}

void LODGroupManager::RefreshGroup(LODGroup& group)
{
    const uint32_t index = group.GetRecordIndex();
    if (group.GetManager() != this || index == 0 || index >= m_Records.size())
        return;
    UpdateGroupRecord(index, group, WorldPointOf(group), WorldSizeOf(group));
    group.RefreshRendererNodes();
}

// A non-zero mask replaces the distance test in EvaluateGroup until it is set back to 0.
// Refreshing the record leaves it in place; index 0 and indices past the end are ignored.
void LODGroupManager::SetForcedMask(uint32_t recordIndex, uint8_t mask)
{
    if (recordIndex != 0 && recordIndex < m_Records.size())
        m_Records[recordIndex].forcedMask = mask;
}

void LODGroupManager::UpdateGroupRecord(uint32_t recordIndex, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    if (recordIndex == 0 || recordIndex >= m_Records.size())
        return;
    LODGroupRecord& record = m_Records[recordIndex];
    const dynamic_array<LODLevel>& levels = group.GetLevels();
    // The record holds eight levels; any further ones are ignored.
    const int count = static_cast<int>(std::min<size_t>(levels.size(), kMaximumLODLevels));
    record.worldReferencePoint = worldReferencePoint;
    record.worldSize = worldSize;
    record.group = &group;
    record.levelCount = count;
    // The record may have described more levels or another fade mode before, so thresholds and
    // fades start again from zero.
    record.cullThreshold = 0.0f;
    std::fill(std::begin(record.thresholds), std::end(record.thresholds), 0.0f);
    std::fill(std::begin(record.fades), std::end(record.fades), 0.0f);

    const int32_t fadeMode = group.GetFadeMode();
    int eligible = 0;
    // In SpeedTree mode the levels before the last carry the SpeedTree marker, while the last may
    // use a timed or width-based fade. In the other modes this stays 0.
    if (fadeMode == kLODFadeModeSpeedTree)
        eligible = std::max(0, count - (LastLevelIsOneBillboard(group) ? 2 : 1));

    for (int i = 0; i < count; ++i)
    {
        const LODLevel& level = levels[static_cast<size_t>(i)];
        const float height = level.screenRelativeHeight;
        // A level without a height never ends.
        const float threshold = height > 0.0f ? worldSize / height : FLT_MAX;
        // A threshold is the scaled distance at which the level ends: world size 2 and height 0.5
        // give 4. The largest one becomes the distance at which the whole group is culled.
        record.thresholds[i] = threshold;
        record.cullThreshold = std::max(record.cullThreshold, threshold);
        // Written as a negated comparison so that a NaN size also skips the fades. The thresholds
        // stay set, and a fade of 0 means a hard switch.
        if (!(std::fabs(worldSize) > 1e-6f) || fadeMode == kLODFadeModeNone)
            continue;
        if (i < eligible)
        {
            if (fadeMode == kLODFadeModeSpeedTree)
                record.fades[i] = FromBits(kLODFadeSpeedTreeBits);
            continue;
        }
        if (i >= kLastFadingLevel)
        {
            if (!level.renderers.empty())
            {
                char message[64];
                std::snprintf(message, sizeof(message), "Cross-fading from LOD%d to Culled is disabled.", i);
                WarningStringObject(message, group.GetInstanceID());
            }
            break;
        }
        if (group.GetAnimateCrossFading() != 0)
        {
            // The first level with a timed fade has no nearer partner to fade from, so its marker
            // allows only fades coming from the farther side.
            record.fades[i] = FromBits(i == eligible ? kLODFadeAnimatedBits : kLODFadeAnimatedFromPreviousBits);
            continue;
        }
        const float width = level.fadeTransitionWidth;
        if (width > 1e-5f)
        {
            // The band is a share of the height range up to the previous level, turned into a
            // distance. For size 2, height 0.5, width 0.5 and a previous height of 1, the band
            // starts at height 0.75, which is distance 2.67, so the fade is 4 - 2.67 = 1.33.
            const float previous = i == 0 ? 1.0f : levels[static_cast<size_t>(i - 1)].screenRelativeHeight;
            const float fadeHeight = height + width * (previous - height);
            const float fade = fadeHeight > 0.0f ? threshold - worldSize / fadeHeight : 0.0f;
            record.fades[i] = fade > 0.0f ? fade : 0.0f;
        }
    }
}

namespace
{
// The records of the groups on each transform, read (not changed) by the gather jobs.
using GroupsByTransform = std::unordered_multimap<const Transform*, uint32_t>;

struct MovedGroupsGather
{
    const GroupsByTransform* groups;
    LODGroupRecord* records;
};

// Runs on job workers, one batch of changed transforms each. A transform appears in one batch
// only, so each record is written by one job.
void UpdateMovedGroupPoints(void* userData, uint32_t, const TransformAccess* transforms, const uint64_t*, uint32_t count)
{
    const MovedGroupsGather& gather = *static_cast<const MovedGroupsGather*>(userData);
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransformAccess& access = transforms[i];
        // Several groups may sit on one transform, so every record found for it is updated.
        const auto [first, last] = gather.groups->equal_range(access.hierarchy->transforms[access.index]);
        for (auto it = first; it != last; ++it)
        {
            LODGroupRecord& record = gather.records[it->second];
            record.worldReferencePoint = TransformPoint(*access.hierarchy, access.index, record.group->GetLocalReferencePoint());
        }
    }
}
}

void LODGroupManager::UpdateMovedGroups()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr)
        return;
    const uint64_t pending = dispatch->GetPendingSystems();
    GroupsByTransform groups;
    // Pending systems come as a 64-bit mask with one bit per system number; the sign test keeps an
    // unregistered system out of the shift.
    auto isPending = [&](int system) { return system >= 0 && (pending & (1ull << system)) != 0; };
    if (!isPending(m_PositionRotationSystem) && !isPending(m_ScaleSystem))
        return;
    // The map is built only once a change is known to be pending, and both passes below share it.
    for (uint32_t i = 1; i < m_Records.size(); ++i)
        if (LODGroup* group = m_Records[i].group; group != nullptr && group->GetTransform() != nullptr)
            groups.emplace(group->GetTransform(), i);

    if (isPending(m_PositionRotationSystem))
    {
        // The jobs get a raw pointer into the records and a struct on this stack frame, so no
        // record may be added or removed while they run.
        MovedGroupsGather gather{&groups, m_Records.data()};
        dispatch->GatherChanges(1ull << m_PositionRotationSystem, &UpdateMovedGroupPoints, &gather, nullptr);
    }
    if (isPending(m_ScaleSystem))
    {
        dynamic_array<TransformAccess> changed(kMemTempAlloc);
        dispatch->GetChangedTransforms(m_ScaleSystem, changed);
        for (const TransformAccess& access : changed)
        {
            const auto [first, last] = groups.equal_range(access.hierarchy->transforms[access.index]);
            for (auto it = first; it != last; ++it)
            {
                LODGroup& group = *m_Records[it->second].group;
                // A new scale changes the world size and with it each threshold and fade width, so
                // the whole record is rebuilt, here on the calling thread.
                UpdateGroupRecord(it->second, group, WorldPointOf(group), WorldSizeOf(group));
            }
        }
    }
}

void LODGroupManager::EvaluateGroup(const LODGroupRecord& record, float distance, float step, uint8_t& mask, float& value) const
{
    if (record.forcedMask != 0)
    {
        mask = record.forcedMask;
        value = 0.0f;
        return;
    }
    const int levels = record.levelCount;
    const int maximum = std::max(0, m_MaximumLODLevel);
    // Levels nearer than the maximum level are never used, so a group with no level left from
    // there on is culled at any distance.
    if (maximum >= levels || distance >= record.cullThreshold)
    {
        // An animated last level fades out into the culled bit, one past the levels.
        if (levels >= 1 && levels <= 7 && IsAnimatedMarker(Bits(record.fades[levels - 1])))
        {
            // With three levels the last is bit 4 and the culled bit is 8. No level stands behind
            // that bit, so the last level fades out against nothing.
            const uint8_t culled = static_cast<uint8_t>(1u << levels);
            const uint8_t last = static_cast<uint8_t>(1u << (levels - 1));
            if (step > 0.0f && StepTimedFade(last, culled, 1.0f, -step, mask, value))
                return;
            // Reached when the fade is over, the step is 0, or the group was not showing its last
            // level before, as after a jump in distance.
            mask = culled;
            value = 0.0f;
            return;
        }
        mask = 0;
        value = 0.0f;
        return;
    }
    uint32_t bit = 1u << std::min(maximum, 7);
    for (int i = maximum; i < levels; ++i, bit <<= 1)
    {
        const float threshold = record.thresholds[i];
        // The first level whose threshold lies beyond the distance wins. The negated test also
        // passes over a NaN threshold.
        if (!(threshold > distance))
            continue;
        const uint8_t b = static_cast<uint8_t>(bit);
        const float fade = record.fades[i];
        const uint32_t bits = Bits(fade);
        // Plain widths are tested before the markers, so this order relies on markers not
        // comparing greater than zero.
        if (fade > 0.0f)
        {
            if (fade > threshold - distance)
            {
                // Inside the band both levels are shown, and the value is the weight of the nearer
                // one. With threshold 4, fade 1.33 and distance 3, it is 1 / 1.33 = 0.75.
                mask = static_cast<uint8_t>(bit | (bit << 1));
                value = (threshold - distance) / fade;
            }
            else
            {
                mask = b;
                value = 0.0f;
            }
        }
        else if (bits == kLODFadeSpeedTreeBits)
        {
            // The value runs from 0 to 1 across the level's own range: between thresholds 4 and
            // 10, distance 7 gives 0.5. Level 0 starts at the world size, the distance at which
            // the height would be 1.
            const float start = i == 0 ? record.worldSize : record.thresholds[i - 1];
            mask = b;
            value = threshold != start ? (distance - start) / (threshold - start) : 0.0f;
        }
        else if (IsAnimatedMarker(bits))
        {
            if (!AnimateCrossFade(bits, b, mask, value, step))
            {
                mask = b;
                value = 0.0f;
            }
        }
        else
        {
            mask = b;
            value = 0.0f;
        }
        return;
    }
    // Reached when a skipped nearer level set the cull threshold: with thresholds 4, 10 and 6,
    // maximum level 2 and distance 8, nothing is left to show.
    mask = 0;
    value = 0.0f;
}

LODCameraResult LODGroupManager::EvaluateCamera(int32_t cameraInstanceID, const LODCameraParameters& camera, float deltaTime, double now)
{
    LODCameraState* state = nullptr;
    for (LODCameraState* candidate : m_CameraStates)
        if (candidate->cameraInstanceID == cameraInstanceID)
        {
            state = candidate;
            break;
        }
    if (state == nullptr)
    {
        state = ORVAN_NEW(LODCameraState, kMemRenderer);
        if (state == nullptr || !m_CameraStates.push_back(state))
        {
            ORVAN_DELETE(state, kMemRenderer);
            return LODCameraResult{};
        }
        state->cameraInstanceID = cameraInstanceID;
        state->fadeMasks.resize(1);
        state->fadeValues.resize(1);
        // A new camera evaluates on its first call, even right after start-up.
        state->lastEvaluationTime = -std::numeric_limits<double>::infinity();
    }
    // Groups may have been added since this camera was last evaluated, so its arrays grow to cover
    // each record index.
    if (state->fadeMasks.size() < m_Records.size())
    {
        state->fadeMasks.resize(m_Records.size());
        state->fadeValues.resize(m_Records.size());
    }
    const double elapsed = now - state->lastEvaluationTime;
    // Further calls within the interval return the stored results, so timed fades do not advance
    // twice. A clock that went backwards also triggers an evaluation.
    if (elapsed < 0.0 || elapsed > kLODReevaluationInterval)
    {
        state->lastEvaluationTime = now;
        // The step is the share of a fade covered by this call: 0.1 s of a 0.5 s fade gives 0.2.
        // With no duration, a step of 1 completes a fade at once.
        const float step = m_CrossFadeDuration > 0.0f ? deltaTime / m_CrossFadeDuration : 1.0f;
        // Dividing by 360 converts degrees to radians and halves the angle. At 60 degrees and bias
        // 1 the factor is 1.155, so 10 units away counts as 11.55; a bias of 2 halves that, and
        // levels last twice as far.
        const float perspectiveScale = 2.0f * std::tan(camera.fieldOfView * static_cast<float>(M_PI) / 360.0f) / m_LODBias;
        // Position plays no part here: with orthographic size 5 and bias 1, each group is at
        // distance 10, so a group of size 2 has height 0.2.
        const float orthographicDistance = 2.0f * camera.orthoSize / m_LODBias;
        const size_t count = std::min(m_Records.size(), state->fadeMasks.size());
        for (size_t i = 1; i < count; ++i)
        {
            const LODGroupRecord& record = m_Records[i];
            const float distance = camera.isOrthographic ? orthographicDistance : perspectiveScale * Magnitude(camera.position - record.worldReferencePoint);
            EvaluateGroup(record, distance, step, state->fadeMasks[i], state->fadeValues[i]);
        }
    }
    // The pointers lead into the camera's state, so they hold only until its arrays are resized or
    // the state is deleted.
    return LODCameraResult{state->fadeMasks.data(), state->fadeValues.data(), static_cast<uint32_t>(state->fadeMasks.size())};
}

void LODGroupManager::DropUnusedCameraStates(double now)
{
    for (size_t i = 0; i < m_CameraStates.size();)
    {
        LODCameraState* state = m_CameraStates[i];
        // A state left unevaluated for longer than a whole cross-fade has no running fade worth
        // continuing.
        if (now - state->lastEvaluationTime > m_CrossFadeDuration)
        {
            ORVAN_DELETE(state, kMemRenderer);
            // The last state takes the freed place and i stays put, so the moved state is examined
            // next.
            m_CameraStates[i] = m_CameraStates.back();
            m_CameraStates.pop_back();
            continue;
        }
        ++i;
    }
}

void LODGroupManager::RemoveCameraState(int32_t cameraInstanceID)
{
    for (size_t i = 0; i < m_CameraStates.size(); ++i)
        if (m_CameraStates[i]->cameraInstanceID == cameraInstanceID)
        {
            ORVAN_DELETE(m_CameraStates[i], kMemRenderer);
            m_CameraStates[i] = m_CameraStates.back();
            m_CameraStates.pop_back();
            return;
        }
}

const LODCameraState* LODGroupManager::FindCameraState(int32_t cameraInstanceID) const
{
    for (const LODCameraState* state : m_CameraStates)
        if (state->cameraInstanceID == cameraInstanceID)
            return state;
    return nullptr;
}

Vector4f ComputeSideBlendWeight(uint8_t rendererMask, uint8_t activeMask, float value)
{
    const int active = std::popcount(activeMask);
    float weight = 0.0f;
    // With one active level, the negated value carries the SpeedTree progress: 0.5 becomes -0.5.
    // The sign sets it apart from the positive cross-fade weights.
    if (active == 1)
        weight = std::min(-value, 0.0f);
    else if ((activeMask & ~rendererMask) != 0 && active <= 2)
    {
        // Applies when the renderer does not cover both levels of a pair; one drawn by both keeps
        // weight 0. Clamping keeps the weight off 0, 0.5 and 1 exactly.
        const float f = value <= 0.5f ? std::clamp(value, 0.001f, 0.499f) : std::clamp(value, 0.501f, 0.999f);
        // The value belongs to the nearer level, so the farther one takes the rest. For active
        // mask 3 and value 0.75, renderer mask 1 gets 0.75 and renderer mask 2 gets 0.25.
        weight = ((rendererMask >> 1) & activeMask) != 0 ? 1.0f - f : f;
    }
    return Vector4f(weight, 0.0f, 0.0f, 0.0f);
}

LODGroupManager* GetLODGroupManager() { return gLODGroupManager; }

void CreateLODGroupManager()
{
    if (gLODGroupManager != nullptr)
        return;
    gLODGroupManager = ORVAN_NEW(LODGroupManager, kMemRenderer);
    // The current quality level sets the bias and the maximum level.
    QualityServices quality = GetQualityServices();
    quality.setLODBias = [](float bias) {
        if (gLODGroupManager != nullptr)
            gLODGroupManager->SetLODBias(bias);
    };
    quality.setMaximumLODLevel = [](int32_t level) {
        if (gLODGroupManager != nullptr)
            gLODGroupManager->SetMaximumLODLevel(level);
    };
    SetQualityServices(quality);
}

void DestroyLODGroupManager()
{
    if (gLODGroupManager == nullptr)
        return;
    // The current services are copied and written back so that the other hooks survive. Both hooks
    // are cleared before the manager is deleted.
    QualityServices quality = GetQualityServices();
    quality.setLODBias = nullptr;
    quality.setMaximumLODLevel = nullptr;
    SetQualityServices(quality);
    ORVAN_DELETE(gLODGroupManager, kMemRenderer);
    gLODGroupManager = nullptr;
}

int32_t AllocateLODDataIndex()
{
    for (size_t i = 0; i < kLODDataPoolCapacity; ++i)
        if (gLODDataPoolUsed[i] == 0)
        {
            gLODDataPoolUsed[i] = 1;
            // The count is the highest used slot plus one, not the number of slots in use.
            gLODDataPoolCount = std::max(gLODDataPoolCount, i + 1);
            return static_cast<int32_t>(i);
        }
    ErrorString("The LOD data pool is full.");
    return -1;
}

void ReleaseLODDataIndex(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= gLODDataPoolCount)
        return;
    gLODDataPoolUsed[static_cast<size_t>(index)] = 0;
    // Trailing free slots are dropped. With 0, 1 and 2 in use, releasing 1 leaves the count at 3,
    // and releasing 2 afterwards brings it down to 1.
    while (gLODDataPoolCount > 0 && gLODDataPoolUsed[gLODDataPoolCount - 1] == 0)
        --gLODDataPoolCount;
}

int32_t GetLODDataCount() { return static_cast<int32_t>(gLODDataPoolCount); }

namespace
{
void InitializeLODGroupManager(void*) { CreateLODGroupManager(); }
void CleanupLODGroupManager(void*) { DestroyLODGroupManager(); }
// Hands both functions to the runtime's start-up and shutdown. Each returns early when there is
// nothing to do, so a repeated call changes nothing.
RuntimeInitRegistration s_LODGroupManagerInit(&InitializeLODGroupManager, &CleanupLODGroupManager, kRuntimeInitOrderAfterDefault);
}

// Interpolated and extrapolated bodies: their records in the scene, the pose each step starts from,
// and the poses drawn between fixed steps.
#include <algorithm>
#include <cmath>
#include <span>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Turn rates and quaternion lengths at or near zero are tested against this, so TurnOver never
// divides by them.
constexpr float kSmallestTurnRate = 0.00001f;

// Compared with what GetInterpolation returns; InterpolateBodies leaves the transform alone for a
// body in neither mode.
enum InterpolationMode : int32_t
{
    kInterpolateMode = 1,
    kExtrapolateMode = 2,
};

Transform& TransformOf(Rigidbody& body)
{
    return *body.GetGameObject().GetTransformPtr<Transform>();
}

// Pairs a record with its transform's depth, so the depth is looked up once per record and not at
// each comparison.
struct RecordAtDepth
{
    RigidbodyInterpolation* record;
    int depth;
};

// Smallest depth first, list order among equals. A short array is sorted in place (std::stable_sort may ask
// the heap for a buffer).
void SortByDepth(RecordAtDepth* records, size_t count, bool inPlace)
{
    const auto shallower = [](const RecordAtDepth& a, const RecordAtDepth& b) { return a.depth < b.depth; };
    if (!inPlace)
    {
        std::stable_sort(records, records + count, shallower);
        return;
    }
    for (size_t i = 1; i < count; ++i)
    {
        const RecordAtDepth entry = records[i];
        size_t j = i;
        // The strict comparison stops at an equal depth, which keeps list order among equals.
        // Depths 2, 0, 1 become 0, 2, 1 and then 0, 1, 2.
        for (; j > 0 && shallower(entry, records[j - 1]); --j)
            records[j] = records[j - 1];
        records[j] = entry;
    }
}

// The turn an angular velocity makes in the time; identity for a standing body.
Quaternionf TurnOver(const Vector3f& w, float time)
{
    const float rate = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
    // Written as a negation so that a NaN rate also gives identity.
    if (!(rate > kSmallestTurnRate))
        return Quaternionf::identity();
    // A quaternion holds half the angle: a rate of pi around y for 0.5 s gives half = pi/4 and the
    // turn (0, 0.707, 0, 0.707), a quarter turn. Dividing the sine by the rate also normalizes the
    // axis.
    const float half = rate * time * 0.5f;
    const float s = std::sin(half) / rate;
    Quaternionf turn(w.x * s, w.y * s, w.z * s, std::cos(half));
    const float length = std::sqrt(turn.x * turn.x + turn.y * turn.y + turn.z * turn.z + turn.w * turn.w);
    if (length < kSmallestTurnRate)
        return Quaternionf::identity();
    return Quaternionf(turn.x / length, turn.y / length, turn.z / length, turn.w / length);
}
}

// The list runs through the records themselves, so a record must stay at its address while linked.
// It must not be in a list already, since both links are overwritten here.
void AppendInterpolationRecord(PhysicsScene& scene, RigidbodyInterpolation& record)
{
    record.previous = scene.interpolationTail;
    record.next = nullptr;
    if (scene.interpolationTail != nullptr)
        scene.interpolationTail->next = &record;
    else
        scene.interpolationHead = &record;
    scene.interpolationTail = &record;
}

// The record must be in this scene's list. One with two null links is taken for the sole entry,
// and both head and tail become null.
void UnlinkInterpolationRecord(PhysicsScene& scene, RigidbodyInterpolation& record)
{
    (record.previous != nullptr ? record.previous->next : scene.interpolationHead) = record.next;
    (record.next != nullptr ? record.next->previous : scene.interpolationTail) = record.previous;
    record.previous = record.next = nullptr;
}

namespace
{
// At least this many records per capture job.
constexpr size_t kCaptureRecordsPerJob = 256;

// The job ranges meet without gap or overlap: 1000 records in 3 jobs give 0..333, 333..666 and
// 666..1000, each end excluded. So no two jobs write the same record.
void CaptureRange(void* userData, uint32_t index)
{
    auto& capture = *static_cast<InterpolationPoseCapture*>(userData);
    const size_t count = capture.records.size();
    const size_t jobs = capture.jobCount;
    for (size_t i = count * index / jobs; i < count * (index + 1) / jobs; ++i)
    {
        RigidbodyInterpolation* record = capture.records[i];
        // InterpolateBodies skips a record while this is nonzero, so an interpolated body is drawn
        // again only once a fresh starting pose is captured. Extrapolated bodies need no previous
        // pose and just get the flag cleared.
        record->reset = 0;
        if (record->body->GetInterpolation() == kInterpolateMode)
            record->body->GetPose(record->previousRotation, record->previousPosition);
    }
}
}

// Copies the linked list into an array, because the jobs find their share by index. The jobs hold
// a pointer to this object, so it and the records must outlive them until Wait returns.
void InterpolationPoseCapture::Schedule(PhysicsScene& scene)
{
    for (RigidbodyInterpolation* record = scene.interpolationHead; record != nullptr; record = record->next)
        records.push_back(record);
    if (records.empty())
        return;
    jobCount = std::max<size_t>(1, records.size() / kCaptureRecordsPerJob);
    ScheduleJobForEach(handle, &CaptureRange, this, static_cast<int32_t>(jobCount));
}

void InterpolationPoseCapture::Wait()
{
    SyncJobGroup(handle);
}

void CaptureInterpolationPoses(PhysicsScene& scene)
{
    InterpolationPoseCapture capture;
    capture.Schedule(scene);
    capture.Wait();
}

// Puts the simulated pose back into the transforms in place of the drawn one. Sleeping bodies are
// passed over, as they are in InterpolateBodies.
void ResetInterpolatedTransforms(PhysicsScene& scene)
{
    if (scene.interpolationHead == nullptr)
        return;
    SyncTransforms();
    for (RigidbodyInterpolation* record = scene.interpolationHead; record != nullptr; record = record->next)
    {
        if (record->body->IsSleeping())
            continue;
        Quaternionf rotation;
        Vector3f position;
        record->body->GetPose(rotation, position);
        TransformOf(*record->body).SetPositionAndRotation(position, rotation);
    }
    ClearBodyTransformChanges();
}

void InterpolateBodies(PhysicsScene& scene)
{
    if (GetPxPhysics() == nullptr || scene.interpolationHead == nullptr)
        return;
    SyncTransforms();
    const float elapsed = static_cast<float>(ReadLoadedTimeManager(&TimeManager::GetCurrentTime) - scene.lastStepTime);
    // Before the first step there is no step to divide by: the simulated pose is drawn.
    float t = scene.lastStepLength > 0.0f ? elapsed / scene.lastStepLength : 1.0f;
    // With a step of 0.02 s, 0.005 s elapsed gives 0.25, and 0.03 s gives 1.5, limited to 1 so
    // that interpolation never passes the simulated pose.
    t = std::clamp(t, 0.0f, 1.0f);

    // Parents first, so a child's world pose is set after its parent's. A scene with few interpolated bodies
    // sorts them on the stack and draws them without touching the heap.
    size_t count = 0;
    for (RigidbodyInterpolation* record = scene.interpolationHead; record != nullptr; record = record->next)
        ++count;
    alignas(RecordAtDepth) unsigned char stackRecords[2000];
    const size_t bytes = count * sizeof(RecordAtDepth);
    // With 16-byte entries up to 124 records (1984 bytes) fit; 125 make exactly 2000 and go to the
    // heap. The same flag picks the in-place sort and decides whether the buffer is freed.
    const bool onStack = bytes < sizeof(stackRecords);
    auto* ordered = static_cast<RecordAtDepth*>(onStack ? static_cast<void*>(stackRecords) : ORVAN_MALLOC(kMemTempAlloc, bytes));
    if (ordered == nullptr)
        return;
    size_t filled = 0;
    for (RigidbodyInterpolation* record = scene.interpolationHead; record != nullptr; record = record->next)
        ordered[filled++] = {record, TransformOf(*record->body).GetDepth()};
    SortByDepth(ordered, count, onStack);

    for (const RecordAtDepth& entry : std::span<const RecordAtDepth>(ordered, count))
    {
        RigidbodyInterpolation& record = *entry.record;
        Rigidbody& body = *record.body;
        if (record.reset != 0 || body.IsSleeping())
            continue;
        Quaternionf rotation;
        Vector3f position;
        body.GetPose(rotation, position);
        if (body.GetInterpolation() == kInterpolateMode)
        {
            // Interpolation draws between the last two poses, so it trails the simulation: at t =
            // 0.25 a body that went from 0 to 4 is drawn at 1.
            position = position * t + record.previousPosition * (1.0f - t);
            rotation = Slerp(record.previousRotation, rotation, t);
        }
        else if (body.GetInterpolation() == kExtrapolateMode)
        {
            // Extrapolation runs ahead of the simulated pose and uses the elapsed seconds, not t:
            // 2 units per second after 0.01 s adds 0.02.
            position = position + body.GetVelocity() * elapsed;
            rotation = TurnOver(body.GetAngularVelocity(), elapsed) * rotation;
        }
        else
            continue;
        TransformOf(body).SetPositionAndRotation(position, rotation);
    }
    if (!onStack)
        ORVAN_FREE(kMemTempAlloc, ordered);
    ClearBodyTransformChanges();
}

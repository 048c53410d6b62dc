/*
 * Answers ray, sphere and box queries against one physics scene and turns kit hits into engine
 * records or Collider pointers. The scene queries resolve their handle and sync transforms through
 * QueryScene, then pass the layer mask and trigger setting to a CastFilter whose hit type picks
 * one blocking hit or many touches. Queries for many hits collect through callbacks that append to
 * the caller's array and must be drained once the query returns. The link from kit shape back to
 * engine is the Collider pointer in the shape's userData. RaycastCollider goes past the scene and
 * its filters, straight to one shape's geometry.
 */
#include "Runtime/Dynamics/SceneQueries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/QueryCastFilter.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/RigidbodyPoses.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
constexpr float kLargestFloat = std::numeric_limits<float>::max();
constexpr float kLargestOverlapRadius = 9.2233715e18f;
// Sizes the hit buffer inside both callbacks and is also the smallest capacity RaycastAllCallback
// reserves for the caller's array.
constexpr uint32_t kTouchBufferSize = 128;

// Only positive infinity is replaced; every other distance goes to the kit as it came.
float FiniteDistance(float distance)
{
    return distance == std::numeric_limits<float>::infinity() ? kLargestFloat : distance;
}

// The handle is resolved first, so an unknown one costs no transform sync. The sync has to come
// before the query, or the query could meet shapes at poses their transforms have already left.
physkit::Scene* QueryScene(int32_t sceneHandle)
{
    PhysicsScene* scene = GetPhysicsScene(sceneHandle);
    if (scene == nullptr)
        return nullptr;
    SyncTransformsIfAutoSync();
    return scene->scene;
}

// Hands every hit's collider to the collector and keeps none.
class PostFilteredUserCollector final : public CastFilter
{
public:
    PostFilteredUserCollector(physkit::QueryHitType type, int32_t layerMask, bool hitTriggers, OverlapColliderCollector& collector)
        : CastFilter(type, layerMask, hitTriggers), m_Collector(collector)
    {
    }
    // Runs while the overlap is still in progress, so Collect is called from inside the kit's
    // query. Answering eNONE drops the hit after it was handed over, which leaves the query's own
    // buffer empty.
    physkit::QueryHitType postFilter(const physkit::FilterData&, const physkit::QueryHit& hit) override
    {
        m_Collector.Collect(static_cast<Collider*>(hit.shape->userData), hit);
        return physkit::QueryHitType::eNONE;
    }

private:
    // Held by reference: the caller's collector has to outlive the query.
    OverlapColliderCollector& m_Collector;
};

uint16_t QueryFlags(std::initializer_list<physkit::QueryFlag> flags)
{
    uint16_t bits = 0;
    for (physkit::QueryFlag flag : flags)
        bits |= static_cast<uint16_t>(flag);
    return bits;
}

// Both actor kinds through both filters, with zeroed filter words; any-hit for a test that needs no hit data.
physkit::QueryFilterData FilteredRayQuery(bool anyHit = false)
{
    using physkit::QueryFlag;
    const uint16_t flags = QueryFlags({QueryFlag::eSTATIC, QueryFlag::eDYNAMIC, QueryFlag::ePREFILTER, QueryFlag::ePOSTFILTER});
    // The OR of two 16-bit values is widened to int, hence the cast back to uint16_t.
    return physkit::QueryFilterData(physkit::FilterData(), anyHit ? uint16_t(flags | static_cast<uint16_t>(QueryFlag::eANY_HIT)) : flags);
}

void ToRecord(const physkit::RaycastHit& from, RaycastHit& to)
{
    to.point = ToVector(from.position);
    to.normal = ToVector(from.normal);
    to.faceID = from.faceIndex;
    to.distance = from.distance;
    to.uv[0] = from.u;
    to.uv[1] = from.v;
    // A hit without a shape, or a shape without a collider behind it, is recorded with collider ID
    // 0.
    const auto* collider = from.shape != nullptr ? static_cast<const Collider*>(from.shape->userData) : nullptr;
    to.collider = collider != nullptr ? collider->GetInstanceID() : 0;
}

// Touches in batches of the buffer's size, appended to the caller's records.
class RaycastAllCallback final : public physkit::RaycastCallback
{
public:
    // The base receives the address of this object's own buffer, so the callback has to stay where
    // it was built for the whole query.
    explicit RaycastAllCallback(dynamic_array<RaycastHit>& records) : physkit::RaycastCallback(m_Buffer, kTouchBufferSize), m_Records(records) {}
    // Returning true lets the query carry on after a batch. If full batches are handed over on the
    // way, 300 hits arrive as 128 and 128, and the last 44 wait for TakeRemainder.
    bool processTouches(const physkit::RaycastHit* hits, uint32_t count) override
    {
        Append(hits, count);
        return true;
    }
    // The touches the query left in the buffer.
    void TakeRemainder()
    {
        Append(touches, nbTouches);
        // Zeroing the count keeps a second call from appending the same touches again.
        nbTouches = 0;
    }

private:
    void Append(const physkit::RaycastHit* hits, uint32_t count)
    {
        const size_t start = m_Records.size();
        // Capacity at least doubles, so repeated batches don't reallocate each time. An empty
        // array given 5 hits reserves 128; a full one of 128 given 10 more needs 138 and reserves
        // 256.
        if (start + count > m_Records.capacity())
            m_Records.reserve(std::max(start + count, std::max<size_t>(kTouchBufferSize, m_Records.capacity() * 2)));
        // The new records start uninitialized because the loop below fills them; those already in
        // the array stay in front.
        m_Records.resize_uninitialized(start + count);
        for (uint32_t i = 0; i < count; ++i)
            ToRecord(hits[i], m_Records[start + i]);
    }
    physkit::RaycastHit m_Buffer[kTouchBufferSize];
    dynamic_array<RaycastHit>& m_Records;
};

class OverlapAllCallback final : public physkit::OverlapCallback
{
public:
    explicit OverlapAllCallback(dynamic_array<Collider*>& colliders) : physkit::OverlapCallback(m_Buffer, kTouchBufferSize), m_Colliders(colliders) {}
    bool processTouches(const physkit::OverlapHit* hits, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
            m_Colliders.push_back(static_cast<Collider*>(hits[i].shape->userData));
        return true;
    }
    // Call it after the overlap returns: touches that never filled a batch reach the caller's
    // array only through here.
    void TakeRemainder()
    {
        processTouches(touches, nbTouches);
        nbTouches = 0;
    }

private:
    physkit::OverlapHit m_Buffer[kTouchBufferSize];
    dynamic_array<Collider*>& m_Colliders;
};
}

bool RaycastTest(int32_t sceneHandle, const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask,
    int32_t triggerInteraction)
{
    physkit::Scene* scene = QueryScene(sceneHandle);
    if (scene == nullptr)
        return false;
    CastFilter filter(physkit::QueryHitType::eBLOCK, layerMask, QueriesHitTriggers(triggerInteraction));
    // Room for no touches: the filter reports blocks, and the single block has its own place in
    // the buffer.
    physkit::HitBuffer<physkit::RaycastHit, 0> hit;
    return scene->raycast(ToKit(origin), ToKit(direction), FiniteDistance(maxDistance), hit, FilteredRayQuery(true), &filter) && hit.hasBlock;
}

bool Raycast(int32_t sceneHandle, const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask,
    int32_t triggerInteraction, RaycastHit& hit)
{
    physkit::Scene* scene = QueryScene(sceneHandle);
    if (scene == nullptr)
        return false;
    CastFilter filter(physkit::QueryHitType::eBLOCK, layerMask, QueriesHitTriggers(triggerInteraction));
    physkit::HitBuffer<physkit::RaycastHit, 0> found;
    // No any-hit flag here, because the block's data is copied out for the caller.
    if (!scene->raycast(ToKit(origin), ToKit(direction), FiniteDistance(maxDistance), found, FilteredRayQuery(), &filter) || !found.hasBlock)
        return false;
    ToRecord(found.block, hit);
    return true;
}

void RaycastAll(int32_t sceneHandle, const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask,
    int32_t triggerInteraction, dynamic_array<RaycastHit>& hits)
{
    physkit::Scene* scene = QueryScene(sceneHandle);
    if (scene == nullptr)
        return;
    // As touches, hits don't end the ray, so colliders behind the first one are reported too.
    CastFilter filter(physkit::QueryHitType::eTOUCH, layerMask, QueriesHitTriggers(triggerInteraction));
    RaycastAllCallback callback(hits);
    scene->raycast(ToKit(origin), ToKit(direction), FiniteDistance(maxDistance), callback, FilteredRayQuery(), &filter);
    callback.TakeRemainder();
}

void OverlapSphere(int32_t sceneHandle, const Vector3f& centre, float radius, int32_t layerMask, int32_t triggerInteraction,
    dynamic_array<Collider*>& colliders)
{
    physkit::Scene* scene = QueryScene(sceneHandle);
    if (scene == nullptr)
        return;
    CastFilter filter(physkit::QueryHitType::eTOUCH, layerMask, QueriesHitTriggers(triggerInteraction));
    OverlapAllCallback callback(colliders);
    using physkit::QueryFlag;
    // Without a post-filter flag, the layer mask and trigger setting act in the pre-filter alone.
    const physkit::QueryFilterData filterData(physkit::FilterData(), QueryFlags({QueryFlag::eSTATIC, QueryFlag::eDYNAMIC, QueryFlag::ePREFILTER}));
    const physkit::Transform pose(ToKit(centre), physkit::Quat());
    // A larger radius, infinity included, is cut to kLargestOverlapRadius. The pose's rotation is
    // left at its default since a sphere is the same however it is turned.
    scene->overlap(physkit::SphereGeometry(std::min(radius, kLargestOverlapRadius)), pose, callback, filterData, &filter);
    callback.TakeRemainder();
}

bool OverlapBoxWithCollector(int32_t sceneHandle, const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& rotation,
    int32_t layerMask, int32_t triggerInteraction, OverlapColliderCollector& collector)
{
    physkit::Scene* scene = QueryScene(sceneHandle);
    if (scene == nullptr)
        return false;
    PostFilteredUserCollector filter(physkit::QueryHitType::eTOUCH, layerMask, QueriesHitTriggers(triggerInteraction), collector);
    // One slot is enough, as the filter's postFilter keeps no hit.
    physkit::HitBuffer<physkit::OverlapHit, 1> hits;
    using physkit::QueryFlag;
    // Leaving out ePREFILTER is what keeps the mask and trigger setting idle; adding it would
    // change which colliders reach the collector.
    const physkit::QueryFilterData filterData(physkit::FilterData(), QueryFlags({QueryFlag::eSTATIC, QueryFlag::eDYNAMIC, QueryFlag::ePOSTFILTER}));
    return scene->overlap(physkit::BoxGeometry(ToKit(halfExtents)), physkit::Transform(ToKit(centre), ToKit(rotation)), hits, filterData, &filter);
}

// Works for sphere shapes only: any other geometry fails getSphereGeometry and answers false.
bool RaycastCollider(Collider& collider, const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit)
{
    if (collider.GetShape() == nullptr)
        return false;
    SyncTransformsIfAutoSync();
    // Read again because the sync ran in between; the pointer tested above is not carried across
    // it.
    physkit::Shape* shape = collider.GetShape();
    physkit::SphereGeometry sphere;
    if (shape == nullptr || !shape->getSphereGeometry(sphere))
        return false;
    physkit::RaycastHit found;
    // A hit at distance 0 counts as a miss, and writing the test as a negation rejects a NaN
    // distance as well.
    if (physkit::GeometryQuery::raycast(ToKit(origin), ToKit(direction), sphere, shape->getGlobalPose(), FiniteDistance(maxDistance), 1, &found) == 0 ||
        !(found.distance > 0.0f))
        return false;
    // The query was given bare geometry, so the shape is filled in here; ToRecord finds the
    // collider through it.
    found.shape = shape;
    found.actor = shape->getActor();
    ToRecord(found, hit);
    return true;
}

GameObject* GetHitGameObject(const RaycastHit& hit)
{
    auto* collider = dynamic_object_cast<Collider>(InstanceIdToObject(hit.collider));
    if (collider == nullptr)
        return nullptr;
    // With the collider on a child and the body on its parent, the parent's GameObject is the
    // answer.
    if (Rigidbody* body = collider->GetAttachedRigidbody())
        return body->GetGameObjectPtr();
    return collider->GetGameObjectPtr();
}

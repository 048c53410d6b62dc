// A scene's step: velocities, then the pairs of shapes (broad phase over bounds widened by the
// contact offsets, the filter shader for new and re-filtered pairs, sphere against sphere), the
// contact solver (sequential impulses with friction, restitution above the bounce threshold, warm
// starting and push-out capped by the depenetration velocity; each island with the largest solver
// count of its bodies), poses, and sleeping by islands. The reports it finds wait in the scene for
// fetchResults.
//
// How far ahead a pair looks depends on its bodies: a plain body meets only what lies within the
// contact offsets of where it is (a fast one may pass through a small shape between two steps); one
// with speculative CCD also meets what it can reach this step; one with CCD (and a pair the filter
// shader gave CCD detection, in a scene with CCD on) sweeps its sphere along the step's path and
// stops at the first shape it would hit. Kinematic bodies count as infinitely heavy and move to
// their targets at the end of the step; their contacts see the velocity that gets them there.
#include <algorithm>
#include <cmath>

#include "Kits/PhysicsKit/KitBodyKinds.h"
#include "Kits/PhysicsKit/KitContacts.h"
#include "Kits/PhysicsKit/KitJointStep.h"
#include "Kits/PhysicsKit/KitMath.h"
#include "Kits/PhysicsKit/PhysicsKit.h"

namespace physkit
{
using namespace math;
using namespace detail;

namespace
{
constexpr uint32_t kSolve = static_cast<uint32_t>(PairFlag::eSOLVE_CONTACT);
constexpr uint32_t kFound = static_cast<uint32_t>(PairFlag::eNOTIFY_TOUCH_FOUND);
constexpr uint32_t kPersists = static_cast<uint32_t>(PairFlag::eNOTIFY_TOUCH_PERSISTS);
constexpr uint32_t kLost = static_cast<uint32_t>(PairFlag::eNOTIFY_TOUCH_LOST);
constexpr uint32_t kPoints = static_cast<uint32_t>(PairFlag::eNOTIFY_CONTACT_POINTS);
constexpr uint32_t kDiscrete = static_cast<uint32_t>(PairFlag::eDETECT_DISCRETE_CONTACT);
constexpr uint32_t kContinuous = static_cast<uint32_t>(PairFlag::eDETECT_CCD_CONTACT);
// A share of the penetration the solver removes per step.
constexpr float kPushOutShare = 0.8f;
// Below this sliding speed a contact counts as sticking.
constexpr float kStickingSpeed = 0.1f;

// A kinematic body: it moves the other side but takes no impulse itself.
RigidDynamic* Driven(RigidActor* actor)
{
    return IsKinematic(actor) ? static_cast<RigidDynamic*>(actor) : nullptr;
}

bool HasBodyFlag(RigidActor* actor, RigidBodyFlag flag)
{
    RigidDynamic* body = AsDynamic(actor);
    return body != nullptr && body->hasRigidBodyFlag(flag);
}

uint32_t Attributes(const Shape& shape)
{
    RigidActor* actor = shape.getActor();
    uint32_t attributes = AsDynamic(actor) != nullptr ? FilterObjectFlag::eRIGID_DYNAMIC : FilterObjectFlag::eRIGID_STATIC;
    if (IsKinematic(actor))
        attributes |= FilterObjectFlag::eKINEMATIC;
    if (shape.hasFlag(ShapeFlag::eTRIGGER_SHAPE))
        attributes |= FilterObjectFlag::eTRIGGER;
    return attributes;
}

bool InBroadPhase(const Shape& shape)
{
    return shape.hasFlag(ShapeFlag::eSIMULATION_SHAPE) || shape.hasFlag(ShapeFlag::eTRIGGER_SHAPE);
}

Vec3 Normalize(const Vec3& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? Scale(v, 1.0f / length) : Vec3(1.0f, 0.0f, 0.0f);
}

// A tangent that depends on the normal alone, so warm-started friction impulses keep their axes.
Vec3 Perpendicular(const Vec3& n)
{
    return std::fabs(n.x) < 0.57735f ? Normalize(Cross(n, Vec3(1.0f, 0.0f, 0.0f))) : Normalize(Cross(n, Vec3(0.0f, 1.0f, 0.0f)));
}

struct BroadPhaseEntry
{
    Shape* shape;
    Bounds3 bounds;
};

struct SphereContact
{
    Vec3 point;
    Vec3 normal;
    float separation;
};

SphereContact CollideSpheres(const Shape& shape0, const Shape& shape1)
{
    SphereGeometry sphere0, sphere1;
    shape0.getSphereGeometry(sphere0);
    shape1.getSphereGeometry(sphere1);
    const Vec3 c0 = shape0.getGlobalPose().p;
    const Vec3 c1 = shape1.getGlobalPose().p;
    const Vec3 d = Sub(c0, c1);
    const float distance = std::sqrt(Dot(d, d));
    // Concentric spheres part upwards.
    const Vec3 normal = distance > 1e-6f ? Scale(d, 1.0f / distance) : Vec3(0.0f, 1.0f, 0.0f);
    const float separation = distance - sphere0.radius - sphere1.radius;
    return SphereContact{Add(c1, Scale(normal, sphere1.radius + 0.5f * separation)), normal, separation};
}

struct SolverContact
{
    ShapePair* pair;
    RigidDynamic* bodies[2];
    // Kinematic sides, moving at their driven velocities.
    RigidDynamic* driven[2];
    // The largest solver count of the contact's island.
    uint32_t iterations;
    Vec3 normal;
    Vec3 tangents[2];
    Vec3 offsets[2];
    float normalMass;
    float tangentMass[2];
    float target;
    float pushTarget;
    float pushImpulse;
    float friction;
    int32_t queued;
};

float AngularMass(RigidDynamic* body, const Vec3& offset, const Vec3& axis)
{
    if (body == nullptr)
        return 0.0f;
    const Vec3 rn = Cross(offset, axis);
    return Dot(Cross(ApplyInverseInertia(MassFrame(*body), body->getMassSpaceInertiaTensor(), rn), offset), axis);
}

Vec3 PointVelocity(RigidDynamic* body, const Vec3& offset)
{
    return body == nullptr ? Vec3() : Add(body->getLinearVelocity(), Cross(body->getAngularVelocity(), offset));
}

// Where the ray from origin along path (a whole step's travel) first meets the sphere of the radius about the
// centre, as a share of the path in [0, 1]; negative when it does not, or when the origin lies inside already.
float SweepShare(const Vec3& origin, const Vec3& path, const Vec3& centre, float radius)
{
    const Vec3 m = Sub(origin, centre);
    const float c = Dot(m, m) - radius * radius;
    const float a = Dot(path, path);
    if (c <= 0.0f || !(a > 0.0f))
        return -1.0f;
    const float b = Dot(m, path);
    if (b >= 0.0f)
        return -1.0f;
    const float discriminant = b * b - a * c;
    if (discriminant < 0.0f)
        return -1.0f;
    const float share = (-b - std::sqrt(discriminant)) / a;
    return share <= 1.0f ? share : -1.0f;
}

// Unions of touching solved bodies, over indices of the scene's actors.
uint32_t FindRoot(KitVector<uint32_t>& parents, uint32_t i)
{
    while (parents[i] != i)
    {
        parents[i] = parents[parents[i]];
        i = parents[i];
    }
    return i;
}
}

namespace detail
{
// The step's work on a scene's and its actors' insides.
struct SceneStep
{
    static void applyImpulse(RigidDynamic* body, const Vec3& offset, const Vec3& impulse);
    // The push-out moves the pose only; its velocities are dropped after the step.
    static void applyPush(RigidDynamic* body, const Vec3& offset, const Vec3& impulse);
    static Vec3 PushVelocity(RigidDynamic* body, const Vec3& offset)
    {
        return body == nullptr ? Vec3() : Add(body->m_PushLinear, Cross(body->m_PushAngular, offset));
    }
    static bool pairAllowed(const Scene& scene, const Shape& shape0, const Shape& shape1);
    static void filterPair(Scene& scene, ShapePair& pair);
    static void queueLost(Scene& scene, ShapePair& pair, uint32_t pairFlags, uint8_t removedShapes, uint16_t removedActors);
    static void collide(Scene& scene, float dt, KitVector<SolverContact>& contacts, bool& anyMoving);
    // Each iteration solves the joint rows, then the contacts.
    static void solve(Scene& scene, KitVector<SolverContact>& contacts, KitVector<JointRow>& joints, uint32_t iterations);
    static bool awakeOrDriven(RigidDynamic& body)
    {
        return Solvable(&body) != nullptr || (body.hasRigidBodyFlag(RigidBodyFlag::eKINEMATIC) && body.m_HasKinematicTarget);
    }
    static uint32_t iterationsOf(const RigidDynamic& body) { return body.m_PositionIterations + body.m_VelocityIterations; }
    // The velocity of a side's point: a solved body's own, a kinematic body's driven one.
    static Vec3 SideVelocity(const SolverContact& c, int k)
    {
        if (c.bodies[k] != nullptr)
            return PointVelocity(c.bodies[k], c.offsets[k]);
        if (c.driven[k] != nullptr)
            return Add(c.driven[k]->m_DrivenLinear, Cross(c.driven[k]->m_DrivenAngular, c.offsets[k]));
        return Vec3();
    }
    // How far the shape's body may carry it this step, for the pair search: nothing for a plain body.
    static float Reach(RigidActor* actor, float dt)
    {
        if (RigidDynamic* body = Driven(actor))
            return std::sqrt(Dot(body->m_DrivenLinear, body->m_DrivenLinear)) * dt;
        RigidDynamic* body = Solvable(actor);
        if (body == nullptr || !(HasBodyFlag(actor, RigidBodyFlag::eENABLE_CCD) || HasBodyFlag(actor, RigidBodyFlag::eENABLE_SPECULATIVE_CCD)))
            return 0.0f;
        return std::sqrt(Dot(body->getLinearVelocity(), body->getLinearVelocity())) * dt;
    }
    static Shape* shapeAt(const RigidActor& actor, uint32_t i) { return actor.m_Shapes[i]; }
    static uint32_t shapeCount(const RigidActor& actor) { return actor.m_ShapeCount; }
};
}

uint32_t ContactPair::extractContacts(ContactPairPoint* buffer, uint32_t size) const
{
    const uint32_t count = std::min<uint32_t>(contactCount, size);
    for (uint32_t i = 0; i < count; ++i)
        buffer[i] = points[i];
    return count;
}

void SceneStep::applyImpulse(RigidDynamic* body, const Vec3& offset, const Vec3& impulse)
{
    if (body == nullptr)
        return;
    body->m_LinearVelocity = Add(body->m_LinearVelocity, Scale(impulse, body->getInvMass()));
    body->m_AngularVelocity = Add(body->m_AngularVelocity, ApplyInverseInertia(MassFrame(*body), body->m_Inertia, Cross(offset, impulse)));
}

void SceneStep::applyPush(RigidDynamic* body, const Vec3& offset, const Vec3& impulse)
{
    if (body == nullptr)
        return;
    body->m_PushLinear = Add(body->m_PushLinear, Scale(impulse, body->getInvMass()));
    body->m_PushAngular = Add(body->m_PushAngular, ApplyInverseInertia(MassFrame(*body), body->m_Inertia, Cross(offset, impulse)));
}

bool SceneStep::pairAllowed(const Scene& scene, const Shape& shape0, const Shape& shape1)
{
    RigidActor* a0 = shape0.getActor();
    RigidActor* a1 = shape1.getActor();
    if (a0 == a1)
        return false;
    const bool static0 = AsDynamic(a0) == nullptr, static1 = AsDynamic(a1) == nullptr;
    const bool kinematic0 = IsKinematic(a0), kinematic1 = IsKinematic(a1);
    if (static0 && static1)
        return false;
    if (kinematic0 && kinematic1 && (scene.m_Flags & static_cast<uint32_t>(SceneFlag::eENABLE_KINEMATIC_PAIRS)) == 0)
        return false;
    if (((kinematic0 && static1) || (kinematic1 && static0)) && (scene.m_Flags & static_cast<uint32_t>(SceneFlag::eENABLE_KINEMATIC_STATIC_PAIRS)) == 0)
        return false;
    if (shape0.hasFlag(ShapeFlag::eTRIGGER_SHAPE) && shape1.hasFlag(ShapeFlag::eTRIGGER_SHAPE)
        && (scene.m_Flags & static_cast<uint32_t>(SceneFlag::eENABLE_TRIGGER_TRIGGER_PAIRS)) == 0)
        return false;
    return true;
}

void SceneStep::filterPair(Scene& scene, ShapePair& pair)
{
    Shape& shape0 = *pair.shapes[0];
    Shape& shape1 = *pair.shapes[1];
    const bool wasTouching = pair.touching;
    pair.generations[0] = shape0.getFilterGeneration();
    pair.generations[1] = shape1.getFilterGeneration();
    pair.trigger = shape0.hasFlag(ShapeFlag::eTRIGGER_SHAPE) || shape1.hasFlag(ShapeFlag::eTRIGGER_SHAPE);
    uint32_t pairFlags = kSolve | kDiscrete;
    uint16_t result = static_cast<uint16_t>(FilterFlag::eDEFAULT);
    if (scene.m_FilterShader != nullptr)
    {
        pairFlags = 0;
        result = scene.m_FilterShader(Attributes(shape0), shape0.getSimulationFilterData(), Attributes(shape1), shape1.getSimulationFilterData(),
            pairFlags, scene.m_FilterShaderData, scene.m_FilterShaderDataSize);
    }
    const uint32_t oldFlags = pair.pairFlags;
    pair.filtered = true;
    pair.dormant = (result & (static_cast<uint16_t>(FilterFlag::eSUPPRESS) | static_cast<uint16_t>(FilterFlag::eKILL))) != 0;
    pair.pairFlags = pair.dormant ? 0u : pairFlags;
    // A pair filtered away while touching ends as a lost touch.
    if (wasTouching && pair.dormant)
    {
        pair.touching = false;
        queueLost(scene, pair, oldFlags, 0, 0);
    }
}

void SceneStep::queueLost(Scene& scene, ShapePair& pair, uint32_t pairFlags, uint8_t removedShapes, uint16_t removedActors)
{
    pair.impulse[0] = pair.impulse[1] = pair.impulse[2] = 0.0f;
    if ((pairFlags & kLost) == 0)
        return;
    Shape* shape0 = (removedShapes & 1) != 0 ? nullptr : pair.shapes[0];
    Shape* shape1 = (removedShapes & 2) != 0 ? nullptr : pair.shapes[1];
    if (pair.trigger)
    {
        // The trigger is shape 0 unless only shape 1 is one.
        const bool swap = !pair.shapes[0]->hasFlag(ShapeFlag::eTRIGGER_SHAPE);
        TriggerPair report;
        report.triggerShape = swap ? shape1 : shape0;
        report.otherShape = swap ? shape0 : shape1;
        report.triggerActor = report.triggerShape != nullptr ? report.triggerShape->getActor() : nullptr;
        report.otherActor = report.otherShape != nullptr ? report.otherShape->getActor() : nullptr;
        report.triggerSerial = pair.shapes[swap ? 1 : 0]->getSerial();
        report.otherSerial = pair.shapes[swap ? 0 : 1]->getSerial();
        report.status = kLost;
        const uint8_t removedTrigger = (removedShapes & (swap ? 2 : 1)) != 0 ? TriggerPair::eREMOVED_SHAPE_TRIGGER : 0;
        const uint8_t removedOther = (removedShapes & (swap ? 1 : 2)) != 0 ? TriggerPair::eREMOVED_SHAPE_OTHER : 0;
        report.flags = static_cast<uint8_t>(removedTrigger | removedOther);
        scene.m_Pairs->triggers.push_back(report);
        return;
    }
    QueuedContact queued;
    queued.header.actors[0] = (removedActors & ContactPairHeader::eREMOVED_ACTOR_0) != 0 || shape0 == nullptr ? nullptr : shape0->getActor();
    queued.header.actors[1] = (removedActors & ContactPairHeader::eREMOVED_ACTOR_1) != 0 || shape1 == nullptr ? nullptr : shape1->getActor();
    queued.header.flags = removedActors;
    queued.pair.shapes[0] = shape0;
    queued.pair.shapes[1] = shape1;
    queued.pair.flags = removedShapes;
    queued.pair.events = static_cast<uint16_t>(kLost);
    scene.m_Pairs->contacts.push_back(queued);
}

void Scene::wakeTouching(const Shape& shape)
{
    for (auto& [key, pair] : m_Pairs->pairs)
    {
        if (!pair.touching || (pair.shapes[0] != &shape && pair.shapes[1] != &shape))
            continue;
        RigidDynamic* other = AsDynamic(pair.shapes[pair.shapes[0] == &shape ? 1 : 0]->getActor());
        if (other != nullptr && other->isSleeping() && !other->hasRigidBodyFlag(RigidBodyFlag::eKINEMATIC))
            other->wakeUp();
    }
}

void Scene::onShapeRemoved(Shape& shape, bool actorRemoved, bool wakeOnLostTouch)
{
    m_CollisionDirty = true;
    for (auto it = m_Pairs->pairs.begin(); it != m_Pairs->pairs.end();)
    {
        ShapePair& pair = it->second;
        const int side = pair.shapes[0] == &shape ? 0 : pair.shapes[1] == &shape ? 1 : -1;
        if (side < 0)
        {
            ++it;
            continue;
        }
        if (pair.touching)
        {
            const uint16_t removedActor = actorRemoved ? (side == 0 ? ContactPairHeader::eREMOVED_ACTOR_0 : ContactPairHeader::eREMOVED_ACTOR_1) : 0;
            SceneStep::queueLost(*this, pair, pair.pairFlags, static_cast<uint8_t>(side == 0 ? 1 : 2), removedActor);
            RigidDynamic* other = AsDynamic(pair.shapes[1 - side]->getActor());
            if (wakeOnLostTouch && other != nullptr && !other->hasRigidBodyFlag(RigidBodyFlag::eKINEMATIC))
                other->wakeUp();
        }
        it = m_Pairs->pairs.erase(it);
    }
}

void SceneStep::collide(Scene& scene, float dt, KitVector<SolverContact>& contacts, bool& anyMoving)
{
    ScenePairs& cache = *scene.m_Pairs;
    const uint64_t step = ++cache.step;
    const Foundation& foundation = scene.m_Physics.getFoundation();
    KitVector<BroadPhaseEntry> entries{KitAllocator<BroadPhaseEntry>(foundation)};
    for (uint32_t i = 0; i < scene.m_ActorCount; ++i)
    {
        auto* actor = static_cast<RigidActor*>(scene.m_Actors[i]);
        for (uint32_t s = 0; s < shapeCount(*actor); ++s)
        {
            Shape* shape = shapeAt(*actor, s);
            if (!InBroadPhase(*shape))
                continue;
            SphereGeometry sphere;
            shape->getSphereGeometry(sphere);
            // Widened by the distance a continuous or kinematic body may carry the shape this step, so
            // it meets its pair before it goes through.
            const float reach = sphere.radius + shape->getContactOffset() + Reach(actor, dt);
            const Vec3 c = shape->getGlobalPose().p;
            entries.push_back(BroadPhaseEntry{shape, Bounds3{Vec3(c.x - reach, c.y - reach, c.z - reach), Vec3(c.x + reach, c.y + reach, c.z + reach)}});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const BroadPhaseEntry& a, const BroadPhaseEntry& b) {
        return a.bounds.minimum.x != b.bounds.minimum.x ? a.bounds.minimum.x < b.bounds.minimum.x : a.shape->getSerial() < b.shape->getSerial();
    });

    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size() && entries[j].bounds.minimum.x <= entries[i].bounds.maximum.x; ++j)
        {
            const Bounds3& a = entries[i].bounds;
            const Bounds3& b = entries[j].bounds;
            if (a.minimum.y > b.maximum.y || b.minimum.y > a.maximum.y || a.minimum.z > b.maximum.z || b.minimum.z > a.maximum.z)
                continue;
            Shape* shape0 = entries[i].shape;
            Shape* shape1 = entries[j].shape;
            if (shape1->getSerial() < shape0->getSerial())
                std::swap(shape0, shape1);
            if (!pairAllowed(scene, *shape0, *shape1))
                continue;
            auto [it, inserted] = cache.pairs.try_emplace(PairKey{shape0->getSerial(), shape1->getSerial()});
            ShapePair& pair = it->second;
            pair.seenInStep = step;
            if (inserted)
            {
                pair.shapes[0] = shape0;
                pair.shapes[1] = shape1;
            }
            if (!pair.filtered || pair.generations[0] != shape0->getFilterGeneration() || pair.generations[1] != shape1->getFilterGeneration())
                filterPair(scene, pair);
        }

    // Pairs whose bounds parted end; a pair whose sides both rest keeps its state.
    for (auto it = cache.pairs.begin(); it != cache.pairs.end();)
    {
        ShapePair& pair = it->second;
        if (pair.seenInStep == step)
        {
            ++it;
            continue;
        }
        if (pair.touching)
            queueLost(scene, pair, pair.pairFlags, 0, 0);
        it = cache.pairs.erase(it);
    }

    // A resting body that an awake one touches wakes up.
    for (auto& [key, pair] : cache.pairs)
    {
        if (pair.dormant || (pair.pairFlags & kDiscrete) == 0 || pair.trigger || !pair.touching)
            continue;
        RigidDynamic* d0 = AsDynamic(pair.shapes[0]->getActor());
        RigidDynamic* d1 = AsDynamic(pair.shapes[1]->getActor());
        if (Solvable(d0) != nullptr && d1 != nullptr && d1->isSleeping())
            d1->wakeUp();
        else if (Solvable(d1) != nullptr && d0 != nullptr && d0->isSleeping())
            d0->wakeUp();
    }

    for (auto& [key, pair] : cache.pairs)
    {
        if (pair.dormant || (pair.pairFlags & kDiscrete) == 0)
            continue;
        RigidActor* actors[2] = {pair.shapes[0]->getActor(), pair.shapes[1]->getActor()};
        RigidDynamic* solvable[2] = {Solvable(actors[0]), Solvable(actors[1])};
        RigidDynamic* driven[2] = {Driven(actors[0]), Driven(actors[1])};
        // Nothing moves on either side: the pair stays as it is (no persists while both rest).
        if (solvable[0] == nullptr && solvable[1] == nullptr && driven[0] == nullptr && driven[1] == nullptr)
            continue;
        // Bodies a joint ties do not collide unless the joint lets them.
        if (!pair.trigger && JointStep::blocksContact(scene, actors[0], actors[1]))
        {
            if (pair.touching)
                queueLost(scene, pair, pair.pairFlags, 0, 0);
            pair.touching = false;
            continue;
        }
        anyMoving = true;
        const SphereContact hit = CollideSpheres(*pair.shapes[0], *pair.shapes[1]);
        const float offsets = pair.shapes[0]->getContactOffset() + pair.shapes[1]->getContactOffset();
        // A kinematic body that reaches a resting one this step wakes it.
        for (int k = 0; k < 2; ++k)
        {
            RigidDynamic* resting = AsDynamic(actors[k]);
            RigidDynamic* mover = driven[1 - k];
            if (pair.trigger || resting == nullptr || solvable[k] != nullptr || driven[k] != nullptr || mover == nullptr)
                continue;
            if (hit.separation <= offsets + std::sqrt(Dot(mover->m_DrivenLinear, mover->m_DrivenLinear)) * dt)
            {
                resting->wakeUp();
                solvable[k] = Solvable(actors[k]);
            }
        }
        const bool wasTouching = pair.touching;
        const bool touching = pair.trigger ? hit.separation < 0.0f : hit.separation <= offsets;
        pair.touching = touching;
        if (pair.trigger)
        {
            if (touching && !wasTouching && (pair.pairFlags & kFound) != 0)
            {
                const bool swap = !pair.shapes[0]->hasFlag(ShapeFlag::eTRIGGER_SHAPE);
                TriggerPair report;
                report.triggerShape = pair.shapes[swap ? 1 : 0];
                report.otherShape = pair.shapes[swap ? 0 : 1];
                report.triggerActor = report.triggerShape->getActor();
                report.otherActor = report.otherShape->getActor();
                report.triggerSerial = report.triggerShape->getSerial();
                report.otherSerial = report.otherShape->getSerial();
                report.status = kFound;
                cache.triggers.push_back(report);
            }
            else if (!touching && wasTouching)
                queueLost(scene, pair, pair.pairFlags, 0, 0);
            continue;
        }
        uint32_t events = 0;
        if (touching && !wasTouching)
            events |= pair.pairFlags & kFound;
        if (touching && wasTouching)
            events |= pair.pairFlags & kPersists;
        if (!touching && wasTouching)
            queueLost(scene, pair, pair.pairFlags, 0, 0);
        int32_t queuedIndex = -1;
        if (events != 0)
        {
            QueuedContact queued;
            queued.header.actors[0] = actors[0];
            queued.header.actors[1] = actors[1];
            queued.pair.shapes[0] = pair.shapes[0];
            queued.pair.shapes[1] = pair.shapes[1];
            queued.pair.events = static_cast<uint16_t>(events);
            if ((pair.pairFlags & kPoints) != 0)
            {
                queued.pair.contactCount = 1;
                queued.point.position = hit.point;
                queued.point.normal = hit.normal;
                queued.point.separation = hit.separation;
            }
            queuedIndex = static_cast<int32_t>(cache.contacts.size());
            cache.contacts.push_back(queued);
        }
        if ((pair.pairFlags & kSolve) == 0 || (solvable[0] == nullptr && solvable[1] == nullptr))
            continue;

        SolverContact c{};
        c.pair = &pair;
        c.queued = queuedIndex;
        c.bodies[0] = solvable[0];
        c.bodies[1] = solvable[1];
        c.driven[0] = driven[0];
        c.driven[1] = driven[1];
        // What the solver works with: the contact as it is, or for a sweeping pair that has not met yet, where
        // the sweep first meets (its normal there, and the share of the way it may still come).
        SphereContact solveHit = hit;
        const bool sweeping = !touching && (pair.pairFlags & kContinuous) != 0 && (scene.m_Flags & static_cast<uint32_t>(SceneFlag::eENABLE_CCD)) != 0 &&
            (HasBodyFlag(actors[0], RigidBodyFlag::eENABLE_CCD) || HasBodyFlag(actors[1], RigidBodyFlag::eENABLE_CCD));
        const bool speculative = HasBodyFlag(actors[0], RigidBodyFlag::eENABLE_SPECULATIVE_CCD) || HasBodyFlag(actors[1], RigidBodyFlag::eENABLE_SPECULATIVE_CCD) ||
            driven[0] != nullptr || driven[1] != nullptr;
        auto offsetsAt = [&](const Vec3& point) {
            for (int k = 0; k < 2; ++k)
            {
                RigidDynamic* side = c.bodies[k] != nullptr ? c.bodies[k] : c.driven[k];
                c.offsets[k] = side != nullptr ? Sub(point, CentreOfMass(*side)) : Vec3();
            }
        };
        offsetsAt(hit.point);
        if (sweeping)
        {
            SphereGeometry sphere0, sphere1;
            pair.shapes[0]->getSphereGeometry(sphere0);
            pair.shapes[1]->getSphereGeometry(sphere1);
            const Vec3 path = Scale(Sub(SideVelocity(c, 0), SideVelocity(c, 1)), dt);
            const Vec3 c0 = pair.shapes[0]->getGlobalPose().p;
            const Vec3 c1 = pair.shapes[1]->getGlobalPose().p;
            const float share = SweepShare(c0, path, c1, sphere0.radius + sphere1.radius);
            if (share < 0.0f)
                continue;
            const Vec3 meeting = Add(c0, Scale(path, share));
            solveHit.normal = Normalize(Sub(meeting, c1));
            solveHit.point = Add(c1, Scale(solveHit.normal, sphere1.radius));
            solveHit.separation = std::max(0.0f, -share * Dot(path, solveHit.normal));
            offsetsAt(solveHit.point);
        }
        else if (!touching)
        {
            // A speculative pair apart by more than it can close this step needs no constraint; a plain one
            // waits until it is within the contact offsets.
            const float closing = std::max(0.0f, -Dot(Sub(SideVelocity(c, 0), SideVelocity(c, 1)), hit.normal));
            if (!speculative || hit.separation > closing * dt)
                continue;
        }
        // At the point the solver works at (the sweep's meeting point moves it).
        const Vec3 relativeAtHit = Sub(SideVelocity(c, 0), SideVelocity(c, 1));
        c.normal = solveHit.normal;
        c.tangents[0] = Perpendicular(solveHit.normal);
        c.tangents[1] = Cross(solveHit.normal, c.tangents[0]);
        const float invMass = (c.bodies[0] != nullptr ? c.bodies[0]->getInvMass() : 0.0f) + (c.bodies[1] != nullptr ? c.bodies[1]->getInvMass() : 0.0f);
        auto effectiveMass = [&](const Vec3& axis) {
            const float k = invMass + AngularMass(c.bodies[0], c.offsets[0], axis) + AngularMass(c.bodies[1], c.offsets[1], axis);
            return k > 0.0f ? 1.0f / k : 0.0f;
        };
        c.normalMass = effectiveMass(c.normal);
        c.tangentMass[0] = effectiveMass(c.tangents[0]);
        c.tangentMass[1] = effectiveMass(c.tangents[1]);

        Material* m0 = pair.shapes[0]->getMaterial();
        Material* m1 = pair.shapes[1]->getMaterial();
        // A contact that is not sliding holds by the static coefficient, a sliding one brakes by the dynamic one.
        const Vec3 tangential = Sub(relativeAtHit, Scale(c.normal, Dot(relativeAtHit, c.normal)));
        const bool sticking = Dot(tangential, tangential) < kStickingSpeed * kStickingSpeed;
        c.friction = sticking ? Material::combine(m0->getFrictionCombineMode(), m0->getStaticFriction(), m1->getFrictionCombineMode(), m1->getStaticFriction())
                              : Material::combine(m0->getFrictionCombineMode(), m0->getDynamicFriction(), m1->getFrictionCombineMode(), m1->getDynamicFriction());
        const float restitution =
            Material::combine(m0->getRestitutionCombineMode(), m0->getRestitution(), m1->getRestitutionCombineMode(), m1->getRestitution());
        float maxPushOut = 1e32f;
        for (RigidDynamic* body : c.bodies)
            if (body != nullptr)
                maxPushOut = std::min(maxPushOut, body->getMaxDepenetrationVelocity());
        const float approach = Dot(relativeAtHit, c.normal);
        // A gap may close within the step; a penetration is pushed out by the pose alone (not kept as
        // velocity), no faster than the cap.
        c.target = solveHit.separation > 0.0f ? -solveHit.separation / dt : 0.0f;
        c.pushTarget = solveHit.separation < 0.0f ? std::min(-solveHit.separation * kPushOutShare / dt, maxPushOut) : 0.0f;
        // Without restitution nothing bounces, and a gap still closes: the body arrives at the surface rather
        // than stopping short of it.
        if (restitution > 0.0f && -approach > scene.m_BounceThresholdVelocity && approach * dt + solveHit.separation <= 0.0f)
            c.target = std::max(c.target, -restitution * approach);
        contacts.push_back(c);
        // Warm start with the impulses of the last step.
        if (wasTouching && touching)
        {
            const Vec3 impulse = Add(Scale(c.normal, pair.impulse[0]), Add(Scale(c.tangents[0], pair.impulse[1]), Scale(c.tangents[1], pair.impulse[2])));
            applyImpulse(c.bodies[0], c.offsets[0], impulse);
            applyImpulse(c.bodies[1], c.offsets[1], Scale(impulse, -1.0f));
        }
        else
        {
            pair.impulse[0] = pair.impulse[1] = pair.impulse[2] = 0.0f;
        }
    }
}

void SceneStep::solve(Scene& scene, KitVector<SolverContact>& contacts, KitVector<JointRow>& joints, uint32_t iterations)
{
    for (uint32_t iteration = 0; iteration < iterations; ++iteration)
    {
        for (JointRow& row : joints)
            if (iteration < row.iterations)
                JointStep::solve(row);
        for (SolverContact& c : contacts)
        {
            if (iteration >= c.iterations)
                continue;
            float* accumulated = c.pair->impulse;
            const Vec3 relative = Sub(SideVelocity(c, 0), SideVelocity(c, 1));
            const float previous = accumulated[0];
            accumulated[0] = std::max(0.0f, previous + (c.target - Dot(relative, c.normal)) * c.normalMass);
            const Vec3 normalImpulse = Scale(c.normal, accumulated[0] - previous);
            applyImpulse(c.bodies[0], c.offsets[0], normalImpulse);
            applyImpulse(c.bodies[1], c.offsets[1], Scale(normalImpulse, -1.0f));

            if (c.pushTarget > 0.0f)
            {
                const Vec3 pushing = Sub(PushVelocity(c.bodies[0], c.offsets[0]), PushVelocity(c.bodies[1], c.offsets[1]));
                const float before = c.pushImpulse;
                c.pushImpulse = std::max(0.0f, before + (c.pushTarget - Dot(pushing, c.normal)) * c.normalMass);
                const Vec3 push = Scale(c.normal, c.pushImpulse - before);
                applyPush(c.bodies[0], c.offsets[0], push);
                applyPush(c.bodies[1], c.offsets[1], Scale(push, -1.0f));
            }

            const float limit = c.friction * accumulated[0];
            for (int t = 0; t < 2; ++t)
            {
                const Vec3 sliding = Sub(SideVelocity(c, 0), SideVelocity(c, 1));
                const float before = accumulated[1 + t];
                accumulated[1 + t] = std::clamp(before - Dot(sliding, c.tangents[t]) * c.tangentMass[t], -limit, limit);
                const Vec3 impulse = Scale(c.tangents[t], accumulated[1 + t] - before);
                applyImpulse(c.bodies[0], c.offsets[0], impulse);
                applyImpulse(c.bodies[1], c.offsets[1], Scale(impulse, -1.0f));
            }
        }
    }
    for (const SolverContact& c : contacts)
    {
        if (c.queued < 0)
            continue;
        QueuedContact& queued = scene.m_Pairs->contacts[static_cast<size_t>(c.queued)];
        queued.pair.flags |= ContactPair::eINTERNAL_HAS_IMPULSES;
        queued.point.impulse = Add(Scale(c.normal, c.pair->impulse[0]),
            Add(Scale(c.tangents[0], c.pair->impulse[1]), Scale(c.tangents[1], c.pair->impulse[2])));
    }
}

void Scene::runStep()
{
    const float dt = m_StepLength;
    const Foundation& foundation = m_Physics.getFoundation();
    KitVector<uint8_t> pushed(m_ActorCount, 0, KitAllocator<uint8_t>(foundation));
    bool anyMoving = false;
    for (uint32_t i = 0; i < m_ActorCount; ++i)
    {
        RigidDynamic* body = AsDynamic(static_cast<RigidActor*>(m_Actors[i]));
        if (body == nullptr)
            continue;
        anyMoving |= SceneStep::awakeOrDriven(*body);
        pushed[i] = body->integrateVelocities(dt, m_Gravity) ? 1 : 0;
    }

    KitVector<SolverContact> contacts{KitAllocator<SolverContact>(foundation)};
    // With every body at rest and nothing changed since, every pair keeps its state.
    if (anyMoving || m_CollisionDirty)
    {
        m_CollisionDirty = false;
        SceneStep::collide(*this, dt, contacts, anyMoving);
    }

    KitVector<JointRow> joints{KitAllocator<JointRow>(foundation)};
    JointStep::gather(*this, dt, joints);

    // Islands: bodies joined by solved touches and by joints. Each island is solved with the largest count of
    // its bodies and sleeps as a whole or not at all.
    KitVector<uint32_t> parents(m_ActorCount, 0, KitAllocator<uint32_t>(foundation));
    KitVector<uint32_t> islandIterations(m_ActorCount, 1, KitAllocator<uint32_t>(foundation));
    KitVector<uint8_t> restless(m_ActorCount, 0, KitAllocator<uint8_t>(foundation));
    for (uint32_t i = 0; i < m_ActorCount; ++i)
        parents[i] = i;
    auto indexOf = [&](const RigidActor* actor) {
        for (uint32_t i = 0; i < m_ActorCount; ++i)
            if (m_Actors[i] == actor)
                return i;
        return m_ActorCount;
    };
    for (const SolverContact& c : contacts)
        if (c.bodies[0] != nullptr && c.bodies[1] != nullptr && c.pair->touching)
            parents[FindRoot(parents, indexOf(c.bodies[0]))] = FindRoot(parents, indexOf(c.bodies[1]));
    for (const JointRow& row : joints)
        if (row.bodies[0] != nullptr && row.bodies[1] != nullptr)
            parents[FindRoot(parents, indexOf(row.bodies[0]))] = FindRoot(parents, indexOf(row.bodies[1]));
    uint32_t iterations = 1;
    for (uint32_t i = 0; i < m_ActorCount; ++i)
        if (RigidDynamic* body = Solvable(static_cast<RigidActor*>(m_Actors[i])))
        {
            uint32_t& most = islandIterations[FindRoot(parents, i)];
            most = std::min<uint32_t>(std::max(most, SceneStep::iterationsOf(*body)), 255);
            iterations = std::max(iterations, most);
        }
    for (SolverContact& c : contacts)
    {
        const RigidDynamic* body = c.bodies[0] != nullptr ? c.bodies[0] : c.bodies[1];
        c.iterations = islandIterations[FindRoot(parents, indexOf(body))];
    }
    for (JointRow& row : joints)
        row.iterations = islandIterations[FindRoot(parents, indexOf(row.bodies[0] != nullptr ? row.bodies[0] : row.bodies[1]))];
    SceneStep::solve(*this, contacts, joints, iterations);
    JointStep::finish(*this, joints, dt);

    for (uint32_t i = 0; i < m_ActorCount; ++i)
    {
        RigidActor* actor = static_cast<RigidActor*>(m_Actors[i]);
        if (RigidDynamic* body = Solvable(actor))
        {
            body->limitAngularVelocity();
            body->integratePose(dt);
        }
        else if (IsKinematic(actor))
            static_cast<RigidDynamic*>(actor)->moveToTarget();
    }

    for (uint32_t i = 0; i < m_ActorCount; ++i)
        if (RigidDynamic* body = Solvable(static_cast<RigidActor*>(m_Actors[i])))
            if (!body->updateSleepCounter(dt, pushed[i] != 0))
                restless[FindRoot(parents, i)] = 1;
    for (uint32_t i = 0; i < m_ActorCount; ++i)
        if (RigidDynamic* body = Solvable(static_cast<RigidActor*>(m_Actors[i])))
            if (restless[FindRoot(parents, i)] == 0)
                body->putToSleep();
}

void Scene::deliverReports()
{
    ScenePairs& cache = *m_Pairs;
    JointStep::deliver(*this);
    if (m_EventCallback != nullptr)
    {
        if (!cache.triggers.empty())
        {
            // Lost touches first, so a shape made again does not see its new touch cancelled.
            std::stable_partition(cache.triggers.begin(), cache.triggers.end(), [](const TriggerPair& p) { return p.status == kLost; });
            m_EventCallback->onTrigger(cache.triggers.data(), static_cast<uint32_t>(cache.triggers.size()));
        }
        for (QueuedContact& queued : cache.contacts)
        {
            queued.pair.points = queued.pair.contactCount != 0 ? &queued.point : nullptr;
            m_EventCallback->onContact(queued.header, &queued.pair, 1);
        }
    }
    cache.triggers.clear();
    cache.contacts.clear();
}
}

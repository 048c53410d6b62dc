#pragma once
// The 3D physics kit: scenes of rigid actors, stepped by a small solver of our own through the
// host's dispatcher.
//
//     physkit::Foundation* foundation = physkit::CreateFoundation(physkit::kFoundationVersion, allocator, errors);
//     physkit::Physics* physics = physkit::CreateBasePhysics(physkit::kPhysicsVersion, *foundation, physkit::TolerancesScale());
//     physkit::SceneDesc desc(physics->getTolerancesScale());
//     desc.cpuDispatcher = &dispatcher;                      // the host's workers (PhysicsKitTasks.h)
//     physkit::Scene* scene = physics->createScene(desc);
//     physkit::RigidDynamic* body = physics->createRigidDynamic(physkit::Transform(physkit::Identity));
//     scene->addActor(*body);
//     body->addTorque(physkit::Vec3(0, 0, 1), physkit::ForceMode::eACCELERATION, true);
//     scene->simulate(1.0f / 50.0f);
//     scene->fetchResults(true);                             // blocks until the step has run
//     body->release(); scene->release(); physics->release(); foundation->release();
//
// Every object is allocated through the foundation's allocator callback and freed by its release.
// Bad arguments (non-positive masses or steps, non-finite values where the kit cannot use them) are
// reported through the error callback with eINVALID_PARAMETER and leave the object unchanged.
// A step integrates each awake dynamic actor of the scene in the order the actors were added:
// accumulated forces and impulses first, then damping, then the angular velocity limit, then the pose.
// The step itself runs as one task on the dispatcher; between simulate and fetchResults the scene
// and its actors must not be touched. Otherwise all calls are for one thread at a time.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Kits/PhysicsKit/PhysicsKitTasks.h"

namespace physkit
{
inline constexpr uint32_t kFoundationVersion = 0x01000000;
inline constexpr uint32_t kPhysicsVersion = 0x03040200;

struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    constexpr Vec3() = default;
    constexpr Vec3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
};

// (x, y, z, w); q * v rotates v by q.
struct Quat
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    constexpr Quat() = default;
    constexpr Quat(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    Vec3 rotate(const Vec3& v) const;
    Vec3 rotateInv(const Vec3& v) const;
    Quat operator*(const Quat& b) const;
    Quat getConjugate() const { return Quat(-x, -y, -z, w); }
};

enum IdentityTag { Identity };

// A pose: rotation q, then translation p.
struct Transform
{
    Quat q;
    Vec3 p;
    Transform() = default;
    explicit Transform(IdentityTag) {}
    Transform(const Vec3& position, const Quat& rotation) : q(rotation), p(position) {}
    Vec3 transform(const Vec3& v) const;
    Transform operator*(const Transform& local) const;
};

enum class ErrorCode : int
{
    eNO_ERROR = 0,
    eDEBUG_INFO = 1,
    eDEBUG_WARNING = 2,
    eINVALID_PARAMETER = 4,
    eINVALID_OPERATION = 8,
    eOUT_OF_MEMORY = 16,
    eINTERNAL_ERROR = 32,
    eABORT = 64,
    ePERF_WARNING = 128,
};

class AllocatorCallback
{
public:
    virtual ~AllocatorCallback() = default;
    // 16-byte aligned; the kit never asks for 0 bytes.
    virtual void* allocate(size_t size, const char* typeName, const char* fileName, int line) = 0;
    virtual void deallocate(void* ptr) = 0;
};

class ErrorCallback
{
public:
    virtual ~ErrorCallback() = default;
    virtual void reportError(ErrorCode code, const char* message, const char* file, int line) = 0;
};

enum class ForceMode : int
{
    eFORCE = 0,
    eIMPULSE = 1,
    eVELOCITY_CHANGE = 2,
    eACCELERATION = 3,
};

enum class ActorFlag : uint8_t
{
    eDISABLE_GRAVITY = 1 << 1,
};

enum class RigidBodyFlag : uint8_t
{
    eKINEMATIC = 1 << 0,
    eENABLE_CCD = 1 << 2,
    eENABLE_SPECULATIVE_CCD = 1 << 4,
};

enum class ActorType : int
{
    eRIGID_STATIC = 0,
    eRIGID_DYNAMIC = 1,
};

struct TolerancesScale
{
    float length = 1.0f;
    float mass = 1000.0f;
    float speed = 10.0f;
};

class Foundation;
class Physics;
class Scene;
class Material;
class RigidActor;
namespace detail
{
struct SceneStep;
struct ScenePairs;
struct JointStep;
}
class Joint;

enum class GeometryType : int
{
    eSPHERE = 0,
    // A query volume only: no shape is a box.
    eBOX = 3,
    // Made by cooking; no shape holds one.
    eCONVEXMESH = 4,
    eTRIANGLEMESH = 5,
    eHEIGHTFIELD = 6,
};

class Geometry
{
public:
    GeometryType getType() const { return m_Type; }

protected:
    explicit Geometry(GeometryType type) : m_Type(type) {}
    GeometryType m_Type;
};

class SphereGeometry : public Geometry
{
public:
    explicit SphereGeometry(float inRadius = 0.0f) : Geometry(GeometryType::eSPHERE), radius(inRadius) {}
    // Positive and finite.
    bool isValid() const;
    float radius;
};

class BoxGeometry : public Geometry
{
public:
    explicit BoxGeometry(const Vec3& inHalfExtents = Vec3()) : Geometry(GeometryType::eBOX), halfExtents(inHalfExtents) {}
    // Each half extent finite and not negative.
    bool isValid() const;
    Vec3 halfExtents;
};

struct Bounds3
{
    Vec3 minimum;
    Vec3 maximum;
};

namespace GeometryQuery
{
// The box around the geometry at the pose, each half size times the inflation.
Bounds3 getWorldBounds(const Geometry& geometry, const Transform& pose, float inflation = 1.01f);
}

// Four words the filter shader and the queries read; their meaning is the user's.
struct FilterData
{
    uint32_t word0 = 0, word1 = 0, word2 = 0, word3 = 0;
    constexpr FilterData() = default;
    constexpr FilterData(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) : word0(w0), word1(w1), word2(w2), word3(w3) {}
    bool operator==(const FilterData&) const = default;
};

enum class ShapeFlag : uint8_t
{
    eSIMULATION_SHAPE = 1 << 0,
    eSCENE_QUERY_SHAPE = 1 << 1,
    // A trigger never takes part in contacts, so it is never a simulation shape as well.
    eTRIGGER_SHAPE = 1 << 2,
    // Kept for the debug view; the kit draws nothing.
    eVISUALIZATION = 1 << 3,
};

// A shape belongs to the one actor that made it (createShape) and is freed by detachShape or
// with its actor. Each shape has a serial, given in creation order, by which pairs and reports
// are ordered.
class Shape
{
public:
    RigidActor* getActor() const { return m_Actor; }
    uint64_t getSerial() const { return m_Serial; }
    GeometryType getGeometryType() const { return m_Sphere.getType(); }
    // False when the shape is not a sphere.
    bool getSphereGeometry(SphereGeometry& geometry) const;
    // Of the shape's own type and valid; other geometry is refused with a report.
    void setGeometry(const Geometry& geometry);

    Transform getLocalPose() const { return m_LocalPose; }
    // Finite; the rotation is normalised.
    void setLocalPose(const Transform& pose);
    // The actor's pose times the local pose.
    Transform getGlobalPose() const;

    uint8_t getFlags() const { return m_Flags; }
    bool hasFlag(ShapeFlag flag) const { return (m_Flags & static_cast<uint8_t>(flag)) != 0; }
    // A change that would make a trigger a simulation shape is refused with a report.
    void setFlag(ShapeFlag flag, bool value);
    void setFlags(uint8_t flags);

    // Setting the simulation filter data (even to the same words) has the shape's pairs filtered
    // again at the next step.
    void setSimulationFilterData(const FilterData& data);
    FilterData getSimulationFilterData() const { return m_SimulationFilter; }
    void setQueryFilterData(const FilterData& data) { m_QueryFilter = data; }
    FilterData getQueryFilterData() const { return m_QueryFilter; }
    // Counts the re-filter requests, so the step knows which pairs to filter again.
    uint32_t getFilterGeneration() const { return m_FilterGeneration; }

    // One material; null or a count other than 1 is refused.
    void setMaterials(Material* const* materials, uint16_t count);
    uint16_t getNbMaterials() const { return 1; }
    uint32_t getMaterials(Material** buffer, uint32_t size) const;
    Material* getMaterial() const { return m_Material; }

    // The contact offset is finite, not negative and not below the rest offset; pairs are searched
    // within the sum of both shapes' contact offsets.
    void setContactOffset(float offset);
    float getContactOffset() const { return m_ContactOffset; }
    void setRestOffset(float offset);
    float getRestOffset() const { return m_RestOffset; }

    void* userData = nullptr;

private:
    friend class RigidActor;
    Shape(RigidActor& actor, const SphereGeometry& geometry, Material& material, uint8_t flags, uint64_t serial);
    // Pairs are searched again at the next step; a shape that moved or changed size also wakes the
    // sleeping bodies it touches.
    void markDirty(bool moved = false) const;

    RigidActor* m_Actor;
    SphereGeometry m_Sphere;
    Transform m_LocalPose;
    uint8_t m_Flags;
    FilterData m_SimulationFilter;
    FilterData m_QueryFilter;
    uint32_t m_FilterGeneration = 0;
    Material* m_Material;
    float m_ContactOffset = 0.02f;
    float m_RestOffset = 0.0f;
    uint64_t m_Serial;
};

class Actor
{
public:
    virtual ActorType getConcreteType() const = 0;
    virtual void release() = 0;
    Physics& getPhysics() const { return m_Physics; }
    Scene* getScene() const { return m_Scene; }
    void setActorFlag(ActorFlag flag, bool value);
    uint8_t getActorFlags() const { return m_ActorFlags; }
    bool hasActorFlag(ActorFlag flag) const { return (m_ActorFlags & static_cast<uint8_t>(flag)) != 0; }

    void* userData = nullptr;

protected:
    explicit Actor(Physics& physics) : m_Physics(physics) {}
    virtual ~Actor() = default;

    friend class Scene;
    Physics& m_Physics;
    Scene* m_Scene = nullptr;
    uint8_t m_ActorFlags = 0;
};

class RigidActor : public Actor
{
public:
    Transform getGlobalPose() const { return m_GlobalPose; }
    // Wakes a sleeping dynamic actor in a scene when autowake is set.
    void setGlobalPose(const Transform& pose, bool autowake = true);

    static constexpr uint8_t kDefaultShapeFlags =
        static_cast<uint8_t>(ShapeFlag::eSIMULATION_SHAPE) | static_cast<uint8_t>(ShapeFlag::eSCENE_QUERY_SHAPE);
    // A new shape of this actor's own, or null (reported) for invalid geometry or flags that make
    // a trigger a simulation shape.
    Shape* createShape(const Geometry& geometry, const Material& material, uint8_t flags = kDefaultShapeFlags);
    uint32_t getNbShapes() const { return m_ShapeCount; }
    // Copies up to size shapes from index start on, in creation order; the number copied.
    uint32_t getShapes(Shape** buffer, uint32_t size, uint32_t start = 0) const;
    // Frees the shape; its touching pairs end.
    void detachShape(Shape& shape, bool wakeOnLostTouch = true);

protected:
    friend class Shape;
    friend class Scene;
    friend struct detail::SceneStep;
    using Actor::Actor;
    virtual void onPoseSet(bool) {}
    void reportError(ErrorCode code, const char* text) const;
    // Frees every shape; for the actors' release.
    void releaseShapes();
    Transform m_GlobalPose;
    Shape** m_Shapes = nullptr;
    uint32_t m_ShapeCount = 0;
    uint32_t m_ShapeCapacity = 0;
};

class RigidBody : public RigidActor
{
public:
    float getMass() const { return m_Mass; }
    // Positive and finite; 0 is refused.
    void setMass(float mass);
    float getInvMass() const { return m_Mass > 0.0f ? 1.0f / m_Mass : 0.0f; }
    // Each component non-negative and finite; 0 locks rotation about that principal axis.
    void setMassSpaceInertiaTensor(const Vec3& inertia);
    Vec3 getMassSpaceInertiaTensor() const { return m_Inertia; }
    void setCMassLocalPose(const Transform& pose);
    Transform getCMassLocalPose() const { return m_CMassLocalPose; }

    Vec3 getLinearVelocity() const { return m_LinearVelocity; }
    void setLinearVelocity(const Vec3& v, bool autowake = true);
    Vec3 getAngularVelocity() const { return m_AngularVelocity; }
    void setAngularVelocity(const Vec3& w, bool autowake = true);
    void setMaxDepenetrationVelocity(float v) { m_MaxDepenetrationVelocity = v; }
    float getMaxDepenetrationVelocity() const { return m_MaxDepenetrationVelocity; }

    // World-space force or torque, accumulated until the next step. Refused on a kinematic actor
    // and outside a scene (eINVALID_OPERATION).
    void addForce(const Vec3& force, ForceMode mode = ForceMode::eFORCE, bool autowake = true);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::eFORCE, bool autowake = true);
    void clearForce(ForceMode mode = ForceMode::eFORCE);
    void clearTorque(ForceMode mode = ForceMode::eFORCE);

    void setRigidBodyFlag(RigidBodyFlag flag, bool value);
    uint8_t getRigidBodyFlags() const { return m_BodyFlags; }
    bool hasRigidBodyFlag(RigidBodyFlag flag) const { return (m_BodyFlags & static_cast<uint8_t>(flag)) != 0; }

protected:
    friend struct detail::SceneStep;
    friend struct detail::JointStep;
    using RigidActor::RigidActor;
    virtual void wakeForUse(bool) {}
    bool acceptsForces(const char* call) const;

    float m_Mass = 1.0f;
    Vec3 m_Inertia{1.0f, 1.0f, 1.0f};
    Transform m_CMassLocalPose;
    Vec3 m_LinearVelocity;
    Vec3 m_AngularVelocity;
    float m_MaxDepenetrationVelocity = 1e32f;
    uint8_t m_BodyFlags = 0;
    // Per step: force and torque (scaled by dt and the inverse mass or inertia), impulses (inverse
    // mass or inertia), velocity changes and accelerations (times dt), each kept apart until the step.
    Vec3 m_Force, m_Impulse, m_VelocityChange, m_Acceleration;
    Vec3 m_Torque, m_AngularImpulse, m_AngularVelocityChange, m_AngularAcceleration;
};

class RigidDynamic final : public RigidBody
{
public:
    ActorType getConcreteType() const override { return ActorType::eRIGID_DYNAMIC; }
    void release() override;

    void setLinearDamping(float damping);
    float getLinearDamping() const { return m_LinearDamping; }
    void setAngularDamping(float damping);
    float getAngularDamping() const { return m_AngularDamping; }
    void setMaxAngularVelocity(float maxAngularVelocity);
    float getMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    // Position iterations in 1..255, velocity iterations in 1..255; other values are refused.
    void setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations = 1);
    void getSolverIterationCounts(uint32_t& positionIterations, uint32_t& velocityIterations) const;
    void setSleepThreshold(float threshold);
    float getSleepThreshold() const { return m_SleepThreshold; }
    void setWakeCounter(float seconds);
    float getWakeCounter() const { return m_WakeCounter; }
    bool isSleeping() const { return m_Sleeping; }
    // In a scene only; not for kinematic actors.
    void wakeUp();
    void putToSleep();
    // Kinematic actors in a scene only: the pose the next step moves the actor to. The actor reaches it at
    // the end of that step, and meanwhile its contacts see the velocity that gets it there (the actor itself
    // counts as infinitely heavy); after the step it has no target.
    void setKinematicTarget(const Transform& target);
    bool getKinematicTarget(Transform& target) const;

    // The wake counter a wake-up gives: 20 steps of 50 a second.
    static constexpr float kWakeCounterReset = 0.4f;

private:
    friend class Physics;
    friend class Scene;
    friend struct detail::SceneStep;
    friend struct detail::JointStep;
    explicit RigidDynamic(Physics& physics) : RigidBody(physics) {}
    void onPoseSet(bool autowake) override;
    void wakeForUse(bool autowake) override;
    // One step: velocities from gravity, pushes and damping (whether anything pushed), the pose
    // from the velocities, and the sleep counter (whether the body is ready to sleep).
    bool integrateVelocities(float dt, const Vec3& gravity);
    void limitAngularVelocity();
    void integratePose(float dt);
    // A kinematic actor's move to its target: the velocities of its mass centre that get it there in dt, then
    // (moveToTarget) the pose itself.
    void driveToTarget(float dt);
    void moveToTarget();
    bool updateSleepCounter(float dt, bool pushed);
    void clearAccumulators();

    float m_LinearDamping = 0.0f;
    float m_AngularDamping = 0.05f;
    float m_MaxAngularVelocity = 7.0f;
    float m_SleepThreshold = 0.005f;
    uint32_t m_PositionIterations = 4;
    uint32_t m_VelocityIterations = 1;
    float m_WakeCounter = kWakeCounterReset;
    bool m_Sleeping = false;
    bool m_HasKinematicTarget = false;
    Transform m_KinematicTarget;
    // The velocities a kinematic actor moves to its target with during a step; zero without a target.
    Vec3 m_DrivenLinear;
    Vec3 m_DrivenAngular;
    // The contact solver's push-out of this step, applied to the pose only.
    Vec3 m_PushLinear;
    Vec3 m_PushAngular;
};

// An actor that never moves by itself; it may be moved by setGlobalPose.
class RigidStatic final : public RigidActor
{
public:
    ActorType getConcreteType() const override { return ActorType::eRIGID_STATIC; }
    // Leaves its scene first.
    void release() override;

private:
    friend class Physics;
    explicit RigidStatic(Physics& physics) : RigidActor(physics) {}
};

// How two touching materials' values meet: the pair uses the higher of the two modes.
enum class CombineMode : uint8_t
{
    eAVERAGE = 0,
    eMIN = 1,
    eMULTIPLY = 2,
    eMAX = 3,
};

// Surface values of shapes. Frictions are non-negative and finite, restitution lies in 0..1;
// other values are refused with a report.
class Material
{
public:
    // Material 0 belongs to the physics object and is refused here.
    void release();
    void setStaticFriction(float friction);
    float getStaticFriction() const { return m_StaticFriction; }
    void setDynamicFriction(float friction);
    float getDynamicFriction() const { return m_DynamicFriction; }
    void setRestitution(float restitution);
    float getRestitution() const { return m_Restitution; }
    void setFrictionCombineMode(CombineMode mode) { m_FrictionCombine = mode; }
    CombineMode getFrictionCombineMode() const { return m_FrictionCombine; }
    void setRestitutionCombineMode(CombineMode mode) { m_RestitutionCombine = mode; }
    CombineMode getRestitutionCombineMode() const { return m_RestitutionCombine; }

    // The value a pair of materials uses, by the higher of their two modes.
    static float combine(CombineMode modeA, float a, CombineMode modeB, float b);

    void* userData = nullptr;

private:
    friend class Physics;
    Material(Physics& physics, float staticFriction, float dynamicFriction, float restitution)
        : m_Physics(physics), m_StaticFriction(staticFriction), m_DynamicFriction(dynamicFriction), m_Restitution(restitution)
    {
    }

    Physics& m_Physics;
    float m_StaticFriction;
    float m_DynamicFriction;
    float m_Restitution;
    CombineMode m_FrictionCombine = CombineMode::eAVERAGE;
    CombineMode m_RestitutionCombine = CombineMode::eAVERAGE;
};

struct BroadPhaseRegion
{
    Bounds3 bounds;
    void* userData = nullptr;
};

enum class BroadPhaseType : int
{
    eSAP = 0,
    eMBP = 1,
};

namespace BroadPhaseExt
{
// Up to this many cells a side: 256 regions in all, the most a scene takes.
inline constexpr uint32_t kMaxSubdivisions = 16;
// Cuts the bounds into subdivisions x subdivisions cells across the two axes other than the up
// axis (each cell spans the whole up axis) and writes them, row by row; their count, or 0 for
// 0 or more than kMaxSubdivisions subdivisions, an up axis above 2 or bounds that are not
// finite and ordered.
uint32_t createRegionsFromWorldBounds(Bounds3* regions, const Bounds3& globalBounds, uint32_t subdivisions, uint32_t upAxis = 1);
}

// Stored for the contact model; the kit has one friction model.
enum class FrictionType : int
{
    ePATCH = 0,
    eONE_DIRECTIONAL = 1,
    eTWO_DIRECTIONAL = 2,
};

// What the filter shader may ask of a pair, and what it is told about each shape's object.
enum class PairFlag : uint32_t
{
    eSOLVE_CONTACT = 0x1,
    eMODIFY_CONTACTS = 0x2,
    eNOTIFY_TOUCH_FOUND = 0x4,
    eNOTIFY_TOUCH_PERSISTS = 0x8,
    eNOTIFY_TOUCH_LOST = 0x10,
    eNOTIFY_CONTACT_POINTS = 0x200,
    eDETECT_DISCRETE_CONTACT = 0x400,
    eDETECT_CCD_CONTACT = 0x800,
};
enum class FilterFlag : uint16_t
{
    eDEFAULT = 0,
    eKILL = 1,
    // Dormant until one of the shapes' filter data is set again.
    eSUPPRESS = 2,
};
namespace FilterObjectFlag
{
inline constexpr uint32_t eRIGID_STATIC = 0x0;
inline constexpr uint32_t eRIGID_DYNAMIC = 0x1;
inline constexpr uint32_t eKINEMATIC = 0x10;
inline constexpr uint32_t eTRIGGER = 0x20;
}
// Called once for each new pair of shapes whose bounds (widened by their contact offsets) meet,
// and again after either shape's simulation filter data was set; shape 0 is the one made first.
// Returns FilterFlag bits; for a pair it lets through, pairFlags holds PairFlag bits.
using SimulationFilterShader = uint16_t (*)(uint32_t attributes0, FilterData data0, uint32_t attributes1, FilterData data1,
    uint32_t& pairFlags, const void* constantBlock, uint32_t constantBlockSize);

enum class SceneFlag : uint32_t
{
    eENABLE_CCD = 0x4,
    eENABLE_KINEMATIC_STATIC_PAIRS = 0x20,
    eENABLE_KINEMATIC_PAIRS = 0x40,
    eENABLE_TRIGGER_TRIGGER_PAIRS = 0x10000,
};

// Reports of one step, given to the event callback inside fetchResults on the calling thread:
// triggers first (lost touches before found ones), then contact pairs in the order of their shapes'
// serials. A pair that ends because a shape or actor went away is reported at the next fetchResults
// with its removed flags; the pointer of what went away is then null.
struct ContactPairHeader
{
    enum : uint16_t
    {
        eREMOVED_ACTOR_0 = 1,
        eREMOVED_ACTOR_1 = 2,
    };
    RigidActor* actors[2] = {nullptr, nullptr};
    uint16_t flags = 0;
};

struct ContactPairPoint
{
    Vec3 position;
    float separation = 0.0f;
    // From shape 1 towards shape 0.
    Vec3 normal;
    uint32_t internalFaceIndex0 = 0xFFFFFFFFu;
    uint32_t internalFaceIndex1 = 0xFFFFFFFFu;
    Vec3 impulse;
};

struct ContactPair
{
    enum : uint16_t
    {
        eREMOVED_SHAPE_0 = 1,
        eREMOVED_SHAPE_1 = 2,
        eINTERNAL_HAS_IMPULSES = 0x10,
    };
    Shape* shapes[2] = {nullptr, nullptr};
    uint16_t flags = 0;
    // PairFlag touch bits: found, persists, lost.
    uint16_t events = 0;
    uint8_t contactCount = 0;
    // Copies up to size points; their number.
    uint32_t extractContacts(ContactPairPoint* buffer, uint32_t size) const;
    const ContactPairPoint* points = nullptr;
};

struct TriggerPair
{
    enum : uint8_t
    {
        eREMOVED_SHAPE_TRIGGER = 1,
        eREMOVED_SHAPE_OTHER = 2,
    };
    Shape* triggerShape = nullptr;
    RigidActor* triggerActor = nullptr;
    Shape* otherShape = nullptr;
    RigidActor* otherActor = nullptr;
    // PairFlag eNOTIFY_TOUCH_FOUND or eNOTIFY_TOUCH_LOST.
    uint32_t status = 0;
    uint8_t flags = 0;
    // The shapes' serials, also for shapes that went away.
    uint64_t triggerSerial = 0;
    uint64_t otherSerial = 0;
};

struct ConstraintInfo
{
    void* constraint = nullptr;
    void* externalReference = nullptr;
    uint32_t type = 0;
};

// Where a scene's step reports go.
class SimulationEventCallback
{
public:
    virtual ~SimulationEventCallback() = default;
    virtual void onConstraintBreak(ConstraintInfo*, uint32_t) {}
    virtual void onWake(Actor**, uint32_t) {}
    virtual void onSleep(Actor**, uint32_t) {}
    virtual void onContact(const ContactPairHeader&, const ContactPair*, uint32_t) {}
    virtual void onTrigger(TriggerPair*, uint32_t) {}
    virtual void onAdvance(const RigidBody* const*, const Transform*, uint32_t) {}
};

struct SimulationStatistics
{
    uint32_t nbStaticBodies = 0;
    uint32_t nbDynamicBodies = 0;
    uint32_t nbActiveDynamicBodies = 0;
};

enum class ActorTypeFlag : uint32_t
{
    eRIGID_STATIC = 1 << 0,
    eRIGID_DYNAMIC = 1 << 1,
};

// A scene's settings at creation; a scene needs a dispatcher and finite gravity.
struct SceneDesc
{
    explicit SceneDesc(const TolerancesScale& scale) : bounceThresholdVelocity(0.2f * scale.speed) {}
    Vec3 gravity;
    float bounceThresholdVelocity;
    uint32_t flags = 0;
    CpuDispatcher* cpuDispatcher = nullptr;
    SimulationEventCallback* simulationEventCallback = nullptr;
    // Without one every pair passes with solve and discrete detection.
    SimulationFilterShader filterShader = nullptr;
    const void* filterShaderData = nullptr;
    uint32_t filterShaderDataSize = 0;
    BroadPhaseType broadPhaseType = BroadPhaseType::eSAP;
    FrictionType frictionType = FrictionType::ePATCH;
};

// Scene queries. Every query tests the scene-query shapes (triggers included) of the actors the flags
// select; it only reads actors and shapes, so any number of threads may query at once while nothing
// changes the scene.
enum class QueryHitType : int
{
    eNONE = 0,
    eTOUCH = 1,
    eBLOCK = 2,
};

enum class QueryFlag : uint16_t
{
    eSTATIC = 1 << 0,
    eDYNAMIC = 1 << 1,
    // The filter callback's preFilter runs per shape; without this flag it is never called.
    ePREFILTER = 1 << 2,
    // The filter callback's postFilter runs per hit.
    ePOSTFILTER = 1 << 3,
    // The query ends at the first blocking hit found.
    eANY_HIT = 1 << 4,
};

struct QueryFilterData
{
    FilterData data;
    uint16_t flags = static_cast<uint16_t>(QueryFlag::eSTATIC) | static_cast<uint16_t>(QueryFlag::eDYNAMIC);
    QueryFilterData() = default;
    QueryFilterData(const FilterData& words, uint16_t queryFlags) : data(words), flags(queryFlags) {}
};

inline constexpr uint32_t kNoFace = 0xFFFFFFFFu;

// What every hit names; an overlap's hit is just this.
struct QueryHit
{
    RigidActor* actor = nullptr;
    Shape* shape = nullptr;
    uint32_t faceIndex = kNoFace;
};
using OverlapHit = QueryHit;

// On a sphere the face is kNoFace and u, v are 0. A ray that starts inside a shape hits it at distance 0,
// at its origin, with the normal against the ray.
struct RaycastHit : QueryHit
{
    Vec3 position;
    Vec3 normal;
    float distance = 0.0f;
    float u = 0.0f, v = 0.0f;
};

class QueryFilterCallback
{
public:
    virtual ~QueryFilterCallback() = default;
    virtual QueryHitType preFilter(const FilterData& filterData, const Shape* shape, const RigidActor* actor) = 0;
    // The hit is a RaycastHit in a raycast.
    virtual QueryHitType postFilter(const FilterData& filterData, const QueryHit& hit) = 0;
};

// What a query found: the closest blocking hit, and the touching hits closer than it in shape creation order.
// Touches go to the buffer; when it is full, processTouches takes them (true: go on with an empty buffer;
// false: the query ends). The touches found after the last full buffer stay in it (nbTouches) when the query
// returns: the caller reads them there.
template<class THit>
class HitCallback
{
public:
    HitCallback(THit* touchBuffer, uint32_t touchCapacity) : touches(touchBuffer), maxNbTouches(touchCapacity) {}
    virtual ~HitCallback() = default;
    virtual bool processTouches(const THit*, uint32_t) { return false; }
    bool hasAnyHits() const { return hasBlock || nbTouches > 0; }

    THit block;
    bool hasBlock = false;
    THit* touches;
    uint32_t maxNbTouches;
    uint32_t nbTouches = 0;
};
using RaycastCallback = HitCallback<RaycastHit>;
using OverlapCallback = HitCallback<OverlapHit>;

// A callback with a fixed buffer of N touches (0: the block only).
template<class THit, uint32_t N>
class HitBuffer final : public HitCallback<THit>
{
public:
    HitBuffer() : HitCallback<THit>(N > 0 ? m_Buffer : nullptr, N) {}

private:
    THit m_Buffer[N > 0 ? N : 1];
};

namespace GeometryQuery
{
// The ray (unit direction) against the sphere geometry at the pose: 1 with the hit, or 0 for none within the
// distance, for another geometry, or when maxHits is 0.
uint32_t raycast(const Vec3& origin, const Vec3& unitDirection, const Geometry& geometry, const Transform& pose, float maxDistance,
    uint32_t maxHits, RaycastHit* hits);
}

// Which results a sweep fills; eMTD asks what separates the shapes when they already overlap.
enum class HitFlag : uint16_t
{
    eNORMAL = 1 << 1,
    eDISTANCE = 1 << 2,
    eMTD = 1 << 9,
};

struct SweepHit : QueryHit
{
    Vec3 position;
    Vec3 normal;
    float distance = 0.0f;
};

namespace GeometryQuery
{
// The sphere at pose0 moved along the unit direction over the distance, against geometry1 (a sphere) at pose1;
// whether it meets it. A plain hit has a distance in [0, distance], the contact point on geometry1 and its
// surface normal there. Overlapping at the start: with eMTD the distance is minus the depth and the normal
// points from geometry1 towards the sphere (what would separate them); without it a hit at distance 0 with the
// normal against the sweep. Only a sphere is met; non-finite input meets nothing. Safe from any thread.
bool sweep(const Vec3& unitDirection, float distance, const SphereGeometry& geometry0, const Transform& pose0, const Geometry& geometry1,
    const Transform& pose1, SweepHit& hit, uint16_t hitFlags = static_cast<uint16_t>(HitFlag::eNORMAL) | static_cast<uint16_t>(HitFlag::eDISTANCE),
    float inflation = 0.0f);
}

class Scene
{
public:
    // Actors still in the scene are detached, never freed: they belong to whoever made them.
    void release();
    Physics& getPhysics() const { return m_Physics; }
    void setGravity(const Vec3& gravity) { m_Gravity = gravity; }
    Vec3 getGravity() const { return m_Gravity; }
    void setBounceThresholdVelocity(float v) { m_BounceThresholdVelocity = v; }
    float getBounceThresholdVelocity() const { return m_BounceThresholdVelocity; }
    uint32_t getFlags() const { return m_Flags; }
    void setFrictionType(FrictionType type) { m_FrictionType = type; }
    FrictionType getFrictionType() const { return m_FrictionType; }
    void setSimulationEventCallback(SimulationEventCallback* callback) { m_EventCallback = callback; }
    SimulationEventCallback* getSimulationEventCallback() const { return m_EventCallback; }
    BroadPhaseType getBroadPhaseType() const { return m_BroadPhaseType; }
    TaskManager* getTaskManager() { return &m_TaskManager; }

    // Multi-box-pruning scenes only, finite ordered bounds, at most 256 regions; the region's id,
    // or kInvalidRegion (reported). Regions change no result: the kit's pair search is exact.
    static constexpr uint32_t kInvalidRegion = 0xFFFFFFFFu;
    static constexpr uint32_t kMaxRegions = 256;
    uint32_t addBroadPhaseRegion(const BroadPhaseRegion& region, bool populateRegion = false);
    uint32_t getNbBroadPhaseRegions() const { return m_RegionCount; }
    // Null for an id the scene did not give out.
    const BroadPhaseRegion* getBroadPhaseRegion(uint32_t id) const;

    // An actor belongs to at most one scene; adding it to a second is refused.
    void addActor(Actor& actor);
    void removeActor(Actor& actor, bool wakeOnLostTouch = true);
    uint32_t getNbActors(uint32_t typeFlags) const;
    void getSimulationStatistics(SimulationStatistics& stats) const;

    // The ray (unit direction, finite origin, distance not negative) against the scene; whether a hit was kept.
    // Without a pre-filter every shape blocks; the filter callback may be null when no filter flag is set.
    bool raycast(const Vec3& origin, const Vec3& unitDirection, float distance, RaycastCallback& hits,
        const QueryFilterData& filterData = QueryFilterData(), QueryFilterCallback* filterCall = nullptr) const;
    // The shapes that the sphere or box at the pose overlaps (touching counts); whether a hit was kept.
    bool overlap(const Geometry& geometry, const Transform& pose, OverlapCallback& hits,
        const QueryFilterData& filterData = QueryFilterData(), QueryFilterCallback* filterCall = nullptr) const;

    // Submits the step as one task and returns; the completion task (when given) gains a
    // reference that the step gives back once it has run. A second simulate before
    // fetchResults, or a step that is not positive and finite, is refused.
    bool simulate(float elapsedTime, BaseTask* completionTask = nullptr);
    // Ends the step: false when no step runs, or when it has not run yet and block is false;
    // otherwise waits for it (yielding the thread) and returns true.
    bool fetchResults(bool block = true);
    bool isStepping() const { return m_Stepping; }
    // Whether a simulated step has run, so fetchResults would not wait.
    bool checkResults() const { return m_StepDone.load(std::memory_order_acquire); }

private:
    friend class Physics;
    friend class RigidActor;
    friend class Shape;
    friend struct detail::SceneStep;
    friend struct detail::JointStep;
    Scene(Physics& physics, const SceneDesc& desc);
    ~Scene();
    // Something that decides pairs changed: the next step searches pairs even when all bodies rest.
    void markCollisionDirty() { m_CollisionDirty = true; }
    // Wakes the sleeping bodies whose pairs with the shape touch.
    void wakeTouching(const Shape& shape);
    // The shape's pairs end (reported lost, with removed flags, at the next fetchResults).
    void onShapeRemoved(Shape& shape, bool actorRemoved, bool wakeOnLostTouch);
    void deliverReports();

    // The step's one task: integrates the scene's actors, then frees its continuation.
    class StepTask final : public LightCpuTask
    {
    public:
        explicit StepTask(Scene& scene) : m_Scene(scene) {}
        void run() override;
        const char* getName() const override { return "Scene step"; }
        void release() override;

    private:
        Scene& m_Scene;
    };
    void runStep();

    Physics& m_Physics;
    Vec3 m_Gravity;
    float m_BounceThresholdVelocity;
    uint32_t m_Flags;
    FrictionType m_FrictionType;
    BroadPhaseType m_BroadPhaseType;
    SimulationEventCallback* m_EventCallback;
    TaskManager m_TaskManager;
    StepTask m_StepTask{*this};
    Actor** m_Actors = nullptr;
    uint32_t m_ActorCount = 0;
    uint32_t m_ActorCapacity = 0;
    BroadPhaseRegion* m_Regions = nullptr;
    uint32_t m_RegionCount = 0;
    float m_StepLength = 0.0f;
    bool m_Stepping = false;
    std::atomic<bool> m_StepDone{false};
    SimulationFilterShader m_FilterShader;
    const void* m_FilterShaderData;
    uint32_t m_FilterShaderDataSize;
    detail::ScenePairs* m_Pairs = nullptr;
    bool m_CollisionDirty = true;
};

class InputStream;
class ConvexMesh;
class TriangleMesh;
class HeightField;
class Physics;

// What cooking hands its results to, so that they become objects of one physics object.
class PhysicsInsertionCallback
{
public:
    explicit PhysicsInsertionCallback(Physics& physics) : m_Physics(physics) {}
    Physics& getPhysics() const { return m_Physics; }

private:
    Physics& m_Physics;
};

class Physics
{
public:
    void release();
    Foundation& getFoundation() const { return m_Foundation; }
    const TolerancesScale& getTolerancesScale() const { return m_Scale; }
    // Null, reported, without a dispatcher or with gravity that is not finite.
    Scene* createScene(const SceneDesc& desc);
    // Null, reported, for a pose that is not finite.
    RigidDynamic* createRigidDynamic(const Transform& pose);
    RigidStatic* createRigidStatic(const Transform& pose);
    uint32_t getNbScenes() const { return m_SceneCount; }

    // Material 0 exists from the physics object's creation to its release (static and dynamic
    // friction 0.6, restitution 0): shapes without a material of their own use it, and no
    // release of another material moves it. Null, reported, for values a material refuses.
    Material* createMaterial(float staticFriction, float dynamicFriction, float restitution);
    uint32_t getNbMaterials() const { return m_MaterialCount; }
    // Copies up to size materials from index start on in creation order; the number copied.
    uint32_t getMaterials(Material** buffer, uint32_t size, uint32_t start = 0) const;

    // The serial the next shape gets.
    uint64_t takeShapeSerial() { return m_NextShapeSerial++; }

    // Meshes from the kit's own cooked bytes; anything else (other formats, damaged or short data) gives null with
    // a report, and nothing is read past what the stream hands over.
    ConvexMesh* createConvexMesh(InputStream& stream);
    TriangleMesh* createTriangleMesh(InputStream& stream);
    PhysicsInsertionCallback& getPhysicsInsertionCallback() { return m_Insertion; }

    // The joints made with this physics object, in creation order (PhysicsKitJoints.h).
    uint32_t getNbJoints() const { return m_JointCount; }
    Joint* getFirstJoint() const { return m_FirstJoint; }

private:
    friend Physics* CreateBasePhysics(uint32_t, Foundation&, const TolerancesScale&);
    friend class Scene;
    friend class Material;
    friend class Joint;
    friend class RigidDynamic;
    friend class RigidStatic;
    // A released actor leaves every joint that names it: that side then holds to the world where
    // the actor's frame was.
    void detachJoints(const RigidActor& actor);
    Physics(Foundation& foundation, const TolerancesScale& scale) : m_Foundation(foundation), m_Scale(scale) {}
    ~Physics() = default;
    bool addMaterial(Material& material);
    void removeMaterial(Material& material);

    Foundation& m_Foundation;
    TolerancesScale m_Scale;
    uint32_t m_SceneCount = 0;
    Material** m_Materials = nullptr;
    uint32_t m_MaterialCount = 0;
    uint32_t m_MaterialCapacity = 0;
    uint64_t m_NextShapeSerial = 1;
    PhysicsInsertionCallback m_Insertion{*this};
    Joint* m_FirstJoint = nullptr;
    Joint* m_LastJoint = nullptr;
    uint32_t m_JointCount = 0;
};

class Foundation
{
public:
    void release();
    AllocatorCallback& getAllocator() const { return m_Allocator; }
    ErrorCallback& getErrorCallback() const { return m_Errors; }
    // Bit n set: codes with bit n are reported; the others are dropped before the callback.
    void setErrorLevel(uint32_t mask) { m_ErrorLevel = mask; }
    uint32_t getErrorLevel() const { return m_ErrorLevel; }
    void error(ErrorCode code, const char* file, int line, const char* message) const;

    void* allocate(size_t size, const char* typeName, const char* file, int line) const;
    void deallocate(void* ptr) const;

private:
    friend Foundation* CreateFoundation(uint32_t, AllocatorCallback&, ErrorCallback&);
    Foundation(AllocatorCallback& allocator, ErrorCallback& errors) : m_Allocator(allocator), m_Errors(errors) {}
    ~Foundation() = default;

    AllocatorCallback& m_Allocator;
    ErrorCallback& m_Errors;
    uint32_t m_ErrorLevel = 0xFFFFFFFFu;
};

// Null (and nothing reported) on a version other than kFoundationVersion, or when a foundation
// already exists.
Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator, ErrorCallback& errors);
// Null on another version than kPhysicsVersion (reported through the foundation), for a scale
// that is not positive, or without memory for material 0.
Physics* CreateBasePhysics(uint32_t version, Foundation& foundation, const TolerancesScale& scale);
}

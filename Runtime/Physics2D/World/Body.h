#pragma once
// A body of the 2D world: its type, pose and motion, its flags, its place in the world's body list
// and in the moving or static array. Fixtures, joints and contacts attach to it through the edge
// lists the world layer adds.
#include <cstdint>

#include <box2d/b2_math.h>
#include <box2d/b2_shape.h>

namespace orvan::physics2d
{
class World;
class Fixture;
struct JointEdge;
struct ContactEdge;

enum BodyType : int32_t
{
    kStaticBody = 0,
    kKinematicBody = 1,
    kDynamicBody = 2,
};

struct BodyDef
{
    BodyType type = kStaticBody;
    b2Vec2 position{0.0f, 0.0f};
    float angle = 0.0f;
    b2Vec2 linearVelocity{0.0f, 0.0f};
    float angularVelocity = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool allowSleep = true;
    bool awake = true;
    bool bullet = false;
    bool fixedRotation = false;
    bool active = true;
    float gravityScale = 1.0f;
    void* userData = nullptr;
};

class Body
{
public:
    // Bodies are made and destroyed only by their world.
    Body(const BodyDef& def, World* world);

    enum Flags : uint16_t
    {
        kIslandFlag = 0x1,
        kAwakeFlag = 0x2,
        kAutoSleepFlag = 0x4,
        kBulletFlag = 0x8,
        kFixedRotationFlag = 0x10,
        kActiveFlag = 0x20,
        // Set by a rigid body that starts asleep: creating a contact does not wake it.
        kStartAsleepFlag = 0x100,
    };

    BodyType GetType() const { return m_Type; }
    const b2Transform& GetTransform() const { return m_Xf; }
    const b2Vec2& GetPosition() const { return m_Xf.p; }
    float GetAngle() const { return m_Sweep.a; }
    const b2Vec2& GetLinearVelocity() const { return m_LinearVelocity; }
    void SetLinearVelocity(const b2Vec2& velocity) { m_LinearVelocity = velocity; }
    float GetAngularVelocity() const { return m_AngularVelocity; }
    void SetAngularVelocity(float velocity) { m_AngularVelocity = velocity; }
    const b2Vec2& GetForce() const { return m_Force; }
    float GetTorque() const { return m_Torque; }
    void ApplyForceToCenter(const b2Vec2& force) { m_Force += force; }
    void ApplyTorque(float torque) { m_Torque += torque; }
    void ClearForces()
    {
        m_Force.SetZero();
        m_Torque = 0.0f;
    }
    float GetLinearDamping() const { return m_LinearDamping; }
    void SetLinearDamping(float damping) { m_LinearDamping = damping; }
    float GetAngularDamping() const { return m_AngularDamping; }
    void SetAngularDamping(float damping) { m_AngularDamping = damping; }
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale) { m_GravityScale = scale; }
    float GetSleepTime() const { return m_SleepTime; }
    void SetSleepTime(float time) { m_SleepTime = time; }
    uint16_t GetFlags() const { return m_Flags; }
    bool IsAwake() const { return (m_Flags & kAwakeFlag) != 0; }
    bool IsActive() const { return (m_Flags & kActiveFlag) != 0; }
    bool IsBullet() const { return (m_Flags & kBulletFlag) != 0; }
    void SetBullet(bool on) { SetFlag(kBulletFlag, on); }
    bool IsSleepingAllowed() const { return (m_Flags & kAutoSleepFlag) != 0; }
    // Without it the body keeps its island awake.
    void SetSleepingAllowed(bool on);
    bool IsStartAsleep() const { return (m_Flags & kStartAsleepFlag) != 0; }
    void SetStartAsleep(bool on) { SetFlag(kStartAsleepFlag, on); }
    bool IsFixedRotation() const { return (m_Flags & kFixedRotationFlag) != 0; }
    // Stops the rotation and recomputes the mass data when the setting changes.
    void SetFixedRotation(bool on);

    float GetMass() const { return m_Mass; }
    float GetInverseMass() const { return m_InvMass; }
    // About the centre of mass.
    float GetInertia() const { return m_I; }
    float GetInverseInertia() const { return m_InvI; }
    const b2Vec2& GetLocalCenter() const { return m_Sweep.localCenter; }
    const b2Vec2& GetWorldCenter() const { return m_Sweep.c; }
    const b2Sweep& GetSweep() const { return m_Sweep; }
    // Only dynamic bodies take mass data; a mass that is not positive becomes 1, the inertia (given about
    // the body origin) moves to the centre. The world centre moves, the velocity follows it.
    void SetMassData(const b2MassData& data);
    // Mass, centre and inertia from the fixtures' densities; a dynamic body without mass gets 1.
    // A body with user data in a world with a mass-reset hook asks the hook instead.
    void ResetMassData();
    void ResetMassDataFromFixtures();
    // Sets the mass and the inertia about the local centre as given (inverses 0 for values that
    // are not positive) and moves the centre there, velocity following; a body that is not
    // dynamic gets no mass and its centre at its origin.
    void SetMassDataDirect(float mass, float inertia, const b2Vec2& localCenter);

    // False when both bodies are static, or a joint between them does not let them collide.
    bool ShouldCollide(const Body* other) const;
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }

    // Awake: the awake flag and a sleep time of 0. Asleep, and any static body woken by a contact:
    // no awake flag, zero velocities, force and torque.
    void SetAwake(bool awake);

    int32_t GetIslandIndex() const { return m_IslandIndex; }
    // A fresh start for the continuous solve: outside every island, its sweep at the step's start.
    void ClearContinuousMarks()
    {
        m_Flags &= ~(kIslandFlag | kStartAsleepFlag);
        m_Sweep.alpha0 = 0.0f;
        m_IslandIndex = -1;
    }
    void SetIslandIndex(int32_t index) { m_IslandIndex = index; }
    void ClearIslandFlag() { m_Flags &= ~kIslandFlag; }
    // The body's slot in the world's moving or static array.
    int32_t GetArrayIndex() const { return m_ArrayIndex; }

    Fixture* GetFixtureList() const { return m_FixtureList; }
    int32_t GetFixtureCount() const { return m_FixtureCount; }
    JointEdge* GetJointList() const { return m_JointList; }
    ContactEdge* GetContactList() const { return m_ContactList; }
    Body* GetNext() const { return m_Next; }
    World* GetWorld() const { return m_World; }

private:
    friend class World;
    friend class ContactManager;
    friend class Island;

    void SetFlag(uint16_t flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    // The transform from the sweep's current centre and angle.
    void SynchronizeTransform();
    // Moves the sweep's start to alpha of the step and the body there (a time-of-impact step back).
    void Advance(float alpha);
    // Moves the centre to the local centre as placed by the transform, velocity following.
    void MoveCenter(const b2Vec2& localCenter);

    BodyType m_Type;
    uint16_t m_Flags = 0;
    int32_t m_IslandIndex = -1;
    int32_t m_ArrayIndex = -1;
    b2Transform m_Xf;
    b2Sweep m_Sweep;
    b2Vec2 m_LinearVelocity;
    float m_AngularVelocity;
    b2Vec2 m_Force{0.0f, 0.0f};
    float m_Torque = 0.0f;
    float m_LinearDamping;
    float m_AngularDamping;
    float m_GravityScale;
    float m_Mass;
    float m_InvMass;
    float m_I = 0.0f;
    float m_InvI = 0.0f;
    float m_SleepTime = 0.0f;
    World* m_World;
    Body* m_Prev = nullptr;
    Body* m_Next = nullptr;
    Fixture* m_FixtureList = nullptr;
    int32_t m_FixtureCount = 0;
    JointEdge* m_JointList = nullptr;
    ContactEdge* m_ContactList = nullptr;
    void* m_UserData;
};
}

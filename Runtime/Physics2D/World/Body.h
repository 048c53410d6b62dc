#pragma once
// A body of the 2D world: its type, pose and motion, its flags, its place in the world's body list
// and in the moving or static array. Fixtures, joints and contacts attach to it through the edge
// lists the world layer adds.
#include <cstdint>

#include <box2d/b2_math.h>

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
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale) { m_GravityScale = scale; }
    float GetSleepTime() const { return m_SleepTime; }
    void SetSleepTime(float time) { m_SleepTime = time; }
    uint16_t GetFlags() const { return m_Flags; }
    bool IsAwake() const { return (m_Flags & kAwakeFlag) != 0; }
    bool IsActive() const { return (m_Flags & kActiveFlag) != 0; }
    bool IsBullet() const { return (m_Flags & kBulletFlag) != 0; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }

    // Awake: the awake flag and a sleep time of 0. Asleep, and any static body woken by a contact:
    // no awake flag, zero velocities, force and torque.
    void SetAwake(bool awake);

    int32_t GetIslandIndex() const { return m_IslandIndex; }
    void SetIslandIndex(int32_t index) { m_IslandIndex = index; }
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

#pragma once
// The base of the world's joints: the two bodies, the edges that list the joint on each of them,
// whether the bodies may still collide with each other, and the island indices of both bodies as
// captured when the island was built (the solver slots read these, never the bodies' own index).
#include <cstdint>

#include <box2d/b2_time_step.h>

namespace orvan::physics2d
{
class Body;
class Joint;

// A joint as seen from one of its bodies.
struct JointEdge
{
    Body* other = nullptr;
    Joint* joint = nullptr;
    JointEdge* prev = nullptr;
    JointEdge* next = nullptr;
};

class Joint
{
public:
    virtual ~Joint() = default;
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;

    Body* GetBodyA() const { return m_BodyA; }
    Body* GetBodyB() const { return m_BodyB; }
    bool GetCollideConnected() const { return m_CollideConnected; }
    Joint* GetNext() const { return m_Next; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }
    bool IsIslandFlagged() const { return m_IslandFlag; }
    int32_t GetIslandIndexA() const { return m_IslandIndexA; }
    int32_t GetIslandIndexB() const { return m_IslandIndexB; }

    // The solver's slots, called once per island solve in this order; the position slot reports
    // whether the joint's error is within tolerance.
    virtual void InitVelocityConstraints(const b2SolverData& data) = 0;
    virtual void SolveVelocityConstraints(const b2SolverData& data) = 0;
    virtual bool SolvePositionConstraints(const b2SolverData& data) = 0;

protected:
    Joint(Body* bodyA, Body* bodyB, bool collideConnected)
        : m_BodyA(bodyA)
        , m_BodyB(bodyB)
        , m_CollideConnected(collideConnected)
    {
    }

private:
    friend class World;
    friend class Island;

    Joint* m_Prev = nullptr;
    Joint* m_Next = nullptr;
    JointEdge m_EdgeA;
    JointEdge m_EdgeB;
    Body* m_BodyA;
    Body* m_BodyB;
    bool m_CollideConnected;
    bool m_IslandFlag = false;
    int32_t m_IslandIndexA = -1;
    int32_t m_IslandIndexB = -1;
    void* m_UserData = nullptr;
};
}

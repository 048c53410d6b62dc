// The foundation (allocator and error routing), the physics object and the small pose arithmetic.
#include <cmath>
#include <new>

#include "Kits/PhysicsKit/KitContacts.h"
#include "Kits/PhysicsKit/KitMath.h"
#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Kits/PhysicsKit/PhysicsKitJoints.h"

namespace physkit
{
namespace
{
Foundation* gFoundation = nullptr;

constexpr float kMaterialZeroFriction = 0.6f;
}

Vec3 Quat::rotate(const Vec3& v) const
{
    // v + 2w (u x v) + 2 u x (u x v), u the vector part.
    const Vec3 u(x, y, z);
    const Vec3 t = math::Cross(u, v);
    const Vec3 t2(2.0f * t.x, 2.0f * t.y, 2.0f * t.z);
    const Vec3 c = math::Cross(u, t2);
    return Vec3(v.x + w * t2.x + c.x, v.y + w * t2.y + c.y, v.z + w * t2.z + c.z);
}

Vec3 Quat::rotateInv(const Vec3& v) const
{
    return getConjugate().rotate(v);
}

Quat Quat::operator*(const Quat& b) const
{
    return Quat(w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
        w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z);
}

Vec3 Transform::transform(const Vec3& v) const
{
    const Vec3 r = q.rotate(v);
    return Vec3(r.x + p.x, r.y + p.y, r.z + p.z);
}

Transform Transform::operator*(const Transform& local) const
{
    return Transform(transform(local.p), q * local.q);
}

void Foundation::error(ErrorCode code, const char* file, int line, const char* message) const
{
    if ((m_ErrorLevel & static_cast<uint32_t>(code)) == 0)
        return;
    m_Errors.reportError(code, message, file, line);
}

void* Foundation::allocate(size_t size, const char* typeName, const char* file, int line) const
{
    void* block = m_Allocator.allocate(size, typeName, file, line);
    if (block == nullptr)
        error(ErrorCode::eOUT_OF_MEMORY, file, line, "the allocator callback returned no memory");
    return block;
}

void Foundation::deallocate(void* ptr) const
{
    if (ptr != nullptr)
        m_Allocator.deallocate(ptr);
}

void Foundation::release()
{
    AllocatorCallback& allocator = m_Allocator;
    this->~Foundation();
    allocator.deallocate(this);
    gFoundation = nullptr;
}

Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator, ErrorCallback& errors)
{
    if (version != kFoundationVersion || gFoundation != nullptr)
        return nullptr;
    void* block = allocator.allocate(sizeof(Foundation), "Foundation", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    gFoundation = new (block) Foundation(allocator, errors);
    return gFoundation;
}

Physics* CreateBasePhysics(uint32_t version, Foundation& foundation, const TolerancesScale& scale)
{
    if (version != kPhysicsVersion)
    {
        foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "the physics version does not match the kit");
        return nullptr;
    }
    if (!(scale.length > 0.0f) || !(scale.speed > 0.0f) || !(scale.mass > 0.0f))
    {
        foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "the tolerances scale must be positive");
        return nullptr;
    }
    void* block = foundation.allocate(sizeof(Physics), "Physics", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    auto* physics = new (block) Physics(foundation, scale);
    if (physics->createMaterial(kMaterialZeroFriction, kMaterialZeroFriction, 0.0f) == nullptr)
    {
        physics->release();
        return nullptr;
    }
    return physics;
}

void Physics::release()
{
    Foundation& foundation = m_Foundation;
    if (m_SceneCount != 0)
        foundation.error(ErrorCode::eINVALID_OPERATION, __FILE__, __LINE__, "the physics object is released with scenes left");
    // Joints nobody released go with it, and so do materials nobody released, material 0 among them.
    while (m_FirstJoint != nullptr)
        m_FirstJoint->release();
    for (uint32_t i = 0; i < m_MaterialCount; ++i)
    {
        m_Materials[i]->~Material();
        foundation.deallocate(m_Materials[i]);
    }
    foundation.deallocate(m_Materials);
    this->~Physics();
    foundation.deallocate(this);
}

Scene* Physics::createScene(const SceneDesc& desc)
{
    if (desc.cpuDispatcher == nullptr)
    {
        m_Foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "a scene needs a CPU dispatcher");
        return nullptr;
    }
    if (!std::isfinite(desc.gravity.x) || !std::isfinite(desc.gravity.y) || !std::isfinite(desc.gravity.z))
    {
        m_Foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "the scene's gravity must be finite");
        return nullptr;
    }
    void* block = m_Foundation.allocate(sizeof(Scene), "Scene", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    void* pairsBlock = m_Foundation.allocate(sizeof(detail::ScenePairs), "Scene pairs", __FILE__, __LINE__);
    if (pairsBlock == nullptr)
    {
        m_Foundation.deallocate(block);
        return nullptr;
    }
    ++m_SceneCount;
    Scene* scene = new (block) Scene(*this, desc);
    scene->m_Pairs = new (pairsBlock) detail::ScenePairs(m_Foundation);
    return scene;
}

RigidDynamic* Physics::createRigidDynamic(const Transform& pose)
{
    if (!math::FinitePose(pose))
    {
        m_Foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "createRigidDynamic: the pose must be finite");
        return nullptr;
    }
    void* block = m_Foundation.allocate(sizeof(RigidDynamic), "RigidDynamic", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    auto* actor = new (block) RigidDynamic(*this);
    actor->m_GlobalPose = pose;
    return actor;
}

RigidStatic* Physics::createRigidStatic(const Transform& pose)
{
    if (!math::FinitePose(pose))
    {
        m_Foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "createRigidStatic: the pose must be finite");
        return nullptr;
    }
    void* block = m_Foundation.allocate(sizeof(RigidStatic), "RigidStatic", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    auto* actor = new (block) RigidStatic(*this);
    actor->m_GlobalPose = pose;
    return actor;
}

void RigidStatic::release()
{
    m_Physics.detachJoints(*this);
    if (m_Scene != nullptr)
        m_Scene->removeActor(*this);
    releaseShapes();
    Foundation& foundation = m_Physics.getFoundation();
    this->~RigidStatic();
    foundation.deallocate(this);
}
}

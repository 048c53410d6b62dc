#pragma once
// Stand-ins for 3D physics where no 3D physics module is built: a component of the Rigidbody class
// (as far as the audio classes look, a body on the object or an ancestor), and a physics interface whose
// velocity query answers what a test set for each body and whose gravity a test sets.
#include <map>
#include <vector>

#include "Runtime/Dynamics/IPhysics.h"
#include "Runtime/Objects/Component.h"

class Rigidbody : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(Rigidbody)
public:
    Rigidbody(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}
};

namespace orvan::test
{
// Installed as the engine's physics interface while it lives; the previous one comes back after.
class FakePhysics final : public IPhysics
{
public:
    FakePhysics();
    ~FakePhysics() override;
    FakePhysics(const FakePhysics&) = delete;
    FakePhysics& operator=(const FakePhysics&) = delete;

    void SetVelocity(const Rigidbody& body, const Vector3f& velocity) { m_Velocities[&body] = velocity; }
    void SetKinematic(const Rigidbody& body, bool kinematic) { m_Kinematic[&body] = kinematic; }
    // Zero for a body without a set velocity.
    Vector3f GetBodyVelocity(const Orvan::Component& body) const override;
    bool IsBodyKinematic(const Orvan::Component& body) const override;
    int QueryCount() const { return m_Queries; }
    void SetGravity(const Vector3f& gravity) { m_Gravity = gravity; }
    Vector3f GetGravity() const override { return m_Gravity; }
    void SyncTransformsIfAuto() override { ++m_Syncs; }
    int SyncCount() const { return m_Syncs; }
    // No contact reports come from the stand-in.
    ScriptingObjectRef MakeManagedCollision(const void*) override { return nullptr; }

    // The stand-in has no colliders, meshes or scenes of its own: these answer nothing.
    bool OverlapBoxWithCollector(int32_t, const Vector3f&, const Vector3f&, const Quaternionf&, int32_t, int32_t, OverlapColliderCollector&) override
    {
        return false;
    }
    bool DescribeColliderShape(const Orvan::Component*, ColliderShapeDescription&) override { return false; }
    void GetCollidersInChildren(GameObject&, bool, bool, dynamic_array<Orvan::Component*>&) override {}
    void SetBodyState(Orvan::Component&, const PhysicsBodyState&) override {}
    void GetBodyState(const Orvan::Component&, PhysicsBodyState&) override {}
    void SetCapsuleHeight(Orvan::Component&, float) override {}
    int32_t GetColliderMaterial(const Orvan::Component&) const override { return 0; }
    int32_t GetMeshColliderMesh(const Orvan::Component&) const override { return 0; }
    void* CreatePhysXMeshWithOptions(Mesh&, bool, int32_t, const Matrix4x4f&, int32_t) override { return nullptr; }
    void CookMeshToBytes(Mesh&, bool, int32_t, int32_t, dynamic_array<uint8_t>& bytes) override { bytes.clear(); }
    void ReservedOperation() override {}
    void ReleasePhysXObject(void*) override {}
    void* CreateHeightField(const void*) override { return nullptr; }
    void ReleaseTriangleMesh(void*) override {}
    void ReleaseConvexMesh(void*) override {}
    void* CreatePhysXMeshFromBytes(bool, const void*, int32_t) override { return nullptr; }
    void FreeBuffer(void*) override {}
    bool GetAutoSyncTransforms() const override { return false; }
    void SetAutoSyncTransforms(bool) override {}
    // Scenes are numbered from 5 on; the handles made and released are kept.
    int32_t CreatePhysicsScene() override
    {
        createdScenes.push_back(m_NextScene);
        return m_NextScene++;
    }
    void ReleasePhysicsScene(int32_t handle) override { releasedScenes.push_back(handle); }
    std::vector<int32_t> createdScenes;
    std::vector<int32_t> releasedScenes;
    bool IsDefaultPhysicsScene(int32_t handle) const override { return handle == 0; }
    int32_t GetDefaultPhysicsScene() const override { return 0; }
    int32_t GetPhysicsSceneOf(const GameObject&) const override { return 0; }

private:
    IPhysics* m_Previous = nullptr;
    std::map<const Orvan::Component*, Vector3f> m_Velocities;
    std::map<const Orvan::Component*, bool> m_Kinematic;
    mutable int m_Queries = 0;
    int m_Syncs = 0;
    int32_t m_NextScene = 5;
    Vector3f m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
};
}

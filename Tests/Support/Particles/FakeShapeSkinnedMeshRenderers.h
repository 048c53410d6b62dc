#pragma once
// Skinned mesh renderers for the shape module's tests, until the skinned-mesh module exists: each
// renderer is an instance ID with a mesh, local bounds, materials and one pose, installed in the
// shape module's slot for the test's duration.
//
//     orvan::test::FakeShapeSkinnedMeshRenderers renderers;   // installed; removed at scope end
//     auto& r = renderers.Add(42, mesh);
//     r.pose.bonesPerVertex = 1; ...
#include <map>
#include <string>

#include "Runtime/ParticleSystem/Shape/ShapeSkinnedMeshSource.h"

namespace orvan::test
{
class FakeShapeSkinnedMeshRenderers : public IShapeSkinnedMeshRenderers
{
public:
    struct Renderer
    {
        Mesh* mesh = nullptr;
        AABB bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
        std::string name = "Skinned";
        bool staticBatchable = false;
        std::vector<int32_t> materials;
        ShapeSkinnedPose pose{kMemParticles};
        bool hasPose = true;
    };

    FakeShapeSkinnedMeshRenderers() : m_Previous(SetShapeSkinnedMeshRenderers(this)) {}
    ~FakeShapeSkinnedMeshRenderers() override { SetShapeSkinnedMeshRenderers(m_Previous); }

    Renderer& Add(int32_t id, Mesh* mesh)
    {
        Renderer& r = m_Renderers[id];
        r.mesh = mesh;
        return r;
    }

    bool Exists(int32_t renderer) override { return m_Renderers.count(renderer) != 0; }
    Mesh* GetSharedMesh(int32_t renderer) override { return Exists(renderer) ? m_Renderers[renderer].mesh : nullptr; }
    AABB GetLocalBounds(int32_t renderer) override { return m_Renderers[renderer].bounds; }
    const char* GetName(int32_t renderer) override { return m_Renderers[renderer].name.c_str(); }
    bool IsStaticBatchable(int32_t renderer) override { return m_Renderers[renderer].staticBatchable; }
    int32_t GetMaterialCount(int32_t renderer) override { return static_cast<int32_t>(m_Renderers[renderer].materials.size()); }
    int32_t GetMaterialID(int32_t renderer, int32_t index) override { return m_Renderers[renderer].materials[static_cast<size_t>(index)]; }
    ShapeSkinnedPose* CreatePose(int32_t renderer, const ParticleUpdateContext*) override
    {
        Renderer& r = m_Renderers[renderer];
        if (r.mesh == nullptr || !r.hasPose)
            return nullptr;
        ++posesCreated;
        return &r.pose;
    }
    void ReleasePose(ShapeSkinnedPose*) override { ++posesReleased; }

    int posesCreated = 0;
    int posesReleased = 0;

private:
    std::map<int32_t, Renderer> m_Renderers;
    IShapeSkinnedMeshRenderers* m_Previous;
};
}

#pragma once
// A concrete renderer for tests: a Renderer of the mesh type whose node is the common part plus
// one per-type word; it can be told to add nothing after the common part.
// Its class is implemented once, in the cameras tests (RendererTestClasses.cpp).
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/Renderer.h"

inline constexpr int32_t kTestRendererID = 900050;

class TestRenderer : public Renderer
{
    ORVAN_DECLARE_OBJECT_CLASS(TestRenderer)
public:
    TestRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, kRendererMesh) {}

    uint32_t BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context) override
    {
        const uint32_t index = Renderer::BuildRenderNode(nodes, context);
        if (addsNothing)
            return kNoRenderNode;
        nodes[index].typeWordA = typeWordA;
        return index;
    }

    // The light-probe cell its node builds last found.
    void SetCachedTetrahedronIndex(int32_t cell) { m_CachedTetrahedronIndex.store(cell); }

    bool addsNothing = false;
    uint32_t typeWordA = 0;
};

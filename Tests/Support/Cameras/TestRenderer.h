#pragma once
// A concrete renderer for tests: a Renderer of the mesh type whose node is the common fill only.
// Its class is implemented once, in the cameras tests (RendererTestClasses.cpp).
#include "Runtime/Cameras/Renderer.h"

inline constexpr int32_t kTestRendererID = 900050;

class TestRenderer : public Renderer
{
    ORVAN_DECLARE_OBJECT_CLASS(TestRenderer)
public:
    TestRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, kRendererMesh) {}

    uint32_t BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context) override
    {
        (void)nodes;
        (void)context;
        return kNoRenderNode;
    }
};

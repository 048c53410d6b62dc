#pragma once
// The active light probes as the render-node preparation and the forward lights see them: nodes get
// their tetrahedral coordinates when they are prepared, and the forward blocks blend SH and
// occlusion from those coordinates. Empty (no probes) until Refresh finds usable probe data.
#include "Runtime/Cameras/LightProbeInterpolation.h"
#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Cameras/RenderNode.h"

class SceneLightProbes final : public LightProbeContext, public ForwardLightProbeSource
{
public:
    // Takes the active asset's arrays (none when it has no usable probes).
    void Refresh(const LightProbes* probes) { m_Context = MakeSceneLightingContext(probes); }
    bool HasProbes() const { return m_Context.data != nullptr; }
    const SceneLightingContext& GetContext() const { return m_Context; }

    void Interpolate(const Vector3f& position, int32_t startTetrahedron, LightProbeSample& sample) const override;
    bool AddNodeSH(const RenderNode& node, SphericalHarmonicsL2& sh) const override;
    float GetNodeOcclusion(const RenderNode& node, int32_t probeOcclusionLightIndex) const override;
    Vector4f GetNodeProbeOcclusion(const RenderNode& node) const override;

private:
    SceneLightingContext m_Context;
};

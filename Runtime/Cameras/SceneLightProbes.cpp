#include "Runtime/Cameras/SceneLightProbes.h"

namespace
{
constexpr uint32_t kUsageThroughProxyVolume = 2;
}

void SceneLightProbes::Interpolate(const Vector3f& position, int32_t startTetrahedron, LightProbeSample& sample) const
{
    int32_t cell = startTetrahedron;
    GetLightProbeCoordinates(m_Context, position, cell, sample);
}

bool SceneLightProbes::AddNodeSH(const RenderNode& node, SphericalHarmonicsL2& sh) const
{
    // No proxy volumes here: a node that samples one has no interpolated probe to add.
    if (node.GetLightProbeUsage() == kUsageThroughProxyVolume)
        return false;
    // A lightmapped node has its baked light in the lightmap and takes only the realtime part.
    const int mode = node.GetLightmapIndex() < 0xFFFE ? kLightProbeRealtimeOnly : kLightProbeBakedAndRealtime;
    SphericalHarmonicsL2 blended;
    InterpolateLightProbeSH(m_Context, node.lightProbeSample, mode, blended);
    sh.Add(blended);
    return true;
}

float SceneLightProbes::GetNodeOcclusion(const RenderNode& node, int32_t probeOcclusionLightIndex) const
{
    return GetProbeOcclusionForLight(m_Context, node.lightProbeSample, probeOcclusionLightIndex);
}

Vector4f SceneLightProbes::GetNodeProbeOcclusion(const RenderNode& node) const
{
    return InterpolateProbeOcclusion(m_Context, node.lightProbeSample);
}

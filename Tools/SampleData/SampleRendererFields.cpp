#include "Tools/SampleData/SampleRendererFields.h"

#include "Runtime/Cameras/Renderer.h"
#include "Tests/Support/MemoryStreamTransfers.h"

void FillSampleSpriteRendererFields(Renderer& renderer, int32_t materialInstanceID)
{
    renderer.SetEnabled(true);
    renderer.SetShadowCastingMode(0);
    renderer.SetReceiveShadows(false);
    RendererData& data = renderer.GetRendererData();
    data.flags &= ~(kRendererMotionVectorsMask | kRendererLightProbeUsageMask | kRendererReflectionProbeUsageMask);
    data.flags |= kRendererDynamicOccludeeBit | (1u << kRendererMotionVectorsShift);
    data.renderingLayerMask = 1;
    data.rendererPriority = 0;
    data.lightmapIndex = 0xFFFF;
    data.realtimeLightmapIndex = 0xFFFF;
    data.lightmapScaleOffset = Vector4f(1, 1, 0, 0);
    data.realtimeLightmapScaleOffset = Vector4f(1, 1, 0, 0);
    renderer.SetMaterialCount(1);
    renderer.SetMaterialID(materialInstanceID, 0);
    renderer.SetStaticBatchInfo(0, 0);
}

std::vector<uint8_t> WriteRendererBytes(Renderer& renderer, uint32_t transferFlags)
{
    orvan::test::MemoryWriteTransfer writer(transferFlags);
    renderer.TransferWrite(writer);
    return writer.Bytes();
}

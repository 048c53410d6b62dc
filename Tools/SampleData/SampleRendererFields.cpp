/*
 * Gives renderers one plain set of fields, writes a renderer to bytes, and builds a small scene
 * around a renderer of a given type. MakeRendererScene uses the shared fill for its renderer and
 * returns the bytes of the whole file.
 */
#include "Tools/SampleData/SampleRendererFields.h"

#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tools/SampleData/BootData.h"
#include "Tools/SampleData/SampleFileBuilder.h"

void FillSampleSpriteRendererFields(Renderer& renderer, int32_t materialInstanceID)
{
    renderer.SetEnabled(true);
    renderer.SetShadowCastingMode(0);
    renderer.SetReceiveShadows(false);
    RendererData& data = renderer.GetRendererData();
    // These fields are cleared first because the next line only sets bits: motion vectors end up
    // at 1, both probe usages at 0.
    data.flags &= ~(kRendererMotionVectorsMask | kRendererLightProbeUsageMask | kRendererReflectionProbeUsageMask);
    data.flags |= kRendererDynamicOccludeeBit | (1u << kRendererMotionVectorsShift);
    data.renderingLayerMask = 1;
    data.rendererPriority = 0;
    data.lightmapIndex = 0xFFFF;
    data.realtimeLightmapIndex = 0xFFFF;
    // Scale 1 and offset 0 leave the coordinates as they are.
    data.lightmapScaleOffset = Vector4f(1, 1, 0, 0);
    data.realtimeLightmapScaleOffset = Vector4f(1, 1, 0, 0);
    // The slot has to exist before its material is assigned.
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

// The result is empty when an object could not be made or when rendererType is not a kind of
// Renderer.
std::vector<uint8_t> MakeRendererScene(orvan::sample::SampleDataSession& session, const TypeDescriptor* rendererType)
{
    orvan::sample::SampleFileBuilder scene(session, "level0");
    GameObject* root = scene.Create<GameObject>(orvan::sample::kRootGameObjectLocalID);
    Transform* transform = scene.Create<Transform>(orvan::sample::kRootTransformLocalID);
    Object* object = scene.Create(rendererType, kSampleRendererLocalID);
    Renderer* renderer = dynamic_object_cast<Renderer>(object);
    if (scene.Failed() || root == nullptr || transform == nullptr || renderer == nullptr)
        return {};
    root->SetName("Root");
    // Stored active, so loading activates it; nothing is activated while the file is built.
    root->SetIsActiveInternal(true);
    // The transform goes in ahead of the renderer, as the object's first component.
    root->InsertTransformFirst(*transform);
    FillSampleSpriteRendererFields(*renderer, 0);
    root->AppendComponentNoAwake(*renderer);
    return scene.Write();
}

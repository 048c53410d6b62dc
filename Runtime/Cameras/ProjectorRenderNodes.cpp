/*
 * Adds projector nodes behind a queue's prepared nodes and draws them. AppendProjectorRenderNodes
 * sorts the registered projectors by queue and lets ProjectorAddRenderNode cull the prepared nodes
 * against each frustum, storing the surviving indices and the matrices in the node's custom data.
 * The node carries pointers to its draw and cleanup functions, through which the draw later
 * repeats the receivers with the projector's material. The data holds one snapshot reference from
 * the moment the node is written until its cleanup. Receivers are kept as indices into the same
 * queue, so the prepared nodes must keep their places until the draw is done.
 */
#include "Runtime/Cameras/ProjectorRenderNodes.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/Projector.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/BatchRenderNode.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ApplyShaderPass.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const KestrandShader* RuntimeShaderOf(const Shader* shader)
{
    return shader != nullptr ? shader->GetKestrandShader() : nullptr;
}

const SubShader* FirstSubShaderOf(const Shader* shader)
{
    const KestrandShader* runtime = RuntimeShaderOf(shader);
    return runtime != nullptr && !runtime->subShaders.empty() ? runtime->subShaders[0] : nullptr;
}

// Without a current camera nothing is skipped. A projector without a game object is tested as if
// it were on layer 0, whose bit is 1.
bool SkippedByCurrentCamera(const Projector& projector)
{
    CameraRegistry* registry = GetCameraRegistryIfCreated();
    const Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    const GameObject* object = projector.GetGameObjectPtr();
    const uint32_t layerBit = object != nullptr ? object->GetLayerMask() : 1u;
    if ((camera->GetCullingMask() & layerBit) == 0)
        return true;
    // No scene test: projectors and cameras all belong to the one default scene of this player.
    return camera->m_ReplacementShader != 0 && InstanceIdToObject(camera->m_ReplacementShader) != nullptr;
}

// The device's projector matrices for a receiver: each of the three times its world matrix.
void SetProjectorMatrices(BuiltinShaderParams& params, const ProjectorRenderData& data, const Matrix4x4f& world)
{
    // The names are looked up once, on the first call. Each index starts at -1, so a name that
    // yields no position fails the range check below and its matrix is left out.
    static const int32_t kIndices[3] = {
        [] { int32_t i = -1; FindBuiltinMatrix("orvan_Projector", &i); return i; }(),
        [] { int32_t i = -1; FindBuiltinMatrix("orvan_ProjectorDistance", &i); return i; }(),
        [] { int32_t i = -1; FindBuiltinMatrix("orvan_ProjectorClip", &i); return i; }(),
    };
    const Matrix4x4f* matrices[3] = {&data.texture, &data.distance, &data.clip};
    for (int k = 0; k < 3; ++k)
    {
        if (kIndices[k] < 0 || kIndices[k] >= BuiltinShaderParams::kMatrixCount)
            continue;
        // MultiplyInPlace changes its left operand, so it works on a copy; the node's own matrix
        // is needed again for the next receiver.
        Matrix4x4f product = *matrices[k];
        params.matrices[kIndices[k]] = product.MultiplyInPlace(world);
        params.changed = 1;
    }
}
}

int32_t GetProjectorRenderQueue(const Projector& projector)
{
    const Material* material = projector.GetMaterial();
    if (material == nullptr)
        return 0;
    // A negative custom queue means none is set, and the shader decides. A custom queue of 0 is a
    // real value and is used.
    if (material->GetCustomRenderQueue() >= 0)
        return material->GetCustomRenderQueue();
    const KestrandShader* runtime = RuntimeShaderOf(material->GetShaderOrDefault());
    return runtime != nullptr ? runtime->renderQueue : 2000;
}

int ProjectorAddRenderNode(int32_t key, uint32_t nodeIndex, Projector& projector, RenderNodeQueue& queue, PagedLinearBuffer& allocator)
{
    Material* material = projector.GetMaterial();
    // The slot must already exist: AppendProjectorRenderNodes grows the queue before calling, and
    // this function never does.
    if (material == nullptr || nodeIndex >= queue.GetNodeCount())
        return 0;
    if (SkippedByCurrentCamera(projector))
        return 0;
    GameObject* object = projector.GetGameObjectPtr();
    Transform* transform = object != nullptr ? object->QueryComponent<Transform>() : nullptr;
    Matrix4x4f worldToProjector;
    worldToProjector.SetIdentity();
    if (transform != nullptr)
        worldToProjector = transform->GetWorldToLocalMatrixNoScale();
    const ProjectorMatrices matrices = ComputeProjectorMatrices(projector.GetLens(), worldToProjector);
    Plane planes[6];
    ExtractProjectionPlanes(matrices.viewProjection, planes);

    dynamic_array<uint32_t> receivers{kMemTempJobAlloc};
    const uint32_t ignore = projector.m_IgnoreLayers;
    // Receivers come from the renderers' nodes only, not from other projectors'.
    const uint32_t candidates = std::min(nodeIndex, uint32_t(std::max(queue.preparedNodeCount, 0)));
    for (uint32_t i = 0; i < candidates; ++i)
    {
        const RenderNode& node = queue.GetNode(i);
        const uint32_t layer = uint32_t(node.layer);
        // Shifting a 32-bit value by 32 or more is undefined, so a layer outside 0 to 31 skips the
        // mask test and stays a candidate. A negative layer becomes a large unsigned value and
        // takes the same way.
        if (layer < 32 && (ignore & (1u << layer)) != 0)
            continue;
        if (IntersectAABBFrustum(node.worldAABB, planes))
            receivers.push_back(i);
    }
    if (receivers.empty())
        return 0;

    auto* data = static_cast<ProjectorRenderData*>(AllocateFromNodeBuffer(allocator, sizeof(ProjectorRenderData)));
    // The byte size is rounded up to a multiple of 8: three indices take 12 bytes, and (12 + 7) &
    // ~7 gives 16.
    const size_t indexBytes = (receivers.size() * sizeof(uint32_t) + 7) & ~size_t(7);
    auto* indices = data != nullptr ? static_cast<uint32_t*>(AllocateFromNodeBuffer(allocator, indexBytes)) : nullptr;
    if (data == nullptr || indices == nullptr)
        return 0;
    // The receiver list is a local temporary that ends with this call, so the node needs its own
    // copy in the queue's memory.
    std::memcpy(indices, receivers.data(), receivers.size() * sizeof(uint32_t));
    new (data) ProjectorRenderData();
    // Taken after the last early return, so no exit with 0 leaves a reference behind.
    // ProjectorReleaseNode gives it back.
    data->sharedMaterial = material->AcquireSharedMaterialData();
    data->texture = matrices.texture;
    data->distance = matrices.distance;
    data->clip = matrices.clip;
    data->viewProjection = matrices.viewProjection;
    data->material = material;
    const SubShader* first = FirstSubShaderOf(data->sharedMaterial != nullptr ? data->sharedMaterial->shader : nullptr);
    // A material without a usable first sub-shader still gets its node, but with zero passes.
    data->passCount = first != nullptr ? int32_t(first->passes.size()) : 0;
    data->receiverCount = uint32_t(receivers.size());
    data->receivers = indices;

    RenderNode& node = queue.GetNode(nodeIndex);
    // Clears whatever the slot held before; fields not set below keep their defaults.
    node = RenderNode();
    node.kind = kRenderNodeProjector;
    node.layer = key;
    node.projectorDraw = &ProjectorRenderNode;
    node.cleanup = &ProjectorReleaseNode;
    node.customData = data;
    return 1;
}

// Walks receivers on the outside and passes inside, because the projector matrices depend on the
// receiver's world matrix and must be in the parameter block before its passes are applied. Each
// applied pass then draws the receiver's material slots through the receiver's own draw callback.
void ProjectorRenderNode(RenderNodeQueue& queue, uint32_t nodeIndex, ShaderPassContext& context)
{
    if (!IsGfxDeviceCreated() || nodeIndex >= queue.GetNodeCount())
        return;
    const auto* data = static_cast<const ProjectorRenderData*>(queue.GetNode(nodeIndex).customData);
    if (data == nullptr || data->sharedMaterial == nullptr)
        return;
    const SharedMaterialData& material = *data->sharedMaterial;
    const SubShader* subShader = FirstSubShaderOf(material.shader);
    if (subShader == nullptr)
        return;
    GfxDevice& device = GetGfxDeviceInstance();
    const Matrix4x4f savedWorld = device.QueryWorldMatrix();
    const Matrix4x4f savedView = device.QueryViewMatrix();
    // The smaller of the recorded and the present pass count keeps the index below within the
    // sub-shader's passes.
    const int32_t passCount = std::min<int32_t>(data->passCount, int32_t(subShader->passes.size()));
    const RenderNode* nodes = queue.GetNodes();
    for (uint32_t r = 0; r < data->receiverCount; ++r)
    {
        const uint32_t index = data->receivers[r];
        if (index >= queue.GetNodeCount())
            continue;
        const RenderNode& receiver = nodes[index];
        SetProjectorMatrices(device.GetBuiltinParams(), *data, receiver.worldMatrix);
        SetDeviceWorldMatrixAndType(device, receiver);
        for (int32_t p = 0; p < passCount; ++p)
        {
            const int32_t channels = ApplyShaderPassWithMaterial(material.keywords, material.stateHash, &material.properties, context,
                material.shader->GetInstanceID(), subShader->passes[size_t(p)], nullptr, nullptr, nullptr);
            // A pass that yields -1 for its channels has nothing to draw with, and a receiver
            // without a draw callback cannot be drawn again.
            if (channels == -1 || receiver.prepareDraw == nullptr)
                continue;
            const int32_t subMeshCount = receiver.sortKeys.staticBatchSubMeshCount;
            for (int32_t slot = 0; slot < receiver.materialCount; ++slot)
            {
                const SharedMaterialData* own = receiver.materials != nullptr ? receiver.materials[slot].sharedData : nullptr;
                const KestrandShader* ownShader = own != nullptr ? RuntimeShaderOf(own->shader) : nullptr;
                // Decided per slot, so one receiver can take the projection on some of its
                // materials and not on others. A slot without a snapshot or runtime shader is
                // still drawn.
                if (ownShader != nullptr && ownShader->ignoreProjector)
                    continue;
                int32_t subMesh = slot;
                // Slots beyond the last sub-mesh repeat it: with two sub-meshes, slots 0, 1 and 2
                // draw 0, 1 and 1, and a first sub-mesh of 5 makes that 5, 6 and 6. A count of 0
                // leaves the slot number unclamped.
                if (subMeshCount != 0 && subMesh >= subMeshCount)
                    subMesh = subMeshCount - 1;
                receiver.prepareDraw(nodes, index, channels, subMesh + receiver.GetFirstSubMesh());
            }
        }
    }
    // Loading a view resets the world matrix: the view goes first.
    device.LoadViewMatrix(savedView);
    device.LoadWorldMatrix(savedWorld);
}

void ProjectorReleaseNode(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    if (nodeIndex >= queue.GetNodeCount())
        return;
    auto* data = static_cast<ProjectorRenderData*>(queue.GetNode(nodeIndex).customData);
    if (data == nullptr || data->sharedMaterial == nullptr)
        return;
    data->sharedMaterial->Release();
    // Nulling the pointer keeps a second cleanup from dropping the reference twice, and makes a
    // later draw of the node return early. The data block itself is not freed here.
    data->sharedMaterial = nullptr;
}

// Counts the whole set, including projectors that would add no node, so it is an upper bound for
// what AppendProjectorRenderNodes writes.
int32_t CountRegisteredProjectors()
{
    CameraRegistry* registry = GetCameraRegistryIfCreated();
    return registry != nullptr ? int32_t(registry->GetProjectors().size()) : 0;
}

int32_t AppendProjectorRenderNodes(RenderNodeQueue& queue, PagedLinearBuffer& allocator)
{
    CameraRegistry* registry = GetCameraRegistryIfCreated();
    if (registry == nullptr || registry->GetProjectors().empty())
        return 0;
    struct Entry
    {
        int32_t queue;
        Projector* projector;
    };
    dynamic_array<Entry> ordered{kMemTempJobAlloc};
    for (Projector* projector : registry->GetProjectors())
        ordered.push_back(Entry{GetProjectorRenderQueue(*projector), projector});
    // The render loops walk projector nodes with a cursor, so they must be in queue order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Entry& a, const Entry& b) { return a.queue < b.queue; });
    const int32_t first = queue.preparedNodeCount;
    // Room is made for the case that every projector adds a node, before the first is written; if
    // the queue cannot grow, none is added.
    if (!queue.EnsureNodeCount(size_t(first) + ordered.size()))
        return 0;
    int32_t written = 0;
    for (const Entry& entry : ordered)
        written += ProjectorAddRenderNode(entry.queue, uint32_t(first + written), *entry.projector, queue, allocator);
    return written;
}

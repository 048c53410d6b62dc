/*
 * Draws a camera's depth pass, which uses shadow caster passes, and its replacement pass, which
 * draws objects with another shader's matching sub-shader. Both take the same path: nodes or
 * listed render objects are collected into items with a packed sort key, the items are sorted and
 * split into ranges, and a batcher draws each range. Items hold indices into the scene's node
 * queue rather than copies, so the queue must stay unchanged from collection to the last draw. The
 * rest of the renderer reaches the passes through the public entry points or through the function
 * pointers set at the end.
 */
#include "Runtime/RenderPaths/DepthAndReplacementPasses.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraDepthTextures.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightingBuiltins.h"
#include "Runtime/Cameras/RenderNodeMaterials.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/GfxDevice/BatchRenderNode.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/RenderPaths/LightingStateHelpers.h"
#include "Runtime/RenderPaths/PerDrawLightingState.h"
#include "Runtime/RenderPaths/RenderItemOrders.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/RenderPaths/RenderPathSteps.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
// Compared with a node's shadow casting field after masking and shifting; nodes with this mode are
// left out when the depth pass walks the queue.
constexpr uint32_t kShadowsOnlyCasting = 3;
// The limit is inclusive: an item in queue 2500 still writes depth, one in queue 2501 does not.
constexpr int32_t kLastDepthPassQueue = 2500;
constexpr uint32_t kItemsPerJob = 256;
// The two flags sit just above the 15 bits that the draw state keeps for the sub-shader index, so
// the three parts cannot overlap.
constexpr uint32_t kStateMirroredBit = 1u << 15;
constexpr uint32_t kStateLODFadeBit = 1u << 16;
constexpr int32_t kDirectionalLight = 1;
constexpr int32_t kHardShadows = 1;

const Shader* AsShader(const Object* object)
{
    // The const_cast is there for the signature of the cast helper; the result goes back to const
    // at once.
    return dynamic_object_cast<Shader>(const_cast<Object*>(object));
}

// Null stands both for an object that is not a shader and for a shader without a runtime part, so
// callers need one test for the two cases.
const KestrandShader* PassShaderRuntime(const Object* object)
{
    const Shader* shader = AsShader(object);
    return shader != nullptr ? shader->GetKestrandShader() : nullptr;
}

// The material's own value for the tag, 0 without one.
ShaderTagID MaterialTagValue(const SharedMaterialData& material, int32_t tag)
{
    // The binary search relies on tagOverrides being sorted by ascending tag id; in an unsorted
    // list an existing override could be missed.
    const auto found = std::lower_bound(material.tagOverrides.begin(), material.tagOverrides.end(), tag,
        [](const std::pair<ShaderTagID, ShaderTagID>& entry, int32_t name) { return entry.first < name; });
    return found != material.tagOverrides.end() && found->first == tag ? found->second : 0;
}

// What a node's material gives an item: its shared data, shader, queue, sort index and the
// sub-shader chosen for the replacement; false when it has nothing to draw.
struct ItemMaterial
{
    const SharedMaterialData* material = nullptr;
    const Object* shader = nullptr;
    int32_t renderQueue = 0;
    uint32_t sortIndex = 0;
    int32_t subShader = -1;
};

// Resolves one material slot of a node and rejects it on the first thing it lacks. The output may
// already be partly filled when the result is false, so callers must drop it then.
bool DescribeItemMaterial(const RenderNode& node, int32_t materialIndex, const PassReplacementData& replacement, ItemMaterial& out)
{
    if (materialIndex < 0 || materialIndex >= node.materialCount || node.materials == nullptr)
        return false;
    const RenderNodeMaterial& entry = node.materials[materialIndex];
    const RenderNodeMaterialSource* source = GetRenderNodeMaterialSource();
    RenderNodeMaterialInfo info;
    if (entry.sharedData == nullptr || source == nullptr || !source->DescribeMaterial(entry.sharedData, info))
        return false;
    const KestrandShader* runtime = PassShaderRuntime(info.shader);
    if (runtime == nullptr)
        return false;
    out.material = entry.sharedData;
    out.shader = info.shader;
    out.sortIndex = info.sortIndex;
    // A custom queue of 0 or more wins, 0 included; a negative one means the material has none and
    // the shader's queue counts.
    out.renderQueue = entry.customRenderQueue >= 0 ? entry.customRenderQueue : info.shaderRenderQueue;
    const KestrandShader* replacementRuntime = replacement.shader != nullptr ? PassShaderRuntime(replacement.shader) : nullptr;
    // A replacement that was asked for but cannot be used drops the item, instead of falling back
    // to drawing it with its own shader.
    if (replacement.shader != nullptr && replacementRuntime == nullptr)
        return false;
    // Tag ids of 0 or less mean no tag, so the material's overrides are not searched for them.
    const ShaderTagID override = replacement.tag > 0 ? MaterialTagValue(*entry.sharedData, replacement.tag) : 0;
    out.subShader = SelectReplacementSubShader(*runtime, replacementRuntime, replacement.tag, override);
    return out.subShader >= 0;
}

// Multiplies the centre of the node's bounds by the third matrix row alone, which gives its
// view-space z. With no rotation, a centre at z = 4 and a translation of -10 give -6.
float NodeViewDepth(const RenderNode& node, const Matrix4x4f& m)
{
    const Vector3f& c = node.worldAABB.m_Center;
    return c.x * m.Get(2, 0) + c.y * m.Get(2, 1) + c.z * m.Get(2, 2) + m.Get(2, 3);
}

// Adds the item if its queue is within the limit and the shader to draw with has a shadow caster
// pass in the chosen sub-shader. DrawDepthPassRange looks the same pass up again from the stored
// shader and sub-shader index.
void AddDepthPassItem(const RenderNode& node, int32_t nodeIndex, int32_t materialIndex, const PassReplacementData& replacement, float depth,
    dynamic_array<DepthPassItem>& items)
{
    ItemMaterial m;
    // The queue tested is that of the node's own material or shader, also when a replacement
    // shader does the drawing.
    if (!DescribeItemMaterial(node, materialIndex, replacement, m) || m.renderQueue > kLastDepthPassQueue)
        return;
    // The sub-shader index belongs to the replacement shader when there is one, so the two must be
    // stored and used together.
    const Object* drawShader = replacement.shader != nullptr ? replacement.shader : m.shader;
    const Shader* asset = AsShader(drawShader);
    int32_t passIndex = 0;
    if (asset == nullptr || asset->GetShadowCasterPassToUse(m.subShader, passIndex) == nullptr)
        return;
    DepthPassItem item;
    item.sortKey = MakePassItemSortKey(node, m.sortIndex, depth, m.subShader);
    item.nodeIndex = nodeIndex;
    item.subShaderIndex = m.subShader;
    item.shader = drawShader;
    item.materialIndex = materialIndex;
    items.push_back(item);
}

// Unlike the depth variant this sets no queue limit and needs no shadow caster pass: a matching
// sub-shader in the replacement is enough. The fade and the sorting keys are copied into the item,
// so the sort can work without the node.
void AddReplacementPassItem(const RenderNode& node, int32_t nodeIndex, int32_t materialIndex, const PassReplacementData& replacement,
    float depth, dynamic_array<ReplacementPassItem>& items)
{
    ItemMaterial m;
    if (replacement.shader == nullptr || !DescribeItemMaterial(node, materialIndex, replacement, m))
        return;
    ReplacementPassItem item;
    item.sortKey = MakePassItemSortKey(node, m.sortIndex, depth, m.subShader);
    item.nodeIndex = nodeIndex;
    item.subShaderIndex = m.subShader;
    item.shader = replacement.shader;
    item.materialIndex = materialIndex;
    item.lodFade = node.lodFade;
    item.sortingKey = node.sortingKey;
    item.sortingGroupKey = node.sortingGroupWord;
    item.batchOrder = node.sortKeys.batchOrder;
    items.push_back(item);
}

int32_t PreparedNodeCount(const RenderNodeQueue& queue)
{
    // Clamps the prepared count to the queue's real size: of 10 nodes, a prepared count of 12
    // gives 10 and one of -1 gives 0.
    return std::max(0, std::min<int32_t>(queue.preparedNodeCount, int32_t(queue.GetNodeCount())));
}

// Maps a material slot to a sub-mesh. In a static batch, slots past the node's last sub-mesh
// repeat that one: with first sub-mesh 5 and count 2, slot 3 becomes local 1 and draws sub-mesh 6.
// With a count of 0 the slot is used unclamped.
uint32_t DrawSubMesh(const RenderNode& node, int32_t materialIndex)
{
    const uint16_t count = node.sortKeys.staticBatchSubMeshCount;
    const int32_t local = count != 0 && materialIndex >= count ? count - 1 : materialIndex;
    return uint32_t(local) + node.sortKeys.staticBatchFirstSubMesh;
}

bool BuildDynamicBatching()
{
    const BuildSettings* build = GetBuildSettingsPtr();
    return build != nullptr && build->GetEnableDynamicBatching();
}

int32_t CurrentShadowProjection()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality != nullptr ? quality->GetCurrentSetting() : nullptr;
    // Without quality settings or a current level the projection falls back to 0.
    return level != nullptr ? level->shadowProjection : 0;
}

void ClearInstancingKeywords(ShaderPassContext& passContext)
{
    passContext.keywords.Disable(kKeywordInstancingOn);
    passContext.keywords.Disable(kKeywordProceduralInstancingOn);
}

// The device's view of the pass; the draws need a created device.
GfxDevice* PassDevice()
{
    return IsGfxDeviceCreated() ? &GetGfxDeviceInstance() : nullptr;
}

// Worked out once per pass in RunDepthPass and read by all ranges, so they draw with the same
// matrix, projection and batching choice.
struct DepthPassSettings
{
    Matrix4x4f cameraMatrix;
    int32_t shadowProjection = 0;
    bool dynamicBatching = false;
};

// Draws the items of one range in sorted order, gathering neighbours into one batch for as long as
// the draw key and the property block allow it.
void DrawDepthPassRange(GfxDevice& device, const RenderNodeQueue& queue, const dynamic_array<DepthPassItem>& items, PassJobRange range,
    const DepthPassSettings& settings, const ShaderPassContext& sharedContext)
{
    ShaderPassContext passContext;
    // Keywords change from item to item below, so the range works on its own copy and the shared
    // context stays as the caller left it.
    CopyPassContext(passContext, sharedContext);
    RenderNodeBatcher batcher(device, queue.GetNodes(), settings.dynamicBatching, true, false);
    LODFadeCache lodFade;
    InitLODFadeCache(lodFade, batcher);
    device.LoadViewMatrix(settings.cameraMatrix);
    // The shadow caster passes write camera depth here, not a shadow map, so the bias is zeroed; a
    // bias left from a shadow pass could move the depth off the surface.
    int32_t shadowBias = -1;
    if (FindBuiltinVector("orvan_LightShadowBias", &shadowBias))
        WriteBuiltinVector(device.GetBuiltinParams(), shadowBias, Vector4f(0, 0, 0, 0));
    // Selects the caster variants for a directional light with hard shadows, whatever lights the
    // scene has.
    SetShadowKeywords(passContext.keywords, kDirectionalLight, kHardShadows, settings.shadowProjection, false, true);

    // All that must match for an item to join the current batch. It starts out invalid, so the
    // first drawn item sets up its pass.
    struct DrawKey
    {
        const SharedMaterialData* material = nullptr;
        const Object* shader = nullptr;
        const Pass* pass = nullptr;
        uint32_t state = 0;
        bool valid = false;
    } last;
    const RenderNode* nodes = queue.GetNodes();
    for (uint32_t i = range.first; i < range.first + range.count; ++i)
    {
        const DepthPassItem& item = items[i];
        const RenderNode& node = nodes[item.nodeIndex];
        const SharedMaterialData* material = node.materials[item.materialIndex].sharedData;
        const Shader* shader = AsShader(item.shader);
        int32_t passIndex = 0;
        Pass* pass = shader != nullptr ? shader->GetShadowCasterPassToUse(item.subShaderIndex, passIndex) : nullptr;
        // A skipped item leaves the key untouched, so the items before and after it can still
        // share a batch.
        if (material == nullptr || pass == nullptr)
            continue;
        // Packs the sub-shader index and the two flags in one word: sub-shader 2 on a mirrored,
        // fading node gives 0x2 + 0x8000 + 0x10000 = 0x18002.
        uint32_t state = uint32_t(item.subShaderIndex) & 0x7FFFu;
        if ((node.transformType & kTransformOddNegativeScale) != 0)
            state |= kStateMirroredBit;
        if (node.lodFade > 0.0f)
            state |= kStateLODFadeBit;
        // The state bit tells only whether a node fades, not how far: nodes at 0.3 and 0.6 have
        // the same state. The value itself therefore goes through the cache for each item.
        UpdateLODFade(lodFade, node.lodFade);
        const RenderNodeSheetRef* sheet = GetNodeDrawSheet(node, DrawSubMesh(node, item.materialIndex));
        const bool sameKey = last.valid && last.material == material && last.shader == item.shader && last.pass == pass && last.state == state;
        // Two nodes with the same key can still carry different property sheets, which one batch
        // cannot mix, so this is checked apart from the key.
        if (!sameKey || CheckPropertyBlockBreak(batcher, sheet, node.typeFlags) != 0)
        {
            // The gathered draws belong to the previous key. They must go out before the fade
            // keyword, the mirrored sign and the pass change, or they would be drawn with the new
            // item's state.
            batcher.FlushNodeDraws();
            last = DrawKey{material, item.shader, pass, state, true};
            SetLODFadeKeyword(passContext, (state & kStateLODFadeBit) != 0);
            SetMirroredSign(batcher.GetBuiltins(), (state & kStateMirroredBit) != 0);
            NodePassMaterial passMaterial = MakeNodePassMaterial(*material);
            passMaterial.shaderInstanceID = shader->GetInstanceID();
            if (const KestrandShader* runtime = shader->GetKestrandShader())
                passMaterial.disableBatching = runtime->disableBatching;
            SetupNodePass(batcher, passContext, passMaterial, pass, passIndex, node.typeFlags, false, false);
        }
        batcher.AddNodeDraw(RenderNodeDrawRecord{uint32_t(item.nodeIndex), DrawSubMesh(node, item.materialIndex), 0});
    }
    // No key change follows the last item, so the remaining batch is sent here while its pass is
    // still set.
    batcher.FlushNodeDraws();
    ClearInstancingKeywords(passContext);
}

// Sets up and draws item by item, with all passes of an item's sub-shader in order before the next
// item. There is no draw key here as in the depth pass.
void DrawReplacementPassRange(GfxDevice& device, const RenderNodeQueue& queue, const dynamic_array<ReplacementPassItem>& items,
    PassJobRange range, const Matrix4x4f& cameraMatrix, bool dynamicBatching, const ShaderPassContext& sharedContext)
{
    ShaderPassContext passContext;
    CopyPassContext(passContext, sharedContext);
    RenderNodeBatcher batcher(device, queue.GetNodes(), dynamicBatching, true, false);
    device.LoadViewMatrix(cameraMatrix);
    const RenderNode* nodes = queue.GetNodes();
    for (uint32_t i = range.first; i < range.first + range.count; ++i)
    {
        const ReplacementPassItem& item = items[i];
        const RenderNode& node = nodes[item.nodeIndex];
        const SharedMaterialData* material = node.materials[item.materialIndex].sharedData;
        const Shader* shader = AsShader(item.shader);
        const KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
        // The cast to size_t turns a negative sub-shader index into a huge number, so one
        // comparison rejects both ends of the range.
        if (material == nullptr || runtime == nullptr || size_t(item.subShaderIndex) >= runtime->subShaders.size())
            continue;
        const SubShader* subShader = runtime->subShaders[size_t(item.subShaderIndex)];
        if (subShader == nullptr)
            continue;
        SetLODFadeDirect(batcher.GetBuiltins(), passContext, item.lodFade);
        SetMirroredSign(batcher.GetBuiltins(), (node.transformType & kTransformOddNegativeScale) != 0);
        NodePassMaterial passMaterial = MakeNodePassMaterial(*material);
        passMaterial.shaderInstanceID = shader->GetInstanceID();
        passMaterial.disableBatching = runtime->disableBatching;
        // Counts the slots, empty ones included: a sub-shader with one null pass and one real pass
        // still counts as multi-pass.
        const bool multiPass = subShader->passes.size() > 1;
        for (size_t p = 0; p < subShader->passes.size(); ++p)
        {
            if (subShader->passes[p] == nullptr)
                continue;
            // The index passed on is the pass's slot in the sub-shader, so skipped null passes do
            // not shift the numbers of later ones.
            SetupNodePassAndDraw(batcher, passContext, passMaterial, subShader->passes[p], int32_t(p), uint32_t(item.nodeIndex),
                DrawSubMesh(node, item.materialIndex), multiPass);
        }
    }
    batcher.FlushNodeDraws();
    ClearInstancingKeywords(passContext);
}

// One job count for the device of this player: it answers 1 to the parallel job count.
constexpr uint32_t kDeviceParallelJobs = 1;

// Common end of both depth entry points: sorts the caller's items in place, then draws them.
// Without a device or items it returns before the scene is retained, so retain and release stay
// paired.
void RunDepthPass(SceneRenderData& scene, dynamic_array<DepthPassItem>& items, const Matrix4x4f& cameraMatrix, bool disallowBatching,
    const ShaderPassContext& passContext)
{
    GfxDevice* device = PassDevice();
    if (device == nullptr || items.empty())
        return;
    // The scene data lives while the pass draws from it.
    RetainSceneRenderData(&scene);
    // Sorting comes before the split because ranges are plain slices of the array; drawn one after
    // the other, they keep the sorted order.
    SortDepthPassItems(items.data(), items.size());
    DepthPassSettings settings;
    settings.cameraMatrix = cameraMatrix;
    settings.shadowProjection = CurrentShadowProjection();
    // Batching needs the build setting and the caller's consent; either one can turn it off.
    settings.dynamicBatching = BuildDynamicBatching() && !disallowBatching;
    dynamic_array<PassJobRange> ranges(kMemTempJobAlloc);
    // With one device job the count is always 1: 600 items would ask for 3 jobs but are capped to
    // a single range of 600.
    SplitPassItems(uint32_t(items.size()), PassJobCount(uint32_t(items.size()), kDeviceParallelJobs), ranges);
    for (const PassJobRange& range : ranges)
        DrawDepthPassRange(*device, scene.nodeQueue, items, range, settings, passContext);
    ReleaseSceneRenderData(&scene);
}

// Same course as RunDepthPass, but an empty list is let through: it makes one range of 0 items,
// which loads the view matrix and draws nothing.
void RunReplacementPass(SceneRenderData& scene, dynamic_array<ReplacementPassItem>& items, const Matrix4x4f& cameraMatrix,
    const ShaderPassContext& passContext)
{
    GfxDevice* device = PassDevice();
    if (device == nullptr)
        return;
    RetainSceneRenderData(&scene);
    SortReplacementPassItems(items.data(), items.size());
    dynamic_array<PassJobRange> ranges(kMemTempJobAlloc);
    SplitPassItems(uint32_t(items.size()), PassJobCount(uint32_t(items.size()), kDeviceParallelJobs), ranges);
    for (const PassJobRange& range : ranges)
        DrawReplacementPassRange(*device, scene.nodeQueue, items, range, cameraMatrix, BuildDynamicBatching(), passContext);
    ReleaseSceneRenderData(&scene);
}

const ShaderPassContext* PassContextForCamera()
{
    return GetSharedPassContext();
}

// Camera hook that draws depth for the scene's prepared nodes, with the replacement the cull
// results carry. Without a shared pass context nothing is drawn.
void CameraDepthPass(Camera& camera, CullResults& results, SceneRenderData& scene)
{
    if (const ShaderPassContext* context = PassContextForCamera())
        RenderDepthPassForNodes(scene, PassReplacementData{results.replacementShader, results.replacementTag}, camera.GetWorldToCameraMatrix(),
            false, *context);
}

// The sub-shader match is fixed to the "RenderType" tag here, while the render path's hook takes
// the tag from its caller.
void CameraReplacementPass(Camera& camera, CullResults&, SceneRenderData& scene, Shader& shader)
{
    if (const ShaderPassContext* context = PassContextForCamera())
        RenderReplacementPassForNodes(scene, &shader, "RenderType", camera.GetWorldToCameraMatrix(), *context);
}

// The listed objects refer to nodes by index in the shared scene's queue, so without that scene
// there is nothing to look them up in and the pass is skipped.
void PathDepthPass(RenderLoopContext& context, dynamic_array<RenderObject>& list)
{
    const ShaderPassContext* passContext = GetSharedPassContext();
    if (context.sharedScene != nullptr && passContext != nullptr)
        RenderDepthPassForObjects(list, *context.sharedScene, PassReplacementData{context.replacementShader, context.replacementTag},
            context.worldToCameraMatrix, false, *passContext);
}

void PathReplacementPass(RenderLoopContext& context, dynamic_array<RenderObject>& list, const Object* shader, const char* tag)
{
    const ShaderPassContext* passContext = GetSharedPassContext();
    if (context.sharedScene != nullptr && passContext != nullptr)
        RenderReplacementPassWithTag(list, *context.sharedScene, shader, tag, context.worldToCameraMatrix, *passContext);
}

// The replacement sub-shader for a render object; the list builder has no material at hand, so
// the shader's own tag value decides.
int32_t PathReplacementSubShader(const Object* materialShader, const Object* replacement, int32_t tag, int32_t& queue)
{
    const KestrandShader* runtime = PassShaderRuntime(materialShader);
    const KestrandShader* replacementRuntime = PassShaderRuntime(replacement);
    if (runtime == nullptr || replacementRuntime == nullptr)
        return -1;
    // The 0 stands for no material override, the same value MaterialTagValue gives when a material
    // has none.
    const int32_t subShader = SelectReplacementSubShader(*runtime, replacementRuntime, tag, 0);
    // The queue is written only on success and comes from the replacement's sub-shader; on -1 the
    // caller's value stays as it was.
    if (subShader >= 0)
        queue = replacementRuntime->GetSubShaderQueue(subShader);
    return subShader;
}
}

// One job per started block of 256 items, capped by the device: with 4 device jobs, 255 items give
// 1 job, 256 give 2 and 600 give 3. The result is at least 1, even for no items or a device count
// of 0.
uint32_t PassJobCount(uint32_t itemCount, uint32_t deviceJobCount)
{
    return std::max(1u, std::min(deviceJobCount, itemCount / kItemsPerJob + 1));
}

// Cuts the items into contiguous ranges of equal share, and the last range takes the remainder: 10
// items in 3 jobs give 0-2, 3-5 and 6-9. With fewer items than jobs the share is 0 and the last
// range holds them all.
void SplitPassItems(uint32_t itemCount, uint32_t jobCount, dynamic_array<PassJobRange>& ranges)
{
    ranges.clear();
    // A job count of 0 is raised to 1, which also keeps the division below valid.
    jobCount = std::max(1u, jobCount);
    const uint32_t share = itemCount / jobCount;
    for (uint32_t i = 0; i < jobCount; ++i)
    {
        PassJobRange range;
        range.first = i * share;
        range.count = i + 1 == jobCount ? itemCount - range.first : share;
        ranges.push_back(range);
    }
}

// Packs the sort criteria from the top bit down: sub-shader (8 bits), static batch mesh (14),
// depth (10), material (8), first sub-mesh (8), mesh (16). Higher fields decide first, so changing
// the order changes which items end up as neighbours and can share a batch. Values too wide for
// their field are cut, so different meshes or materials may get equal bits.
uint64_t MakePassItemSortKey(const RenderNode& node, uint32_t materialSortIndex, float depth, int32_t subShader)
{
    uint32_t depthBits = 0;
    // Copies the float's bits unchanged. The shift by 22 then keeps the sign, the exponent and one
    // mantissa bit, so depth sorts in coarse bands: -6 and -7.9 both give 0x303, while -5 gives
    // 0x302.
    std::memcpy(&depthBits, &depth, sizeof(depthBits));
    // Static batch nodes group by mesh ahead of depth. The others share the value 0x3FFF, so among
    // them depth decides before material and mesh.
    const uint64_t batchMesh = node.sortKeys.staticBatchSubMeshCount != 0 ? uint64_t(uint32_t(node.sortKeys.meshID) & 0x3FFFu) : 0x3FFFu;
    return uint64_t(uint32_t(node.sortKeys.meshID) & 0xFFFFu) | (uint64_t(node.sortKeys.staticBatchFirstSubMesh & 0xFFu) << 16) |
           (uint64_t((materialSortIndex >> 1) & 0xFFu) << 24) | (uint64_t(depthBits >> 22) << 32) | (batchMesh << 42) |
           (uint64_t(uint32_t(subShader) & 0xFFu) << 56);
}

// Walks the prepared nodes and tries each material slot. The reserve counts one item per node, so
// nodes with several materials may make the array grow.
void CollectDepthPassItems(const RenderNodeQueue& queue, const Matrix4x4f& cameraMatrix, const PassReplacementData& replacement,
    dynamic_array<DepthPassItem>& items)
{
    const int32_t count = PreparedNodeCount(queue);
    items.reserve(size_t(count));
    const RenderNode* nodes = queue.GetNodes();
    for (int32_t i = 0; i < count; ++i)
    {
        const RenderNode& node = nodes[i];
        // Nodes that only cast shadows are not seen by the camera, so their depth must not hide
        // what lies behind them.
        if (((node.flags & kRendererShadowCastingMask) >> kRendererShadowCastingShift) == kShadowsOnlyCasting || node.materialCount <= 0)
            continue;
        const float depth = NodeViewDepth(node, cameraMatrix);
        for (int32_t m = 0; m < node.materialCount; ++m)
            AddDepthPassItem(node, i, m, replacement, depth, items);
    }
}

// Variant for a ready list: each object names one node and one material slot, and its sort
// distance takes the place of the computed view depth.
void CollectDepthPassItems(const RenderNodeQueue& queue, const dynamic_array<RenderObject>& list, const PassReplacementData& replacement,
    dynamic_array<DepthPassItem>& items)
{
    items.reserve(list.size());
    const int32_t count = int32_t(queue.GetNodeCount());
    for (const RenderObject& object : list)
    {
        // Objects without a valid node, such as index -1, are passed over; the index is checked
        // against the whole queue, not the prepared count.
        if (object.nodeIndex >= 0 && object.nodeIndex < count)
            AddDepthPassItem(queue.GetNodes()[object.nodeIndex], object.nodeIndex, object.MaterialIndex(), replacement, object.sortDistance, items);
    }
}

// Each material slot of a node becomes its own item, and all slots share the depth of the node's
// bounds centre.
void CollectReplacementPassItems(const RenderNodeQueue& queue, const Matrix4x4f& cameraMatrix, const PassReplacementData& replacement,
    dynamic_array<ReplacementPassItem>& items)
{
    const int32_t count = PreparedNodeCount(queue);
    items.reserve(size_t(count));
    const RenderNode* nodes = queue.GetNodes();
    for (int32_t i = 0; i < count; ++i)
    {
        const RenderNode& node = nodes[i];
        const float depth = NodeViewDepth(node, cameraMatrix);
        for (int32_t m = 0; m < node.materialCount; ++m)
            AddReplacementPassItem(node, i, m, replacement, depth, items);
    }
}

void CollectReplacementPassItems(const RenderNodeQueue& queue, const dynamic_array<RenderObject>& list,
    const PassReplacementData& replacement, dynamic_array<ReplacementPassItem>& items)
{
    items.reserve(list.size());
    const int32_t count = int32_t(queue.GetNodeCount());
    for (const RenderObject& object : list)
    {
        // The bounds test must come before the lookup, since the node is taken by reference
        // straight from the queue's array.
        if (object.nodeIndex >= 0 && object.nodeIndex < count)
            AddReplacementPassItem(queue.GetNodes()[object.nodeIndex], object.nodeIndex, object.MaterialIndex(), replacement, object.sortDistance,
                items);
    }
}

void RenderDepthPassForNodes(SceneRenderData& scene, const PassReplacementData& replacement, const Matrix4x4f& cameraMatrix,
    bool disallowBatching, const ShaderPassContext& passContext)
{
    dynamic_array<DepthPassItem> items(kMemTempJobAlloc);
    CollectDepthPassItems(scene.nodeQueue, cameraMatrix, replacement, items);
    RunDepthPass(scene, items, cameraMatrix, disallowBatching, passContext);
}

void RenderDepthPassForObjects(const dynamic_array<RenderObject>& list, SceneRenderData& scene, const PassReplacementData& replacement,
    const Matrix4x4f& cameraMatrix, bool disallowBatching, const ShaderPassContext& passContext)
{
    // An empty list ends here, before any item memory is set aside.
    if (list.empty())
        return;
    dynamic_array<DepthPassItem> items(kMemTempJobAlloc);
    CollectDepthPassItems(scene.nodeQueue, list, replacement, items);
    RunDepthPass(scene, items, cameraMatrix, disallowBatching, passContext);
}

void RenderReplacementPassForNodes(SceneRenderData& scene, const Object* shader, const char* tagName, const Matrix4x4f& cameraMatrix,
    const ShaderPassContext& passContext)
{
    // A null tag name is replaced by an empty one, so the tag lookup gets a valid string.
    const PassReplacementData replacement{shader, GetShaderTagID(tagName != nullptr ? tagName : "")};
    dynamic_array<ReplacementPassItem> items(kMemTempJobAlloc);
    CollectReplacementPassItems(scene.nodeQueue, cameraMatrix, replacement, items);
    RunReplacementPass(scene, items, cameraMatrix, passContext);
}

void RenderReplacementPassWithTag(const dynamic_array<RenderObject>& list, SceneRenderData& scene, const Object* shader, const char* tagName,
    const Matrix4x4f& cameraMatrix, const ShaderPassContext& passContext)
{
    RenderReplacementPassForObjects(list, scene, PassReplacementData{shader, GetShaderTagID(tagName != nullptr ? tagName : "")}, cameraMatrix,
        passContext);
}

// Takes the tag as an id already looked up; RenderReplacementPassWithTag turns a tag name into one
// and ends up here.
void RenderReplacementPassForObjects(const dynamic_array<RenderObject>& list, SceneRenderData& scene, const PassReplacementData& replacement,
    const Matrix4x4f& cameraMatrix, const ShaderPassContext& passContext)
{
    dynamic_array<ReplacementPassItem> items(kMemTempJobAlloc);
    CollectReplacementPassItems(scene.nodeQueue, list, replacement, items);
    RunReplacementPass(scene, items, cameraMatrix, passContext);
}

// Connects the passes to the camera and render path hooks, and must run before either calls them.
// It only stores function pointers, so running it again changes nothing.
void InstallDepthAndReplacementPasses()
{
    CameraDepthPassServices& camera = GetCameraDepthPassServices();
    camera.drawDepthPass = &CameraDepthPass;
    camera.drawReplacementPass = &CameraReplacementPass;
    RenderPathSteps& steps = GetRenderPathSteps();
    steps.depthPass = &PathDepthPass;
    steps.replacementPass = &PathReplacementPass;
    steps.selectReplacementSubShader = &PathReplacementSubShader;
}

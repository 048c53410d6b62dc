/*
 * Collects the materials with which each node casts shadows, then sorts and draws them for one
 * shadow pass. A caster record points at a half-open range in a shared material array, so that
 * array must keep its order from collecting to drawing. For a pass, the records expand to one draw
 * item per material, each with a 64-bit key whose high bits hold the costly state. Drawing walks
 * the sorted items, lets the batcher gather neighbours, and flushes before any state changes.
 * Device state touched on the way is put back at the end.
 */
#include "Runtime/RenderPaths/ShadowCasterDrawing.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/RenderNodeMaterials.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/RenderPaths/IntroSort.h"
#include "Runtime/RenderPaths/LightingStateHelpers.h"
#include "Runtime/RenderPaths/PerDrawLightingState.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
constexpr uint64_t kKeyMirroredBit = uint64_t(1) << 39;
constexpr uint64_t kKeyTwoSidedBit = uint64_t(1) << 63;
constexpr uint64_t kKeyShaderMask = uint64_t(0xFFFFF) << 42;
// Drops depth, submesh and layout bits from a key, leaving the mirrored bit, shader ID and
// two-sided bit as the state that two draws must share.
constexpr int kKeyStateShift = 39;
constexpr int32_t kCasterCullOff = 0;
constexpr int32_t kCasterCullNotForced = -1;
// Trails, lines and particles draw camera-facing geometry: no normal bias.
constexpr uint32_t kNoNormalBiasTypes[] = {5, 6, 7};

const Shader* AsCasterShader(const Object* object) { return dynamic_object_cast<Shader>(const_cast<Object*>(object)); }

ShaderTagID CasterMaterialTagValue(const SharedMaterialData& material, int32_t tag)
{
    // The binary search relies on tagOverrides being sorted by tag; 0 stands for a tag the
    // material does not override.
    const auto found = std::lower_bound(material.tagOverrides.begin(), material.tagOverrides.end(), tag,
        [](const std::pair<ShaderTagID, ShaderTagID>& entry, int32_t name) { return entry.first < name; });
    return found != material.tagOverrides.end() && found->first == tag ? found->second : 0;
}

// More material slots than submeshes draw the last submesh again: with first submesh 10 and count
// 3, slot 1 gives 11 and slot 5 gives 12. A count of 0 leaves the slot unclamped.
uint32_t CasterSubMesh(const RenderNode& node, int32_t slot)
{
    const uint16_t count = node.sortKeys.staticBatchSubMeshCount;
    const int32_t local = count != 0 && slot >= count ? count - 1 : slot;
    return uint32_t(local) + node.sortKeys.staticBatchFirstSubMesh;
}

bool IsNoNormalBiasNode(const RenderNode& node)
{
    const uint32_t type = node.flags & kRendererTypeMask;
    return std::find(std::begin(kNoNormalBiasTypes), std::end(kNoNormalBiasTypes), type) != std::end(kNoNormalBiasTypes);
}

int32_t BuiltinVector(const char* name)
{
    int32_t index = -1;
    return FindBuiltinVector(name, &index) ? index : -1;
}
}

// Returns true only when a caster record was added, which takes at least one material with a
// usable caster pass. Records and materials are appended, so calls for many nodes can share both
// arrays.
bool AddShadowCasterMaterials(dynamic_array<ShadowCasterRecord>& casters, dynamic_array<ShadowCasterMaterial>& materials, const RenderNode& node,
    int32_t nodeIndex, const Object* replacementShader, int32_t replacementTag)
{
    const RenderNodeMaterialSource* source = GetRenderNodeMaterialSource();
    if (source == nullptr || node.materials == nullptr)
        return false;
    const Shader* replacement = AsCasterShader(replacementShader);
    const KestrandShader* replacementRuntime = replacement != nullptr ? replacement->GetKestrandShader() : nullptr;
    // A replacement that was asked for but has no runtime shader drops the node; it does not fall
    // back to the materials' own shaders.
    if (replacementShader != nullptr && replacementRuntime == nullptr)
        return false;
    const int32_t first = int32_t(materials.size());
    for (int32_t i = 0; i < node.materialCount; ++i)
    {
        SharedMaterialData* material = node.materials[i].sharedData;
        RenderNodeMaterialInfo info;
        if (material == nullptr || !source->DescribeMaterial(material, info))
            continue;
        const Shader* shader = AsCasterShader(info.shader);
        const KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
        if (runtime == nullptr)
            continue;
        const ShaderTagID materialTag = replacementTag > 0 ? CasterMaterialTagValue(*material, replacementTag) : 0;
        const int32_t subShader = SelectReplacementSubShader(*runtime, replacementRuntime, replacementTag, materialTag);
        // The subshader index counts within the shader that draws, so both must come from the
        // replacement when there is one.
        const Shader* drawing = replacement != nullptr ? replacement : shader;
        int32_t passIndex = 0;
        if (subShader < 0 || drawing->GetShadowCasterPassToUse(subShader, passIndex) == nullptr)
            continue;
        // The submesh comes from slot i, not from the position in the array, because skipped
        // materials would shift it. Shader and material are stored as plain pointers and have to
        // live until the draw.
        materials.push_back(ShadowCasterMaterial{int32_t(CasterSubMesh(node, i)), subShader, drawing, material});
    }
    const int32_t end = int32_t(materials.size());
    if (end == first)
        return false;
    casters.push_back(ShadowCasterRecord{nodeIndex, first, end});
    return true;
}

// Key layout: bits 0-13 depth or static batch submesh, 16-23 submesh, 24-38 layout hash, 39
// mirrored, 40-61 shader ID, 63 two-sided. Sorted ascending, one-sided casters come first, then
// draws group by shader, and depth orders only those equal in everything above it.
uint64_t MakeShadowCasterSortKey(const RenderNode& node, const ShadowCasterMaterial& material, const Matrix4x4f& shadowWorldToClip)
{
    uint64_t depthBits;
    uint64_t subMeshBits = 0;
    // Pieces of a static batch sort by first submesh, so neighbours in the batch end up next to
    // each other when the rest of the key agrees.
    if (node.IsStaticBatched())
        depthBits = node.sortKeys.staticBatchFirstSubMesh & 0x3FFFu;
    else
    {
        const Vector4f clip = shadowWorldToClip.MultiplyVector4(Vector4f(node.worldAABB.m_Center, 1.0f));
        float depth = clip.w != 0.0f ? clip.z / clip.w : 0.0f;
        // NaN has to go before the cast to an integer, whose result would be undefined. The clamp
        // keeps depth within 14 bits: 0.5 becomes 8191.
        depth = std::isnan(depth) ? 0.0f : std::min(std::max(depth, 0.0f), 1.0f);
        depthBits = uint64_t(depth * 16383.0f) & 0x3FFFu;
        subMeshBits = uint64_t(uint32_t(material.subMeshIndex) & 0xFFu);
    }
    const uint64_t instancing = uint64_t(node.sheets.layoutHash & 0x7FFFu);
    const uint64_t mirrored = node.HasOddNegativeScale() ? 1u : 0u;
    const Shader* shader = AsCasterShader(material.shader);
    // Going through unsigned makes a negative instance ID a plain bit pattern; the mask keeps it
    // out of the two-sided bit.
    const uint64_t shaderId = uint64_t(uint32_t(shader != nullptr ? shader->GetInstanceID() : 0) & 0x3FFFFFu);
    const uint64_t twoSided = ((node.flags & kRendererShadowCastingMask) >> kRendererShadowCastingShift) == kShadowCastingTwoSided ? 1u : 0u;
    return depthBits | (subMeshBits << 16) | (instancing << 24) | (mirrored << 39) | (shaderId << 40) | (twoSided << 63);
}

// The common list serves several passes, with one mask bit for each: a mask of 5 puts a caster in
// passes 0 and 2. Null masks admit every common caster, and the pass-only list is taken whole.
// Earlier contents of out are dropped.
void BuildShadowCasterDrawItems(int32_t passIndex, const ShadowCullData& cullData, const ShadowCasterRecord* common, const uint8_t* commonMasks,
    size_t commonCount, const ShadowCasterRecord* passOnly, size_t passOnlyCount, const dynamic_array<ShadowCasterMaterial>& materials,
    const RenderNode* nodes, dynamic_array<ShadowCasterDrawItem>& out)
{
    out.clear();
    auto add = [&](const ShadowCasterRecord& caster) {
        const RenderNode& node = nodes[caster.nodeIndex];
        for (int32_t m = caster.firstMaterial; m < caster.endMaterial; ++m)
            out.push_back(ShadowCasterDrawItem{MakeShadowCasterSortKey(node, materials[size_t(m)], cullData.shadowWorldToClip),
                uint32_t(caster.nodeIndex), uint32_t(m)});
    };
    for (size_t i = 0; i < commonCount; ++i)
        if (commonMasks == nullptr || (commonMasks[i] & (1u << passIndex)) != 0)
            add(common[i]);
    for (size_t i = 0; i < passOnlyCount; ++i)
        add(passOnly[i]);
}

void SortShadowCasterDrawItems(ShadowCasterDrawItem* items, size_t count)
{
    // Only the key is compared, so items with equal keys have no guaranteed order.
    IntroSort(items, count, [](const ShadowCasterDrawItem& a, const ShadowCasterDrawItem& b) { return a.key < b.key; });
}

// Tests the differing bits from the top of the key down, so when several states change at once the
// highest one names the break. The final 1 covers all other cases, equal keys included.
int32_t ShadowCasterStateBreak(uint64_t previousKey, uint64_t key)
{
    if (((previousKey ^ key) & kKeyTwoSidedBit) != 0)
        return 9;
    if (((previousKey ^ key) & kKeyShaderMask) != 0)
        return 10;
    if (((previousKey ^ key) & kKeyMirroredBit) != 0)
        return 5;
    return 1;
}

void DrawShadowCasters(int32_t passIndex, const ShadowCullData& cullData, ShaderPassContext& passContext, const ShadowCasterRecord* common,
    const uint8_t* commonMasks, size_t commonCount, const ShadowCasterRecord* passOnly, size_t passOnlyCount,
    const dynamic_array<ShadowCasterMaterial>& materials, RenderNodeQueue& nodeQueue, bool dynamicBatching)
{
    GfxDevice& device = GetGfxDeviceInstance();
    // Both matrices are restored on each way out, the early return for an empty pass included.
    const Matrix4x4f savedView = device.QueryViewMatrix();
    const Matrix4x4f savedWorld = device.QueryWorldMatrix();

    dynamic_array<ShadowCasterDrawItem> items(kMemTempJobAlloc);
    BuildShadowCasterDrawItems(passIndex, cullData, common, commonMasks, commonCount, passOnly, passOnlyCount, materials, nodeQueue.GetNodes(), items);
    SortShadowCasterDrawItems(items.data(), items.size());
    // Counts draw items, not objects: a caster with three materials adds three in each pass that
    // draws it.
    device.GetFrameStats().shadowCasters += int32_t(items.size());
    if (items.empty())
    {
        device.LoadViewMatrix(savedView);
        device.LoadWorldMatrix(savedWorld);
        return;
    }

    device.SetDepthBiasOffset(1.0f, 1.0f);
    BuiltinShaderParams& builtins = device.GetBuiltinParams();
    SetLODFadeDirect(builtins, passContext, 0.0f);
    RenderNodeBatcher batcher(device, nodeQueue.GetNodes(), dynamicBatching, true, false);
    LODFadeCache lodFade;
    InitLODFadeCache(lodFade, batcher);
    const int32_t biasIndex = BuiltinVector("orvan_LightShadowBias");
    const Vector4f bias = biasIndex >= 0 ? builtins.vectors[biasIndex] : Vector4f(0, 0, 0, 0);
    // The z component carries the normal bias; camera-facing geometry gets this copy with z at
    // zero and the other parts unchanged.
    const Vector4f zeroNormalBias(bias.x, bias.y, 0.0f, bias.w);

    uint64_t lastState = ~uint64_t(0);
    bool lastNoNormalBias = false;
    bool lastLODFade = false;
    bool lastTwoSided = false;
    bool first = true;
    Pass* pass = nullptr;
    int32_t shaderPassIndex = 0;
    for (const ShadowCasterDrawItem& item : items)
    {
        const RenderNode& node = nodeQueue.GetNode(item.nodeIndex);
        const ShadowCasterMaterial& entry = materials[item.materialIndex];
        UpdateLODFade(lodFade, node.lodFade);
        const bool lodFading = node.lodFade > 0.0f;
        const bool noNormalBias = IsNoNormalBiasNode(node);
        const uint64_t state = item.key >> kKeyStateShift;
        int32_t reason;
        if (!first && state == lastState)
        {
            // Equal key state is not enough to go on batching: a change in normal bias or fading
            // also breaks, and only then do the property blocks decide, with 0 meaning the batch
            // continues.
            reason = 1;
            if (noNormalBias == lastNoNormalBias && lodFading == lastLODFade)
                reason = CheckPropertyBlockBreak(batcher, GetNodeDrawSheet(node, uint32_t(entry.subMeshIndex)), node.typeFlags);
        }
        else
            reason = first ? 1 : ShadowCasterStateBreak(lastState << kKeyStateShift, item.key);
        if (reason != 0)
        {
            // Gathered nodes are drawn now, under the state they were gathered for; flushing after
            // the lines below would draw them with the next item's bias, culling and pass.
            batcher.FlushNodeDraws(reason);
            if (first || noNormalBias != lastNoNormalBias)
            {
                if (biasIndex >= 0)
                    builtins.vectors[biasIndex] = noNormalBias ? zeroNormalBias : bias;
                builtins.changed = 1;
            }
            SetLODFadeKeyword(passContext, lodFading);
            SetMirroredSign(builtins, (item.key & kKeyMirroredBit) != 0);
            const bool twoSided = (item.key & kKeyTwoSidedBit) != 0;
            // The override stays on the device between batches, so it is sent only for the first
            // one and when sidedness changes.
            if (first || twoSided != lastTwoSided)
                device.OverrideCullMode(twoSided ? kCasterCullOff : kCasterCullNotForced);
            // A fade change or property block break alone keeps the pass already looked up.
            if (first || noNormalBias != lastNoNormalBias || state != lastState)
            {
                const Shader* shader = AsCasterShader(entry.shader);
                pass = shader != nullptr ? shader->GetShadowCasterPassToUse(entry.subShaderIndex, shaderPassIndex) : nullptr;
            }
            if (pass != nullptr && entry.material != nullptr)
            {
                NodePassMaterial passMaterial = MakeNodePassMaterial(*entry.material);
                const Shader* shader = AsCasterShader(entry.shader);
                // Under a replacement the material's own shader is not the one drawing, so the ID
                // and batching flag are taken from the drawing shader.
                passMaterial.shaderInstanceID = shader->GetInstanceID();
                if (const KestrandShader* runtime = shader->GetKestrandShader())
                    passMaterial.disableBatching = runtime->disableBatching;
                SetupNodePass(batcher, passContext, passMaterial, pass, shaderPassIndex, node.typeFlags, false, false);
            }
            lastState = state;
            lastNoNormalBias = noNormalBias;
            lastLODFade = lodFading;
            lastTwoSided = twoSided;
            first = false;
        }
        // With no pass to draw with, the item is left out, but the state tracking above has still
        // moved on to it.
        if (pass != nullptr)
            batcher.AddNodeDraw(RenderNodeDrawRecord{item.nodeIndex, uint32_t(entry.subMeshIndex), 0});
    }
    // The last batch has no following item to flush it, and it must be drawn before the state
    // below is reset.
    batcher.FlushNodeDraws();
    // Instancing keywords may be left on by the last batch and would otherwise carry over to
    // whatever uses this pass context next.
    passContext.keywords.Disable(kKeywordInstancingOn);
    passContext.keywords.Disable(kKeywordProceduralInstancingOn);
    device.LoadViewMatrix(savedView);
    device.LoadWorldMatrix(savedWorld);
    device.SetDepthBiasOffset(0.0f, 0.0f);
    device.OverrideCullMode(kCasterCullNotForced);
    if (biasIndex >= 0)
        builtins.vectors[biasIndex] = bias;
}

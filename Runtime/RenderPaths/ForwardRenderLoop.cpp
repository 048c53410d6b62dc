/*
 * Draws a camera's visible objects in a forward or vertex-lit render path, one list (opaque or
 * transparent) at a time. PrepareForwardLoop picks a sub-shader for each drawable object, builds
 * its light block, gathers shadow receivers and expands the object into pass entries, then
 * schedules the sort. RunForwardLoop renders the shadow maps, clears and fires the camera events
 * around the drawing, and waits for the sort before DrawForwardPasses walks the entries. All three
 * share one ForwardShaderRenderLoop, allocated and deleted by PrepareForwardLoop, in which entries
 * refer to objects by index and objects to their light blocks by offset. Drawing batches
 * neighbouring entries of equal state, so pending draws are flushed before that state changes.
 */
#include "Runtime/RenderPaths/ForwardRenderLoop.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CullingCore.h"
#include "Runtime/Cameras/ShadowCulling.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/GrabPass.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/GfxDevice/BatchRenderNode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/RenderPaths/LightingStateHelpers.h"
#include "Runtime/RenderPaths/LightmapSnapshot.h"
#include "Runtime/RenderPaths/PerDrawLightingState.h"
#include "Runtime/RenderPaths/PerObjectValueCaches.h"
#include "Runtime/RenderPaths/ProxyVolumeLookup.h"
#include "Runtime/RenderPaths/RenderItemOrders.h"
#include "Runtime/RenderPaths/ShadowMapRendering.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/RenderPaths/RendererReflectionProbes.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
// RunForwardLoop fires one pair per list: 10 and 11 around the opaque list, 16 and 17 around the
// transparent one.
constexpr int kCameraEventBeforeForwardOpaque = 10;
constexpr int kCameraEventAfterForwardOpaque = 11;
constexpr int kCameraEventBeforeForwardAlpha = 16;
constexpr int kCameraEventAfterForwardAlpha = 17;
// Render paths of a shader's sub-shader table: vertex lit, vertex lit with lightmaps, forward.
constexpr int kShaderPathVertex = 0;
// Used instead of the plain vertex entry when the node has a lightmap; the value indexes
// renderPathSubShader, where -1 means the shader has no sub-shader for that path.
constexpr int kShaderPathVertexLightmapped = 1;
constexpr int kShaderPathForward = 2;
// Lightmap indices below this are real, so both 0xFFFE and 0xFFFF count as no lightmap.
constexpr uint16_t kNoLightmap = 0xFFFE;
// Exclusive end of the opaque queues and first queue of the transparent list: opaque covers 0 to
// 2500, transparent 2501 to 4999.
constexpr int32_t kOpaqueQueueEnd = 2501;
constexpr int32_t kTransparentQueueEnd = 5000;
// The camera kind whose lists are drawn without the instancing flag.
constexpr int32_t kCameraKindNoInstancing = 4;
// The state bits sit above the sub-shader index, which takes bits 0 to 14 of the state word. A
// mirrored node with shadows in sub-shader 2 gives 0x2 + 0x8000 + 0x20000 = 0x28002.
constexpr uint32_t kStateMirrored = 1u << 15;
// The stack target type whose eye cameras share one light rectangle for both eyes.
constexpr int32_t kStereoTargetEyeCameras = 3;
constexpr uint32_t kStateLODFade = 1u << 16;
constexpr uint32_t kStateShadowed = 1u << 17;

// Indexed by the numeric light mode, so the order must follow the light mode values;
// GetForwardLightModeName takes its upper bound from the length of this table.
const char* const kLightModeNames[] = {"ALWAYS", "VERTEX", "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE", "FORWARDADD", "PREPASSBASE",
    "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED", "META", "MOTIONVECTORS", "NEVEREXECUTED", "SRPDEFAULTUNLIT"};

// Null until a device exists. RunForwardLoop tests for that before each use, so without a device
// it still fires the camera events but draws no passes.
GfxDevice* ForwardLoopDevice()
{
    return IsGfxDeviceCreated() ? &GetGfxDeviceInstance() : nullptr;
}

// Null when the object is not a Shader; PrepareForwardLoop then leaves the object out of the list.
const KestrandShader* RuntimeOf(const Object* shader)
{
    const Shader* asset = dynamic_object_cast<Shader>(const_cast<Object*>(shader));
    return asset != nullptr ? asset->GetKestrandShader() : nullptr;
}

// An index at or past the node's material count gives null, and both callers then skip the object.
const SharedMaterialData* MaterialOf(const RenderNode& node, const RenderObject& object)
{
    const int index = object.MaterialIndex();
    return index < node.materialCount ? node.materials[index].sharedData : nullptr;
}

// Null when the node has no property sheet for this material, which the light block builder is
// then handed as it is.
const ShaderPropertySheet* SheetOf(const RenderNode& node, uint32_t material)
{
    const RenderNodeSheetRef* sheet = GetNodeDrawSheet(node, material);
    return sheet != nullptr ? static_cast<const ShaderPropertySheet*>(sheet->sheet) : nullptr;
}

// Compares the value of the pass's light mode tag with the material's disabled list. A pass
// without that tag cannot be disabled this way.
bool PassDisabledBy(const SharedMaterialData& material, const Pass& pass)
{
    const auto tag = pass.tags.find(gShaderTags.lightMode);
    if (tag == pass.tags.end())
        return false;
    for (ShaderTagID disabled : material.disabledPasses)
        if (disabled == tag->second)
            return true;
    return false;
}

// Tells whether two objects can share one light setup. Lights compare by pointer and in order, so
// the same two lights swapped count as different. The block's sh is left out on purpose of the
// comparison's use: the draw loop sets it for each forward base entry, set up or not.
bool SameLightBlocks(const ForwardLightsBlock* a, const ForwardLightsBlock* b)
{
    if (a == b)
        return true;
    // One null block against a real one is a difference; two nulls were already equal by the
    // pointer test above.
    if (a == nullptr || b == nullptr || a->mainLight != b->mainLight || a->additionalLightCount != b->additionalLightCount ||
        a->vertexLightCount != b->vertexLightCount)
        return false;
    for (int32_t i = 0; i < a->GetLightCount(); ++i)
        if (a->GetLights()[i] != b->GetLights()[i])
            return false;
    // The blends and the occlusion are computed floats, so a difference of up to 1e-6 does not
    // break a batch.
    return std::fabs(a->lastAdditionalLightBlend - b->lastAdditionalLightBlend) <= 1e-6f &&
           std::fabs(a->lastVertexLightBlend - b->lastVertexLightBlend) <= 1e-6f && std::fabs(a->mainLightOcclusion - b->mainLightOcclusion) <= 1e-6f;
}

// What decides whether an entry can keep the pass set up for the one before it.
struct ForwardDrawState
{
    const SharedMaterialData* material = nullptr;
    const Pass* pass = nullptr;
    uint32_t stateWord = 0;
    // The node's lightmap indices as one word. Lightmaps are bound only during pass setup, so a
    // change here has to force one.
    uint32_t lightmapWord = 0;
    // Points into the loop's light block buffer, which must not grow while entries are being
    // drawn.
    const ForwardLightsBlock* block = nullptr;
    // False before the first entry and after projector nodes ran; the next entry is then set up
    // whatever the other fields hold.
    bool valid = false;
};

// The grab texture of a grab pass, prepared for the camera being rendered.
bool GrabTargetPrepared(ForwardShaderRenderLoop& loop, const Pass& pass)
{
    // With no registry or no current camera the grab is not recorded: the pass still enters the
    // list, but without the flag that makes its grab run.
    CameraRegistry* registry = GetCameraRegistryIfCreated();
    const Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    return camera != nullptr && RecordGrabPass(loop.grabState, pass, *camera);
}

// Expands one object into the pass list; false when it has no pass to draw.
void AppendObjectPasses(ForwardShaderRenderLoop& loop, int32_t objectIndex, const SubShader& subShader, const SharedMaterialData& material,
    bool vertexLit, bool lightmapped, int32_t additionalPixelLights, bool softVegetation)
{
    // Shared by the counting loop and the expanding loop below, so both agree on which passes
    // belong to the object.
    auto accepted = [&](const Pass* pass) {
        if (pass == nullptr || pass->kind == kPassKindUnsupported)
            return false;
        if (!ForwardLightModeAccepted(pass->state.lightMode, vertexLit, lightmapped, additionalPixelLights))
            return false;
        if (PassDisabledBy(material, *pass))
            return false;
        // Passes marked for soft vegetation are dropped when the quality level has it off; other
        // passes are unaffected.
        return (pass->options & kPassOptionSoftVegetation) == 0 || softVegetation;
    };
    // Only one pass or more than one matters, so counting stops at the second. It has to finish
    // before the expansion, because the first entry already carries the flag.
    int several = 0;
    for (const Pass* pass : subShader.passes)
        if (accepted(pass) && ++several == 2)
            break;
    bool first = true;
    for (size_t i = 0; i < subShader.passes.size(); ++i)
    {
        Pass* pass = subShader.passes[i];
        if (!accepted(pass))
            continue;
        ForwardPassEntry entry;
        entry.pass = pass;
        entry.objectIndex = objectIndex;
        // Packs the pass's index in the sub-shader and its light mode into one word;
        // DrawForwardPasses unpacks both with the same mask and shift.
        entry.passFlags = uint32_t(i & kPassIndexMask) | (uint32_t(pass->state.lightMode & 0xFF) << kPassLightModeShift);
        if (first)
            entry.passFlags |= kPassFirstOfObject;
        if (several > 1)
            entry.passFlags |= kPassObjectHasSeveral;
        if (pass->kind == kPassKindGrab && GrabTargetPrepared(loop, *pass))
        {
            // The entry bit marks this pass, the loop bit the whole list. The loop bit is set
            // here, before RunForwardLoop builds the other flags, and is kept by the mask there.
            entry.passFlags |= kPassGrabRuns;
            loop.loopFlags |= kForwardLoopGrabPass;
        }
        loop.passList.push_back(entry);
        first = false;
    }
}

// Moves the cursor past the projector nodes whose queue is below `first` (an earlier list's).
void SkipProjectorNodesBelow(RenderNodeQueue& queue, uint32_t& cursor, int32_t first)
{
    // Stops at the first projector node at or above the limit, so it relies on projector nodes
    // standing in rising queue order. For the transparent list, which starts at 2501, a projector
    // of queue 2450 is passed over: the opaque list runs those up to 2500.
    while (cursor < queue.GetNodeCount() && (queue.GetNode(cursor).kind != kRenderNodeProjector || queue.GetNode(cursor).layer < first))
        ++cursor;
}

// Runs the projector nodes from the cursor on while their queue is not above `last`, each through
// its own draw with the instancing keywords off and the last pass state forgotten.
void RunProjectorNodes(RenderNodeQueue& queue, uint32_t& cursor, int32_t last, ShaderPassContext& passContext, ForwardDrawState& state)
{
    // The cursor belongs to the caller and is kept between calls, so a projector node runs once
    // per list even though this is called at several queue changes.
    for (; cursor < queue.GetNodeCount(); ++cursor)
    {
        RenderNode& node = queue.GetNode(cursor);
        if (node.kind != kRenderNodeProjector)
            continue;
        // Returns without advancing, so the node waits for a later call with a higher limit.
        if (node.layer > last)
            return;
        passContext.keywords.Disable(kKeywordInstancingOn);
        passContext.keywords.Disable(kKeywordProceduralInstancingOn);
        // The projector's draw gets the same pass context and may change it, so the next object
        // must not reuse the pass set up before.
        state.valid = false;
        if (node.projectorDraw != nullptr)
            node.projectorDraw(queue, cursor, passContext);
    }
}

// A light counts when it has shadows turned on and a place among the shadowed lights (index 0 or
// more). Null is allowed, as a block may have no main light.
bool CastsShadowsOnList(const CulledLight* light)
{
    return light != nullptr && light->light != nullptr && light->light->shadows.type != 0 && light->shadowedLightIndex >= 0;
}

// Copies the camera's shadow cull data into the form that ReceivesShadows tests node bounds
// against.
ShadowDistanceCheck MakeShadowDistanceCheck(const ShadowCullData& data)
{
    ShadowDistanceCheck check;
    check.farPlane = data.GetFarPlane();
    check.cameraPosition = data.position;
    check.shadowDistance = data.shadowDistance;
    check.spherical = data.useSphere;
    return check;
}

// A node that receives shadows within the shadow distance.
bool ReceivesShadows(const ForwardShaderRenderLoop& loop, const RenderNode& node)
{
    // Used for gathering receivers and again for the shadowed state bit, so a node whose bounds
    // were not gathered is also drawn without shadows.
    return (node.flags & kRendererReceiveShadowsBit) != 0 && IsWithinShadowDistance(loop.shadowDistance, node.worldAABB);
}

// The node's bounds into the receivers of the block's shadowed lights.
void GatherShadowReceivers(ForwardShaderRenderLoop& loop, const ForwardLightsBlock& block, const RenderNode& node, const SubShader& subShader,
    const CulledLight*& mainLight)
{
    if (!ReceivesShadows(loop, node))
        return;
    ForwardShadowState& shadows = loop.shadows;
    const Matrix4x4f& worldToCamera = loop.context->worldToCameraMatrix;
    if (CastsShadowsOnList(block.mainLight))
    {
        // The first shadow-casting main light met becomes the main light of the whole list and
        // stays so for later objects. If object 0 is lit by A and object 1 by B, A fills
        // mainShadow and B goes to the additional shadows.
        if (mainLight == nullptr)
        {
            mainLight = block.mainLight;
            shadows.mainShadow.light = mainLight;
        }
        if (block.mainLight == mainLight)
        {
            // Turns centre and half-size into corners: a centre of 5 with an extent of 2 spans 3
            // to 7 on that axis. The union grows the main light's receiver box over the nodes it
            // lights.
            const MinMaxBox box(node.worldAABB.m_Center - node.worldAABB.m_Extent, node.worldAABB.m_Center + node.worldAABB.m_Extent);
            UnionBounds(&box, 1, shadows.mainShadow.receivers);
        }
        else
            AddShadowReceiver(node.worldAABB, *block.mainLight, worldToCamera, shadows.additionalShadows, loop.shadowDistance.shadowDistance);
    }
    // Without shadow support in the sub-shader's additive pass, receivers for the additional
    // lights would be of no use to this object.
    if (!subShader.forwardAddSupportsShadows)
        return;
    for (int32_t j = 0; j < block.additionalLightCount; ++j)
    {
        const CulledLight* light = block.GetLights()[j];
        // The list's main light is left out because its receivers are kept in mainShadow, not
        // among the additional ones.
        if (CastsShadowsOnList(light) && light != mainLight && light->castsShadows)
            AddShadowReceiver(node.worldAABB, *light, worldToCamera, shadows.additionalShadows, loop.shadowDistance.shadowDistance);
    }
}

// The light's shadow state for a pass that may receive it, else the shadow keywords cleared.
void ApplyLightShadows(ForwardShaderRenderLoop& loop, const CulledLight* light, bool receives, ShaderPassContext& passContext, bool& keywordsSet)
{
    // Shadows apply only if the light has a record with a map and its state can be applied; any
    // other outcome ends in the cleared case below.
    const ForwardShadowRecord* record = receives ? FindShadowRecord(loop.shadows, light) : nullptr;
    if (record != nullptr && record->shadowMap != nullptr && ApplyForwardShadowState(loop.shadows, *record, passContext))
    {
        keywordsSet = true;
        return;
    }
    // keywordsSet carries over from entry to entry, so the keywords are cleared once after a
    // shadowed light and not again for each unshadowed one.
    if (keywordsSet)
        ClearShadowKeywords(passContext.keywords);
    keywordsSet = false;
}

// A texture ID of 0 means no texture, which the light setup functions are given as a null pointer.
const TextureBindingRecord* BindingOrNull(const TextureBindingRecord& binding)
{
    return binding.textureID != 0 ? &binding : nullptr;
}


// The node's probes among the camera's visible ones, and their blend.
void NodeReflectionProbeBlend(const ForwardShaderRenderLoop& loop, int32_t nodeIndex, const RenderNode& node, ReflectionProbeBlend& out)
{
    // Works without a scene: the lookup then gets a null probe list and relies on the loop's
    // snapshot and the per-object lists.
    const SceneRenderData* scene = loop.context->sharedScene;
    GetRenderNodeReflectionProbes(loop.probes, scene != nullptr ? &scene->reflectionProbes : nullptr, loop.context->objectLists, node,
        uint32_t(nodeIndex), out);
}
}

// Returns null for a value outside the table, so a caller must test the result before using it as
// a string.
const char* GetForwardLightModeName(int32_t lightMode)
{
    constexpr int32_t count = int32_t(sizeof(kLightModeNames) / sizeof(kLightModeNames[0]));
    return lightMode >= 0 && lightMode < count ? kLightModeNames[lightMode] : nullptr;
}

// Decides which light modes take part in a list. Vertex-lit objects take VERTEX or VERTEXLM,
// depending on the lightmap, while forward objects take FORWARDBASE, and FORWARDADD only when at
// least one additional pixel light reaches them. ALWAYS passes belong to both.
bool ForwardLightModeAccepted(int32_t lightMode, bool vertexLit, bool lightmapped, int32_t additionalPixelLights)
{
    if (lightMode == kForwardLightModeAlways)
        return true;
    if (vertexLit)
        return (lightMode == kForwardLightModeVertex && !lightmapped) || (lightMode == kForwardLightModeVertexLM && lightmapped);
    return lightMode == kForwardLightModeForwardBase || (lightMode == kForwardLightModeForwardAdd && additionalPixelLights > 0);
}

// Builds everything the list needs, then sorts, draws and frees it before returning. Shadow maps
// need the receivers of all objects, so the object loop finishes first and PrepareForwardShadows
// follows it.
void PrepareForwardLoop(RenderLoopContext& context, const dynamic_array<RenderObject>& list, CullResults& results, bool opaque, bool leftover,
    bool clear, uint32_t marker)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality != nullptr ? const_cast<QualitySettings*>(quality)->GetCurrentSetting() : nullptr;
    // Without a quality level no light is drawn per pixel as an additional light.
    int32_t pixelLights = level != nullptr ? level->pixelLightCount : 0;
    const bool softVegetation = level != nullptr && level->softVegetation;

    ForwardShaderRenderLoop* loop = ORVAN_NEW(ForwardShaderRenderLoop, kMemTempJobAlloc);
    if (loop == nullptr)
        return;
    loop->context = &context;
    // A private copy, because the chosen sub-shader index is written back into the objects; the
    // caller's list stays as it was.
    loop->renderObjects.assign(list.begin(), list.end());
    loop->lightBlockOffsets.reserve(list.size());
    // Only a starting size: the buffer may still grow and move, which is why objects keep offsets
    // to their blocks and not pointers.
    loop->lightBlocks.reserve(list.size() * kForwardLightBlockReserve);
    loop->shadowProjection = level != nullptr ? level->shadowProjection : 0;
    TakeLightmapSnapshot(loop->lightmaps);
    if (ReflectionProbeRegistry* registry = GetReflectionProbeRegistry())
    {
        CopyReflectionProbeSnapshot(loop->probes, *registry);
        loop->hasProbes = true;
    }
    // The vertex-lit path lights per vertex only.
    loop->vertexLit = context.renderingPath == kRenderPathVertexLit;
    if (loop->vertexLit)
        pixelLights = 0;
    // Where shadows could fall at all: an opaque list, with shadows on in the device and quality.
    const bool gatherReceivers = opaque && !loop->vertexLit && AreShadowsEnabled(true);
    loop->shadowDistance = MakeShadowDistanceCheck(context.shadowCullSnapshot.data);
    // Set by GatherShadowReceivers at the first shadow-casting main light and passed back in for
    // the objects after it.
    const CulledLight* mainLight = nullptr;

    // The scene's ambient probe lights every object before its lights add to it.
    const RenderSettings* settings = GetRenderSettingsPtr();
    const SphericalHarmonicsL2* ambient = settings != nullptr ? &settings->m_RenderingAmbientProbe : nullptr;
    RenderNodeQueue* queue = context.nodeQueue;
    // The per-object lists are read from here on.
    context.objectLists.Sync();
    static const ActiveLights kNoLights;
    const ActiveLights& lights = context.sharedScene != nullptr ? context.sharedScene->activeLights : kNoLights;
    // Interpolated probes light the nodes that use them when the scene has light probes.
    const SceneLightProbes* lightProbes =
        context.sharedScene != nullptr && context.sharedScene->lightProbes.HasProbes() ? &context.sharedScene->lightProbes : nullptr;
    const uint32_t probeBits = lightProbes != nullptr ? 2u : 0u;
    for (size_t k = 0; k < loop->renderObjects.size() && queue != nullptr; ++k)
    {
        RenderObject& object = loop->renderObjects[k];
        // A skipped object leaves no pass entries but keeps its place, so k stays the same index
        // in renderObjects and lightBlockOffsets.
        if (object.nodeIndex < 0 || size_t(object.nodeIndex) >= queue->GetNodeCount())
            continue;
        const RenderNode& node = queue->GetNode(size_t(object.nodeIndex));
        const SharedMaterialData* material = MaterialOf(node, object);
        const KestrandShader* shader = RuntimeOf(object.shader);
        if (material == nullptr || shader == nullptr)
            continue;

        ForwardLightsRequest request;
        const bool lightmapped = node.GetLightmapIndex() < kNoLightmap;
        if (lightmapped)
            request.flags |= kForwardLightsLightmapped;
        // Packs the node's light probe mode into its own bits of the flags; the block hands it
        // back as probeMode, which the draw loop uses for the proxy volume.
        request.flags |= uint8_t((uint32_t(GetRenderNodeLightingMode(probeBits, node, false)) << kForwardLightsProbeModeShift) & kForwardLightsProbeModeMask);
        request.maxPixelLights = pixelLights;
        if (ambient != nullptr)
            request.ambientSH = *ambient;

        int32_t subShader = object.subShaderIndex;
        // Only objects without a fixed sub-shader choose one here. A shader that has no forward
        // sub-shader falls back to its vertex-lit one even in a forward path, and the request is
        // marked so that its lights are built to match.
        if (subShader == -1)
        {
            if (loop->vertexLit || shader->renderPathSubShader[kShaderPathForward] == -1)
            {
                subShader = shader->renderPathSubShader[lightmapped ? kShaderPathVertexLightmapped : kShaderPathVertex];
                request.flags |= kForwardLightsVertexLit;
            }
            else
                subShader = shader->renderPathSubShader[kShaderPathForward];
        }
        // Also catches the -1 of a path the shader does not have: the object is then not drawn in
        // this list.
        if (subShader < 0 || size_t(subShader) >= shader->subShaders.size() || shader->subShaders[size_t(subShader)] == nullptr)
            continue;
        // The draw loop reads the choice back from the copied object for its state word.
        object.subShaderIndex = int16_t(subShader);
        const SubShader& chosen = *shader->subShaders[size_t(subShader)];
        const bool vertexLit = (request.flags & kForwardLightsVertexLit) != 0;
        // Tells the block builder which lights the sub-shader has no pass for, so none are listed
        // that could not be drawn.
        if (!vertexLit)
        {
            if (!chosen.hasForwardAddPass)
                request.flags |= kForwardLightsNoAdditionalPass;
            if (!chosen.hasLightingPasses)
                request.flags |= kForwardLightsNoLights;
        }

        const ForwardLightListEntry* objectLights = nullptr;
        int32_t objectLightCount = 0;
        bool offscreenLights = false;
        const PerObjectLightingLists& lists = context.objectLists;
        // A node's lights run from its own offset to the next node's, so the table needs one
        // element more than the highest node index. Offsets 4 and 7 give three lights starting at
        // entry 4.
        if (size_t(object.nodeIndex) + 1 < lists.lightOffsets.size())
        {
            const uint32_t first = lists.lightOffsets[size_t(object.nodeIndex)];
            // The offscreen bit shares the word with the offset and must be masked from both ends.
            // The flag itself is taken from the node's own word only, as the bit in the next word
            // belongs to the next node.
            const uint32_t begin = first & ~kObjectLightsOffscreenBit;
            const uint32_t end = lists.lightOffsets[size_t(object.nodeIndex) + 1] & ~kObjectLightsOffscreenBit;
            // A range that runs backwards or past the entries is ignored, and the object is
            // treated as having no listed lights.
            if (begin <= end && end <= lists.lightEntries.size())
            {
                objectLights = lists.lightEntries.data() + begin;
                objectLightCount = int32_t(end - begin);
                offscreenLights = (first & kObjectLightsOffscreenBit) != 0;
            }
        }
        const size_t offset = BuildForwardLightsBlock(loop->lightBlocks, objectLights, objectLightCount, lights, node,
            SheetOf(node, object.subMeshIndex), offscreenLights, request, 0.0f, lightProbes);
        // Offsets are indexed by object, so the resize jumps over skipped ones. If objects 0 and 3
        // are kept, the size goes from 1 to 4 and slots 1 and 2 stay unwritten; no pass entry
        // refers to them.
        loop->lightBlockOffsets.resize_uninitialized(k + 1);
        loop->lightBlockOffsets[k] = uint32_t(offset);
        const ForwardLightsBlock& block = GetForwardLightsBlock(loop->lightBlocks, offset);
        if (gatherReceivers)
            GatherShadowReceivers(*loop, block, node, chosen, mainLight);
        // Comes after the block is built because additionalLightCount decides whether additive
        // passes enter the list at all.
        AppendObjectPasses(*loop, int32_t(k), chosen, *material, vertexLit, lightmapped, block.additionalLightCount, softVegetation);
    }
    loop->mainLight = gatherReceivers ? PrepareForwardShadows(loop->shadows, context, mainLight, results) : nullptr;

    RenderItemSortContext sort;
    // The sort reads the objects through this raw pointer, possibly in a job, so renderObjects
    // must not be resized from here until the job has been waited for.
    sort.objects = loop->renderObjects.data();
    if (queue != nullptr && queue->GetNodeCount() > 0)
        sort.nodes = MakeRenderNodeSortView(queue->GetNodes());
    // Opaque lists sort front to back in coarse bands; no device here turns that default off.
    sort.distanceSort = opaque;
    JobGroupHandle sortJob;
    // An empty list schedules nothing and passes on a default handle; the loop still runs for the
    // shadow maps, the clear, the camera events and projector nodes.
    if (!loop->passList.empty())
        sortJob = opaque ? ScheduleForwardOpaqueSort(loop->passList.data(), loop->passList.size(), sort)
                         : ScheduleForwardTransparentSort(loop->passList.data(), loop->passList.size(), sort);
    RunForwardLoop(*loop, sortJob, leftover, clear, opaque, marker);
    // The shadow maps are released only after the drawing that samples them. The sort job was
    // waited for inside RunForwardLoop, so nothing reads the loop when it is deleted next.
    ReleaseForwardShadows(loop->shadows, context.camera != nullptr && context.camera->IsStereo());
    ORVAN_DELETE(loop, kMemTempJobAlloc);
}

// Fixes the order of a list's work: shadow maps, camera view, clear, the event before, the passes,
// the event after. The shadow maps come first because they are drawn with their own targets and
// views.
void RunForwardLoop(ForwardShaderRenderLoop& loop, JobGroupHandle sortJob, bool leftover, bool clear, bool opaque, uint32_t)
{
    RenderLoopContext& context = *loop.context;
    RenderLoopCamera& camera = *context.camera;
    GfxDevice* device = ForwardLoopDevice();
    // The camera's render setup is applied again after the shadow maps were drawn.
    if (device != nullptr)
        if (ShaderPassContext* shared = GetSharedPassContext())
            if (RenderForwardShadows(loop.shadows, context, *shared))
                loop.loopFlags |= kForwardLoopShadowsRendered;
    if (const LightmapSettings* lightmaps = GetLightmapSettingsPtr())
        if (ShaderPassContext* shared = GetSharedPassContext())
            SetLightmapDecodeValues(lightmaps->GetLightmapDecodeValues(), lightmaps->GetRealtimeLightmapDecodeValues(), shared->properties);
    if (device != nullptr)
        device->LoadViewMatrix(context.worldToCameraMatrix);
    // Clears before the command buffers of the first event run, since a later clear would wipe
    // what they drew.
    if (clear)
        camera.ClearCameraTarget();
    if (const RenderSettings* settings = GetRenderSettingsPtr(); settings != nullptr && device != nullptr)
        settings->SetupAmbient(device->GetBuiltinParams());
    // Takes the place of a missing command buffer queue, so both events can be passed a valid
    // reference.
    RenderNodeQueue empty(kMemTempJobAlloc);
    RenderNodeQueue& events = context.commandBufferQueue != nullptr ? *context.commandBufferQueue : empty;
    camera.InvokeCommandBuffers(opaque ? kCameraEventBeforeForwardOpaque : kCameraEventBeforeForwardAlpha, events);

    const RenderSettings* lighting = GetRenderSettingsPtr();
    // Looked up once for the list; the draw loop uses the records for each light it sets up.
    loop.spotCookie = MakeTextureBindingRecord(lighting != nullptr ? lighting->GetSpotCookie() : nullptr);
    loop.attenuationTexture = MakeTextureBindingRecord(GetAttenuationTexture());

    const BuildSettings* build = GetBuildSettingsPtr();
    // The grab bit was set while the passes were expanded, the shadow bit by the shadow maps.
    loop.loopFlags &= kForwardLoopGrabPass | kForwardLoopShadowsRendered;
    if (loop.shadows.softShadows)
        loop.loopFlags |= kForwardLoopSoftShadows;
    // Leftover lists are drawn without dynamic batching even when the build has it enabled.
    if (build != nullptr && build->GetEnableDynamicBatching() && !leftover)
        loop.loopFlags |= kForwardLoopDynamicBatching;
    if (context.cameraKind != kCameraKindNoInstancing)
        loop.loopFlags |= kForwardLoopInstancing;

    // One piece: the devices of this player answer 1 to the parallel job count, and the base
    // device runs its pieces one after another on the calling thread after the sort. A list with a
    // grab pass must be one piece in any case: the grab copies what the earlier entries drew.
    SyncJobGroup(sortJob);
    ForwardShaderRenderLoopScratch piece;
    piece.firstEntry = 0;
    piece.endEntry = uint32_t(loop.passList.size());
    // Projector nodes are searched for after the prepared nodes. A negative count is raised to 0
    // before it becomes unsigned, where it would turn into a huge start index.
    piece.firstProjectorNode = context.nodeQueue != nullptr ? uint32_t(std::max(context.nodeQueue->preparedNodeCount, 0)) : 0u;
    // queueFrom is inclusive and queueTo exclusive, which is why the final projector run is given
    // queueTo - 1.
    piece.queueFrom = opaque ? 0 : kOpaqueQueueEnd;
    piece.queueTo = opaque ? kOpaqueQueueEnd : kTransparentQueueEnd;
    piece.isLast = true;
    if (device != nullptr)
    {
        piece.targetWidth = device->QueryTargetWidth();
        piece.targetHeight = device->QueryTargetHeight();
    }
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality != nullptr ? const_cast<QualitySettings*>(quality)->GetCurrentSetting() : nullptr;
    // A missing quality level is treated like shadowmask mode 0.
    piece.noShadowmaskMode = level == nullptr || level->shadowmaskMode == 0;
    // Projector nodes of the list's queues draw even when the list has no object.
    if (device != nullptr && context.nodeQueue != nullptr && (!loop.passList.empty() || context.nodeQueue->projectorNodeCount > 0))
        DrawForwardPasses(piece, loop);

    // The passes may have left another view behind; the command buffers of the closing event start
    // from the camera's view again.
    if (device != nullptr)
        device->LoadViewMatrix(context.worldToCameraMatrix);
    camera.InvokeCommandBuffers(opaque ? kCameraEventAfterForwardOpaque : kCameraEventAfterForwardAlpha, events);
}

// Walks the sorted entries and adds each to the current batch while its state matches the one
// before. On a change it flushes, then edits keywords and constants, then sets up the pass;
// editing first would draw the waiting nodes with the wrong state. Additive passes go their own
// way and draw at once, light by light.
void DrawForwardPasses(const ForwardShaderRenderLoopScratch& scratch, ForwardShaderRenderLoop& loop)
{
    GfxDevice& device = GetGfxDeviceInstance();
    RenderLoopContext& context = *loop.context;
    RenderNodeQueue& queue = *context.nodeQueue;
    // Local lights narrow the scissor rectangle, so the state found here is put back after each of
    // them and again at the end.
    const bool scissorWasOn = device.IsScissorTestOn();
    const RectInt savedScissor = device.QueryScissorRect();

    ShaderPassContext passContext;
    // Keywords and properties are changed on this copy, and the shared context keeps its values
    // for whatever is drawn next.
    if (const ShaderPassContext* shared = GetSharedPassContext())
        CopyPassContext(passContext, *shared);
    RenderNodeBatcher batcher(device, queue.GetNodes(), (loop.loopFlags & kForwardLoopDynamicBatching) != 0,
        (loop.loopFlags & kForwardLoopInstancing) != 0, false);
    batcher.m_GrabTextures = &loop.grabState;
    LightmapSTCache lightmapST;
    InitLightmapSTCache(lightmapST, batcher);
    LODFadeCache lodFade;
    InitLODFadeCache(lodFade, batcher);
    LightFadeCache lightFade;
    InitLightFadeCache(lightFade, batcher);
    ProbeSHState probeSH;
    InitProbeSHState(probeSH, batcher, passContext, nullptr, nullptr);
    ProbeVolumeCache probeVolume;
    InitProbeVolumeState(probeVolume, batcher, nullptr);
    const ProxyVolumeRecordLookup volumes = CurrentProxyVolumeLookup();
    const bool lightProbesPresent = context.sharedScene != nullptr && context.sharedScene->lightProbes.HasProbes();
    LightPassState lightState{passContext, batcher.GetBuiltins()};
    ReflectionProbeBlendCache probeBlend;
    InitReflectionProbeBlend(probeBlend, batcher, nullptr);
    // Most nodes have probes off: their blend, the same bytes for each, is written once here.
    ReflectionProbeBlend defaultBlend;
    ReflectionProbeBlend own;
    if (loop.hasProbes)
        GetDefaultReflectionProbes(loop.probes, defaultBlend);

    const TextureBindingRecord* spotCookie = BindingOrNull(loop.spotCookie);
    const TextureBindingRecord* attenuation = BindingOrNull(loop.attenuationTexture);

    ForwardDrawState last;
    // True while the copied context may hold shadow keywords from an earlier light; it tells
    // ApplyLightShadows and the end of this method whether to clear them.
    bool shadowKeywords = false;
    bool afterForwardAdd = false;
    bool shZeroed = false;
    // Projector nodes run between the objects, by queue: those of earlier lists are skipped.
    uint32_t projectorCursor = scratch.firstProjectorNode;
    int32_t currentQueue = scratch.queueFrom;
    const bool hasProjectors = queue.projectorNodeCount > 0;
    if (hasProjectors)
        SkipProjectorNodesBelow(queue, projectorCursor, scratch.queueFrom);
    for (uint32_t e = scratch.firstEntry; e < scratch.endEntry; ++e)
    {
        const ForwardPassEntry& entry = loop.passList[e];
        const RenderObject& object = loop.renderObjects[size_t(entry.objectIndex)];
        // Entries reach a higher queue only now and then, and projectors up to that queue run at
        // that moment. With objects in queues 2000 and 2450, a projector of queue 2100 draws
        // between them. The flush puts the earlier objects on the target first.
        if (hasProjectors && object.queue > currentQueue)
        {
            batcher.FlushNodeDraws();
            RunProjectorNodes(queue, projectorCursor, object.queue, passContext, last);
            currentQueue = object.queue;
        }
        const RenderNode& node = queue.GetNode(size_t(object.nodeIndex));
        const SharedMaterialData* material = MaterialOf(node, object);
        if (material == nullptr || entry.pass == nullptr)
            continue;
        const ForwardLightsBlock* block = size_t(entry.objectIndex) < loop.lightBlockOffsets.size()
                                              ? &GetForwardLightsBlock(loop.lightBlocks, loop.lightBlockOffsets[size_t(entry.objectIndex)])
                                              : nullptr;
        const int32_t lightMode = int32_t((entry.passFlags >> kPassLightModeShift) & 0xFFu);
        // Keeps 15 bits of the index so that it cannot reach the state bits from bit 15 up.
        uint32_t stateWord = uint32_t(object.subShaderIndex) & 0x7FFFu;
        if ((node.transformType & kTransformOddNegativeScale) != 0)
            stateWord |= kStateMirrored;
        if (node.lodFade > 0.0f)
            stateWord |= kStateLODFade;
        if ((loop.loopFlags & kForwardLoopShadowsRendered) != 0 && ReceivesShadows(loop, node))
            stateWord |= kStateShadowed;

        const RenderNodeSheetRef* sheet = GetNodeDrawSheet(node, object.subMeshIndex);
        // An additive entry changes lights, shadows and pass for each light, so the entry after it
        // is set up again even if its own state equals the stored one. For other entries a single
        // difference in material, pass, state, lightmaps or lights is enough.
        bool setup = lightMode == kForwardLightModeForwardAdd || afterForwardAdd || !last.valid || last.material != material ||
                     last.pass != entry.pass || last.stateWord != stateWord || last.lightmapWord != node.sortKeys.lightmapIndices ||
                     !SameLightBlocks(last.block, block);
        // Asked only when nothing else forced a setup: a property sheet that cannot join the
        // running batch breaks it too.
        if (!setup && CheckPropertyBlockBreak(batcher, sheet, node.typeFlags) != 0)
            setup = true;
        // Updated after the test above, which needs the value of the previous entry.
        afterForwardAdd = lightMode == kForwardLightModeForwardAdd;
        if (setup)
        {
            batcher.FlushNodeDraws();
            // Stored only after the flush, as the new reference for the entries that follow.
            last = ForwardDrawState{material, entry.pass, stateWord, node.sortKeys.lightmapIndices, block, true};
            SetLODFadeKeyword(passContext, (stateWord & kStateLODFade) != 0);
            SetMirroredSign(batcher.GetBuiltins(), (stateWord & kStateMirrored) != 0);
        }
        // Lightmap transform and fade amount belong to the node and are not part of the draw
        // state, so they are updated for each entry, even inside a batch.
        SetLightmapST(lightmapST, node);
        UpdateLODFade(lodFade, node.lodFade);
        // A forward base entry records its own ambient probe. Other modes need it zeroed, and
        // shZeroed keeps that to once per run of such entries until the next base entry sets it
        // again.
        if (lightMode == kForwardLightModeForwardBase && block != nullptr)
        {
            SetAmbientSHRecorded(batcher, passContext, block->sh, true);
            SetLightFade(lightFade, block->mainLightOcclusion);
            shZeroed = false;
        }
        else if (!shZeroed)
        {
            ResetProbeSH(probeSH);
            shZeroed = true;
        }
        const int32_t lightingMode = block != nullptr ? block->probeMode : 0;
        // Additive entries are left out here because they set the volume per light, depending on
        // whether that light casts shadows.
        if (lightProbesPresent && lightMode != kForwardLightModeForwardAdd)
            SetNodeProxyVolume(probeVolume, volumes, node, true, lightingMode);

        if (loop.hasProbes)
        {
            const ReflectionProbeBlend* blend = &defaultBlend;
            if (UsesReflectionProbes(node))
            {
                NodeReflectionProbeBlend(loop, object.nodeIndex, node, own);
                blend = &own;
            }
            // Written only when it differs from the blend last applied, so neighbouring nodes with
            // the same probes cost one comparison.
            if (!blend->SameAs(probeBlend.blend))
            {
                ApplyReflectionProbeBlend(batcher, *blend);
                probeBlend.blend = *blend;
            }
        }

        const NodePassMaterial passMaterial = MakeNodePassMaterial(*material);
        const int32_t passIndex = int32_t(entry.passFlags & kPassIndexMask);
        const bool multiPass = (entry.passFlags & kPassObjectHasSeveral) != 0;
        if (lightMode == kForwardLightModeForwardAdd)
        {
            // One additive draw per additional pixel light, the last one faded by its blend.
            batcher.FlushNodeDraws();
            // With no block the count is 0 and the additive entry draws nothing.
            const int32_t count = block != nullptr ? block->additionalLightCount : 0;
            for (int32_t j = 0; j < count; ++j)
            {
                const CulledLight* light = block->GetLights()[j];
                if (light == nullptr)
                    continue;
                // With three lights and a last blend of 0.4 the weights are 1, 1 and 0.4; a single
                // light gets the blend itself.
                const float weight = j == count - 1 ? block->lastAdditionalLightBlend : 1.0f;
                const TextureBindingRecord cookie = MakeLightCookieBinding(*light);
                SetupForwardAddLight(*light, lightState, light->hasCookie ? &cookie : nullptr, spotCookie, attenuation, weight);
                ApplyLightShadows(loop, light, (stateWord & kStateShadowed) != 0, passContext, shadowKeywords);
                // The volume's occlusion only shades the light when it casts shadows.
                if (lightProbesPresent)
                    SetNodeProxyVolume(probeVolume, volumes, node, light->castsShadows, lightingMode);
                // A local light lights only its screen rectangle.
                const bool local = light->lightType != kLightDirectional;
                if (local)
                {
                    // The viewport is read from the device here, so the rectangle fits the area
                    // being drawn to at this moment.
                    const RectInt viewport = device.QueryViewportRect();
                    SetLightScissorRect(*light, context.stereoTargetKind != kStereoTargetEyeCameras,
                        Rectf(float(viewport.x), float(viewport.y), float(viewport.width), float(viewport.height)), true, scratch.targetWidth,
                        scratch.targetHeight, device);
                }
                // Draws immediately instead of joining the batch, since the next light replaces
                // the constants and keywords this draw depends on.
                SetupNodePassAndDraw(batcher, passContext, passMaterial, entry.pass, passIndex, uint32_t(object.nodeIndex), object.subMeshIndex,
                    multiPass);
                // Put back before the next light, as a directional light sets no rectangle and
                // would otherwise be clipped to this one.
                if (local)
                    RestoreScissorState(scissorWasOn, savedScissor, device);
            }
            continue;
        }
        if (setup)
        {
            // Sets the lights by mode: vertex modes take the block's vertex lights, forward base
            // the main light with its shadows, and the remaining modes, or an entry without a
            // block, get zero vertex lights so none remain from the previous pass.
            if ((lightMode == kForwardLightModeVertex || lightMode == kForwardLightModeVertexLM) && block != nullptr)
            {
                Matrix4x4f identity;
                identity.SetIdentity();
                // Replaces the transform of whatever was drawn last, so the vertex lights are set
                // up under an identity world matrix.
                device.LoadWorldMatrix(identity);
                SetupVertexLitPassLights(*block, lightState);
            }
            else if (lightMode == kForwardLightModeForwardBase && block != nullptr)
            {
                SetupForwardBaseLights(*block, lightState, spotCookie, attenuation);
                ApplyLightShadows(loop, block->mainLight, (stateWord & kStateShadowed) != 0, passContext, shadowKeywords);
                passContext.keywords.Disable(kKeywordShadowsShadowmask);
            }
            else
                SetupVertexLightConstants(0, nullptr, lightState);
            BindRendererLightmaps(batcher.GetBuiltins(), loop.lightmaps.data, RendererLightmapIndices{node.GetLightmapIndex(), node.GetRealtimeLightmapIndex()},
                passContext.keywords, false);
            // Comes after the light, shadow and lightmap steps because it takes the pass context
            // with the keywords they have set.
            SetupNodePass(batcher, passContext, passMaterial, entry.pass, passIndex, node.typeFlags, multiPass, false);
            if (lightMode == kForwardLightModeForwardBase)
                RestoreLightFade(lightFade);
        }
            batcher.AddNodeDraw(RenderNodeDrawRecord{uint32_t(object.nodeIndex), object.subMeshIndex, 0});
    }
    // The last batch is still waiting and needs the instancing keywords and mirrored state that
    // the next lines reset.
    batcher.FlushNodeDraws();
    passContext.keywords.Disable(kKeywordInstancingOn);
    passContext.keywords.Disable(kKeywordProceduralInstancingOn);
    device.SetMirroredTransform(false);
    if (shadowKeywords)
        ClearShadowKeywords(passContext.keywords);
    RestoreScissorState(scissorWasOn, savedScissor, device);
    // Runs the projectors above the last object's queue, up to 2500 for opaque and 4999 for
    // transparent. In a list without objects all of its projectors are drawn here.
    if (hasProjectors && scratch.isLast)
        RunProjectorNodes(queue, projectorCursor, scratch.queueTo - 1, passContext, last);
}

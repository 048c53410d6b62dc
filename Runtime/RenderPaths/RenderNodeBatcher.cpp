/*
 * Collects draws for an applied shader pass and sends them to the callbacks stored in the render
 * nodes, singly or as a batch. SetupNodePass applies a pass and leaves its id, flags and
 * instancing state in the batcher; AddNodeDraw then queues records that share one key, and
 * FlushNodeDraws hands them over. Flushing reads the pass state of that moment, so queued draws go
 * out with whatever pass is set then. CheckPropertyBlockBreak tells a caller whether the set-up
 * can stay for another property sheet. A pass id of -1 means no pass is applied, and an instancing
 * program id of -1 means instancing is off.
 */
#include "Runtime/RenderPaths/RenderNodeBatcher.h"

#include <cstring>

#include "Runtime/Cameras/LightingBuiltins.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/InstancedRenderNodes.h"
#include "Runtime/Shaders/Kestrand/ApplyShaderPass.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace
{
constexpr size_t kPendingReserve = 128;
constexpr size_t kPendingReserveBelow = 256;
}

// Alternate drawing rules out instancing for the batcher's whole life, whatever the caller allows,
// because m_InstancingAllowed is set only here.
RenderNodeBatcher::RenderNodeBatcher(GfxDevice& device, const RenderNode* nodes, bool dynamicBatching, bool instancingAllowed,
    bool alternateDraw, void* extraData)
    : m_Builtins(&device.GetBuiltinParams())
    , m_Device(&device)
    , m_PerDrawProperties(kMemTempJobAlloc)
    , m_Pending(kMemTempJobAlloc)
    , m_Captured(kMemTempJobAlloc)
    , m_DynamicBatching(dynamicBatching)
    , m_InstancingAllowed(instancingAllowed && !alternateDraw && IsInstancingArrayEnabled())
    , m_AlternateDraw(alternateDraw)
    , m_Nodes(nodes)
    , m_ExtraData(extraData)
{
    if (m_Pending.capacity() < kPendingReserveBelow)
        m_Pending.reserve(kPendingReserve);
    InitInstancingDrawParams(m_Instancing);
}

RenderNodeBatcher::~RenderNodeBatcher() = default;

// The result points into data.properties, so it must not outlive the shared data. Without a shader
// the instance id and the DisableBatching mode stay 0.
NodePassMaterial MakeNodePassMaterial(const SharedMaterialData& data)
{
    NodePassMaterial material;
    material.keywords = data.keywords;
    material.flags = data.HasFlag(SharedMaterialData::kInstancingEnabled) ? NodePassMaterial::kInstancingEnabled : 0u;
    material.sheet = &data.properties;
    material.renderStateKey = data.stateHash;
    if (data.shader != nullptr)
    {
        material.shaderInstanceID = data.shader->GetInstanceID();
        if (const KestrandShader* runtime = data.shader->GetKestrandShader())
            material.disableBatching = runtime->disableBatching;
    }
    return material;
}

const RenderNodeSheetRef* GetNodeDrawSheet(const RenderNode& node, uint32_t subMesh)
{
    if (node.sheets.sheet == nullptr)
        return nullptr;
    if (!node.sheets.IsArray())
        return &node.sheets;
    // Unsigned subtraction lets one test cover both ends. With a first sub-mesh of 4 and 3 sheets,
    // sub-mesh 5 gives index 1, while sub-mesh 3 wraps to 4294967295 and yields null.
    const uint32_t index = subMesh - node.sortKeys.staticBatchFirstSubMesh;
    if (index >= node.sheetCount)
        return nullptr;
    return static_cast<const RenderNodeSheetRef*>(node.sheets.sheet) + index;
}

bool RenderNodeBatcher::ApplyPerDrawProperties()
{
    if (m_PassId == -1)
    {
        // The values were meant for a draw that will not happen; left in place they would reach
        // the next draw that has a pass.
        m_PerDrawProperties.Clear(true);
        return false;
    }
    // Both tests are needed: vectors and matrices arrive as deferred entries, while textures are
    // set in the sheet directly.
    if (m_PerDrawProperties.HasPendingEntries() || m_PerDrawProperties.GetPropertyCount() > 0)
    {
        m_PerDrawProperties.MergePending();
        m_Device->ApplyPropertySheet(&m_PerDrawProperties);
        m_PerDrawProperties.Clear(true);
    }
    return true;
}

void RenderNodeBatcher::RecordBuiltinVector(int32_t position, const Vector4f& value)
{
    // A negative offset means there is no room to write to, so the value is skipped.
    const int offset = m_PerDrawProperties.AddDeferred(BuiltinVectorProperty(position), kShaderPropVector, sizeof(Vector4f), kShaderPropertyNoFlags);
    if (offset >= 0)
        std::memcpy(m_PerDrawProperties.GetValueBytes() + offset, &value, sizeof(value));
}

void RenderNodeBatcher::RecordBuiltinMatrix(int32_t position, const Matrix4x4f& value)
{
    const int offset = m_PerDrawProperties.AddDeferred(BuiltinMatrixProperty(position), kShaderPropMatrix, sizeof(Matrix4x4f), kShaderPropertyNoFlags);
    if (offset >= 0)
        std::memcpy(m_PerDrawProperties.GetValueBytes() + offset, &value, sizeof(value));
}

void RenderNodeBatcher::RecordBuiltinTexture(int32_t position, TextureID texture, int32_t dimension)
{
    m_PerDrawProperties.MergePending();
    m_PerDrawProperties.SetTextureId(BuiltinTextureProperty(position), texture, dimension, 0);
}

// Has to count exactly what CaptureInstanceValues pushes, since batch callbacks get this as the
// number of vectors per record. A mask of 0x810 (bits 4 and 11) gives 7 + 1 = 8; with the lightmap
// bits as well it is 10. One SH bit is enough to count all seven vectors.
uint32_t RenderNodeBatcher::CapturedPerRecord() const
{
    const uint32_t mask = GetInstancingBuiltinMask();
    uint32_t count = 0;
    if ((mask & kInstancingCarriesSHMask) != 0)
        count += 7;
    if ((mask & kInstancingCarriesProbeOcclusion) != 0)
        count += 1;
    if ((mask & kInstancingCarriesLightmapSTMask) != 0)
        count += 2;
    return count;
}

// Copies the built-ins as they stand when the draw is queued, because the next draw may overwrite
// them before the flush. The order is SH, probe occlusion, then the two lightmap vectors.
void RenderNodeBatcher::CaptureInstanceValues()
{
    const uint32_t mask = GetInstancingBuiltinMask();
    if (mask == 0)
        return;
    const LightingBuiltins& b = GetLightingBuiltins();
    if ((mask & kInstancingCarriesSHMask) != 0)
        for (int i = 0; i < 7; ++i)
            m_Captured.push_back(m_Builtins->vectors[b.sh[i]]);
    if ((mask & kInstancingCarriesProbeOcclusion) != 0)
        m_Captured.push_back(m_Builtins->vectors[b.probesOcclusion]);
    if ((mask & kInstancingCarriesLightmapSTMask) != 0)
    {
        m_Captured.push_back(m_Builtins->vectors[b.lightmapST]);
        m_Captured.push_back(m_Builtins->vectors[b.dynamicLightmapST]);
    }
}

void RenderNodeBatcher::DrawSingle(const RenderNodeDrawRecord& record)
{
    const RenderNode& node = m_Nodes[record.nodeIndex];
    m_Device->LoadObjectTransform(node.worldMatrix, int(node.transformType));
    // The alternate callback needs the batcher's mode, the node's bit 1 and a non-null pointer;
    // failing one of them, the ordinary callback is used. With neither callback, only the
    // transform is loaded.
    if (m_AlternateDraw && (node.typeFlags & 2u) != 0 && node.alternateDraw != nullptr)
        node.alternateDraw(m_Nodes, record.nodeIndex, m_PassId, int32_t(record.subMesh));
    else if (node.prepareDraw != nullptr)
        node.prepareDraw(m_Nodes, record.nodeIndex, m_PassId, int32_t(record.subMesh));
}

void RenderNodeBatcher::AddNodeDraw(const RenderNodeDrawRecord& record)
{
    // Without an applied pass the record is dropped, not queued for a later one.
    if (!ApplyPerDrawProperties())
        return;
    const RenderNode& node = m_Nodes[record.nodeIndex];
    const RenderNodeSheetRef* sheet = GetNodeDrawSheet(node, record.subMesh);
    const uint32_t sheetHash = GetSheetHash(sheet);

    // The batch callback and type words of the first queued node stand for the whole batch, so a
    // node that differs in any of them starts a new one. On the first call m_HasKey forces the key
    // to be stored, and the flush finds nothing to do.
    if (!m_HasKey || node.prepareDraw != m_KeySingle || node.batchDraw != m_KeyBatch || node.typeFlags != m_KeyWordA ||
        node.typeWordB != m_KeyWordB)
    {
        FlushNodeDraws();
        m_KeySingle = node.prepareDraw;
        m_KeyBatch = node.batchDraw;
        m_KeyWordA = node.typeFlags;
        m_KeyWordB = node.typeWordB;
        m_HasKey = true;
    }

    const int disableBatching = (m_PassFlags >> kPassDisableBatchingShift) & 3;
    // Instancing overrides the batching limits, but alternate drawing does not yield to it. For
    // example, pass flags of 9 mean batchable with DisableBatching mode 2, so without instancing a
    // node with bit 0 set is queued at lodFade 0 and drawn alone at 0.5.
    const bool alone = m_AlternateDraw ||
        (!IsInstancingActive() &&
            ((m_PassFlags & kPassBatchable) == 0 || (node.typeFlags & 1u) == 0 || disableBatching == 1 ||
                (disableBatching == 2 && node.lodFade != 0.0f)));
    if (alone)
    {
        // Earlier draws go out first to keep the submission order.
        FlushNodeDraws();
        DrawSingle(record);
        m_LastSheetHash = sheetHash;
        return;
    }

    const bool first = m_Pending.empty();
    if (first)
    {
        // Only the first record of a batch sets the sheet hash and applies a sheet. Later records
        // are not compared here; CheckPropertyBlockBreak does that against this hash.
        m_LastSheetHash = sheetHash;
        if (IsInstancingActive() && sheet != nullptr)
        {
            const ShaderPropertySheet* values = static_cast<const ShaderPropertySheet*>(sheet->sheet);
            const bool folded = IsSheetCompatibleWithInstancing(m_Instancing, values);
            // A sheet that instancing cannot take is applied once and then holds for the whole
            // batch. The bit stored next lets CheckPropertyBlockBreak know which case the batch is
            // in.
            if (!folded)
                m_Device->ApplySharedPropertySheet(values);
            m_InstanceFlags = folded ? uint8_t(m_InstanceFlags | kSheetFolded) : uint8_t(m_InstanceFlags & ~kSheetFolded);
        }
    }
    m_Pending.push_back(record);
    if (IsInstancingActive())
        CaptureInstanceValues();
}

void RenderNodeBatcher::FlushNodeDraws(int reason)
{
    m_LastFlushReason = reason;
    FlushNodeDraws();
}

void RenderNodeBatcher::FlushNodeDraws()
{
    if (m_Pending.empty())
        return;
    // A lone record still takes the batch path when instancing is active, because its captured
    // vectors and the instancing parameters travel only in RenderNodeBatch.
    if (m_Pending.size() == 1 && !IsInstancingActive())
        DrawSingle(m_Pending[0]);
    else
    {
        const RenderNode& node = m_Nodes[m_Pending[0].nodeIndex];
        RenderNodeBatch batch;
        // These pointers lead into the batcher's own arrays, which are cleared after the callback,
        // so a callback must not keep them.
        batch.records = m_Pending.data();
        batch.count = uint32_t(m_Pending.size());
        batch.captured = m_Captured.empty() ? nullptr : m_Captured.data();
        batch.capturedPerRecord = CapturedPerRecord();
        batch.instancing = IsInstancingActive() ? &m_Instancing : nullptr;
        const bool singlePass = (m_PassFlags & kPassMultiPass) == 0;
        batch.flags.dynamicBatchingAllowed = m_DynamicBatching && singlePass;
        batch.flags.singlePass = singlePass;
        batch.flags.instanceFlagBit2 = (m_InstanceFlags & 4u) != 0;
        batch.flags.instancedSHWithoutOcclusion = (m_InstanceFlags & kInstancedSHWithoutOcclusion) != 0;
        if (node.batchDraw != nullptr)
            node.batchDraw(m_Nodes, batch, m_PassId);
        else
            for (const RenderNodeDrawRecord& record : m_Pending)
                DrawSingle(record);
    }
    // Both arrays are emptied together, so that captured vectors keep lining up with their
    // records.
    m_Pending.clear();
    m_Captured.clear();
}

void SetupNodePass(RenderNodeBatcher& batcher, ShaderPassContext& context, const NodePassMaterial& material, Pass* pass, int32_t /*passIndex*/,
    uint32_t nodeWord, bool multiPass, bool extraInstancingFlag, void* extraData, const RenderStateBlock* stateBlock)
{
    if (extraData != nullptr)
        batcher.m_ExtraData = extraData;
    const bool instanced = pass != nullptr && batcher.m_InstancingAllowed && (material.flags & NodePassMaterial::kInstancingEnabled) != 0 &&
        pass->hasInstancingVariant;
    const bool procedural = pass != nullptr && pass->hasProceduralInstancingVariant;
    // The pass and node bits are rebuilt on each call, while the other bits, such as kSheetFolded,
    // carry over.
    uint8_t flags = batcher.m_InstanceFlags & ~uint8_t(RenderNodeBatcher::kInstancedPass | RenderNodeBatcher::kProceduralInstancingPass |
        RenderNodeBatcher::kNodeInstancingBitsMask);
    if (instanced)
        flags |= RenderNodeBatcher::kInstancedPass;
    if (procedural)
        flags |= RenderNodeBatcher::kProceduralInstancingPass;
    // Bits 1 and 2 of the node word move to bits 4 and 5: a word of 6 gives 3, stored as 0x30.
    flags |= uint8_t(((nodeWord >> 1) & 3u) << RenderNodeBatcher::kNodeInstancingBitsShift);
    batcher.m_InstanceFlags = flags;

    // The context keeps its keywords between passes, so both are cleared before at most one is
    // set. Ordinary instancing wins when both would fit.
    context.keywords.Disable(kKeywordInstancingOn);
    context.keywords.Disable(kKeywordProceduralInstancingOn);
    if ((nodeWord & 2u) != 0 && instanced)
        context.keywords.Enable(kKeywordInstancingOn);
    else if ((nodeWord & 4u) != 0 && procedural)
        context.keywords.Enable(kKeywordProceduralInstancingOn);

    SubProgram* variants[kPassProgramStageCount] = {};
    const int32_t result = pass != nullptr ? ApplyShaderPassWithMaterial(material.keywords, material.renderStateKey, material.sheet, context,
                                                 material.shaderInstanceID, pass, batcher.m_GrabTextures, variants, stateBlock)
                                           : -1;
    batcher.m_PassId = result;
    // The low bit of the pass id says whether the pass is batchable. -1 also has that bit set,
    // hence the test before it is read.
    uint8_t passFlags = result != -1 ? uint8_t(result & 1) : uint8_t(0);
    if (multiPass)
        passFlags |= RenderNodeBatcher::kPassMultiPass;
    passFlags |= uint8_t((material.disableBatching & 3) << RenderNodeBatcher::kPassDisableBatchingShift);
    batcher.m_PassFlags = passFlags;

    if (result != -1 && context.keywords.IsEnabled(kKeywordInstancingOn))
    {
        const ProgramParameterSet* stages[kPassProgramStageCount] = {};
        // The instancing parameters are reused only if the previous set-up was instanced and each
        // stage still has the same parameter set, compared by pointer.
        bool same = batcher.m_InstancingProgramId != -1;
        for (int i = 0; i < kPassProgramStageCount; ++i)
        {
            stages[i] = variants[i] != nullptr ? &variants[i]->GetParameters() : nullptr;
            same = same && stages[i] == batcher.m_InstancingSheets[i];
        }
        if (!same)
        {
            InitInstancingDrawParams(batcher.m_Instancing);
            SetupInstancingFromSheets(batcher.m_Instancing, stages);
            for (int i = 0; i < kPassProgramStageCount; ++i)
                batcher.m_InstancingSheets[i] = stages[i];
        }
        // Refreshed even on reuse, since another material can share the same programs.
        batcher.m_Instancing.fallbackSheet = material.sheet;
        batcher.m_InstancingProgramId = result;
    }
    else
    {
        // Dropping the parameter sets and the id turns instancing off and makes the next instanced
        // pass build its parameters anew.
        InitInstancingDrawParams(batcher.m_Instancing);
        for (const ProgramParameterSet*& stage : batcher.m_InstancingSheets)
            stage = nullptr;
        batcher.m_InstancingProgramId = -1;
    }

    // Must follow the instancing set-up above, because the mask reads as 0 until the program id is
    // set.
    if (extraInstancingFlag)
    {
        const uint32_t mask = batcher.GetInstancingBuiltinMask();
        const bool shOnly = (mask & kInstancingCarriesSHMask) != 0 && (mask & kInstancingCarriesProbeOcclusion) == 0;
        batcher.m_InstanceFlags = shOnly ? uint8_t(batcher.m_InstanceFlags | RenderNodeBatcher::kInstancedSHWithoutOcclusion)
                                         : uint8_t(batcher.m_InstanceFlags & ~RenderNodeBatcher::kInstancedSHWithoutOcclusion);
    }
    else
        batcher.m_InstanceFlags &= ~RenderNodeBatcher::kInstancedSHWithoutOcclusion;
}

// Applies a pass and draws one node at once, without queueing it. Only prepareDraw is used here,
// even in alternate mode.
void SetupNodePassAndDraw(RenderNodeBatcher& batcher, ShaderPassContext& context, const NodePassMaterial& material, Pass* pass,
    int32_t passIndex, uint32_t nodeIndex, uint32_t subMesh, bool multiPass)
{
    const RenderNode& node = batcher.GetNodes()[nodeIndex];
    SetupNodePass(batcher, context, material, pass, passIndex, node.typeFlags, multiPass, false);
    if (!batcher.ApplyPerDrawProperties())
        return;
    batcher.FlushNodeDraws();
    const RenderNode& drawn = batcher.GetNodes()[nodeIndex];
    batcher.GetDevice().LoadObjectTransform(drawn.worldMatrix, int(drawn.transformType));
    if (drawn.prepareDraw != nullptr)
        drawn.prepareDraw(batcher.GetNodes(), nodeIndex, batcher.m_PassId, int32_t(subMesh));
}

// Not a pure test: under instancing it also updates the remembered layout and kSheetFolded.
int32_t CheckPropertyBlockBreak(RenderNodeBatcher& batcher, const RenderNodeSheetRef* propertyBlock, uint32_t nodeWord)
{
    const uint8_t flags = batcher.m_InstanceFlags;
    if ((flags & (RenderNodeBatcher::kInstancedPass | RenderNodeBatcher::kProceduralInstancingPass)) != 0 &&
        ((flags >> RenderNodeBatcher::kNodeInstancingBitsShift) & 3u) != ((nodeWord >> 1) & 3u))
        return 1;
    if (batcher.m_LastSheetHash == GetSheetHash(propertyBlock))
        return 0;
    if (!batcher.IsInstancingActive())
        return 12;
    const uint32_t layout = propertyBlock != nullptr ? propertyBlock->layoutHash : 0;
    const bool folded = (flags & RenderNodeBatcher::kSheetFolded) != 0;
    // Compatibility is tested again only when the layout changes; draws with the same layout reuse
    // the stored bit.
    if (layout != batcher.m_LastLayoutId)
    {
        batcher.m_LastLayoutId = layout;
        if (layout != 0)
        {
            const bool ok = IsSheetCompatibleWithInstancing(batcher.m_Instancing, static_cast<const ShaderPropertySheet*>(propertyBlock->sheet));
            batcher.m_InstanceFlags = ok ? uint8_t(flags | RenderNodeBatcher::kSheetFolded) : uint8_t(flags & ~RenderNodeBatcher::kSheetFolded);
            // Uses the bit from before the update: after a sheet that could not be folded, even
            // one that can be gives 13, because the batch was started with the other sheet applied
            // to the device.
            return folded && ok ? 0 : 13;
        }
        batcher.m_InstanceFlags |= RenderNodeBatcher::kSheetFolded;
    }
    return folded ? 0 : 13;
}

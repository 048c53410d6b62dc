#pragma once
// The draw collector every pass that draws renderers goes through: it applies a material pass for
// the next draws, keeps consecutive compatible draws pending and hands them to the node type's
// callbacks singly or as one batch, with or without GPU instancing. One batcher per pass job,
// on the job's stack; it touches only its own state, its device and the (read-only) nodes.
//
//     RenderNodeBatcher batcher(device, queue.GetNodes(), dynamicBatching, true, false);
//     SetupNodePass(batcher, context, material, pass, passIndex, node.typeWordA, false, false);
//     batcher.AddNodeDraw({nodeIndex, subMesh});
//     batcher.FlushNodeDraws();
#include <cstdint>

#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/InstancingDraw.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Profiler/ShaderKeywordSet.h"
#include "Runtime/Shaders/DynamicPropertySheet.h"
#include "Runtime/Shaders/PassProgramState.h"

class GfxDevice;
class GrabPassTextureMap;
class Pass;
class ProgramParameterSet;
struct BuiltinShaderParams;
struct RenderStateBlock;
struct ShaderPassContext;

// Built-in keyword bits the batcher sets.
constexpr uint32_t kKeywordLightProbeSH = 16;
constexpr uint32_t kKeywordInstancingOn = 25;
constexpr uint32_t kKeywordProceduralInstancingOn = 26;

// Instancing buffer flag bits: which built-ins each instance carries.
constexpr uint32_t kInstancingCarriesSHMask = 0x7Fu << 4;
constexpr uint32_t kInstancingCarriesProbeOcclusion = 1u << 11;
constexpr uint32_t kInstancingCarriesLightmapSTMask = 0x3u << 12;

// A material as a pass is applied with it.
struct NodePassMaterial
{
    enum Flags : uint32_t
    {
        kInstancingEnabled = 1u << 1,
    };
    ShaderKeywordSet keywords{};
    uint32_t flags = 0;
    const ShaderPropertySheet* sheet = nullptr;
    int32_t renderStateKey = 0;
    int32_t shaderInstanceID = 0;
    // The shader's DisableBatching mode: 0 false, 1 true, 2 LOD fading.
    int32_t disableBatching = 0;
};

// The view of a material's shared data its passes are applied with.
NodePassMaterial MakeNodePassMaterial(const SharedMaterialData& data);

struct RenderNodeBatchFlags
{
    bool dynamicBatchingAllowed = false;
    bool singlePass = true;
    bool instanceFlagBit2 = false;
    bool instancedSHWithoutOcclusion = false;
};

// What a node type's batch callback is given.
struct RenderNodeBatch
{
    const RenderNodeDrawRecord* records = nullptr;
    uint32_t count = 0;
    // With instancing: the built-in vectors captured per record, `capturedPerRecord` each.
    const Vector4f* captured = nullptr;
    uint32_t capturedPerRecord = 0;
    const InstancingDrawParams* instancing = nullptr;
    RenderNodeBatchFlags flags;
};

class RenderNodeBatcher
{
public:
    // passFlags bits.
    static constexpr uint8_t kPassBatchable = 1u << 0;
    static constexpr uint8_t kPassMultiPass = 1u << 1;
    static constexpr uint8_t kPassDisableBatchingShift = 2;
    // instanceFlags bits.
    static constexpr uint8_t kInstancedPass = 1u << 0;
    static constexpr uint8_t kProceduralInstancingPass = 1u << 1;
    static constexpr uint8_t kInstancedSHWithoutOcclusion = 1u << 3;
    static constexpr uint8_t kNodeInstancingBitsShift = 4;
    static constexpr uint8_t kNodeInstancingBitsMask = 0x3u << 4;
    static constexpr uint8_t kSheetFolded = 1u << 6;

    RenderNodeBatcher(GfxDevice& device, const RenderNode* nodes, bool dynamicBatching, bool instancingAllowed, bool alternateDraw,
        void* extraData = nullptr);
    ~RenderNodeBatcher();
    RenderNodeBatcher(const RenderNodeBatcher&) = delete;
    RenderNodeBatcher& operator=(const RenderNodeBatcher&) = delete;

    void AddNodeDraw(const RenderNodeDrawRecord& record);
    void FlushNodeDraws();
    // The reason says why the caller breaks the batch; it does not change what is drawn.
    void FlushNodeDraws(int reason);
    // False (and the per-draw values dropped) when no pass is applied.
    bool ApplyPerDrawProperties();

    // Records a built-in value in the per-draw properties.
    void RecordBuiltinVector(int32_t position, const Vector4f& value);
    void RecordBuiltinMatrix(int32_t position, const Matrix4x4f& value);
    void RecordBuiltinTexture(int32_t position, TextureID texture, int32_t dimension);

    GfxDevice& GetDevice() const { return *m_Device; }
    BuiltinShaderParams& GetBuiltins() const { return *m_Builtins; }
    const RenderNode* GetNodes() const { return m_Nodes; }
    bool HasPending() const { return !m_Pending.empty(); }
    size_t GetPendingCount() const { return m_Pending.size(); }
    int GetLastFlushReason() const { return m_LastFlushReason; }
    bool IsInstancingActive() const { return m_InstancingProgramId != -1; }
    uint32_t GetInstancingBuiltinMask() const { return IsInstancingActive() ? m_Instancing.builtinMask : 0; }

    // Shared with the pass set-up, the caches and the batch-break test.
    BuiltinShaderParams* m_Builtins;
    GfxDevice* m_Device;
    DynamicPropertySheet m_PerDrawProperties;
    dynamic_array<RenderNodeDrawRecord> m_Pending;
    dynamic_array<Vector4f> m_Captured;
    bool m_DynamicBatching;
    bool m_InstancingAllowed;
    bool m_AlternateDraw;
    const RenderNode* m_Nodes;
    void* m_ExtraData;
    // The key of the pending draws.
    RenderNodeDrawFunction m_KeySingle = nullptr;
    RenderNodeBatchDrawFunction m_KeyBatch = nullptr;
    uint32_t m_KeyWordA = 0;
    uint32_t m_KeyWordB = 0;
    bool m_HasKey = false;
    int32_t m_PassId = -1;
    uint8_t m_PassFlags = 0;
    // The render loop's prepared grabs that grab passes bind; null grabs immediately.
    GrabPassTextureMap* m_GrabTextures = nullptr;
    uint32_t m_LastSheetHash = 0;
    uint32_t m_LastLayoutId = 0;
    const ProgramParameterSet* m_InstancingSheets[kPassProgramStageCount] = {};
    InstancingDrawParams m_Instancing;
    int32_t m_InstancingProgramId = -1;
    uint8_t m_InstanceFlags = 0;
    int m_LastFlushReason = 0;

private:
    void DrawSingle(const RenderNodeDrawRecord& record);
    void CaptureInstanceValues();
    uint32_t CapturedPerRecord() const;
};

// The node's custom property sheet for a draw: its single sheet, or the one of the draw's
// material when it has one per material. Null (hash 0) without sheets.
const RenderNodeSheetRef* GetNodeDrawSheet(const RenderNode& node, uint32_t subMesh);
inline uint32_t GetSheetHash(const RenderNodeSheetRef* sheet) { return sheet != nullptr ? sheet->word >> 1 : 0; }

// Applies one pass for the next draws: instancing keywords, the pass with the context's and the
// material's keywords, and the instancing buffers.
void SetupNodePass(RenderNodeBatcher& batcher, ShaderPassContext& context, const NodePassMaterial& material, Pass* pass, int32_t passIndex,
    uint32_t nodeWord, bool multiPass, bool extraInstancingFlag, void* extraData = nullptr, const RenderStateBlock* stateBlock = nullptr);
void SetupNodePassAndDraw(RenderNodeBatcher& batcher, ShaderPassContext& context, const NodePassMaterial& material, Pass* pass,
    int32_t passIndex, uint32_t nodeIndex, uint32_t subMesh, bool multiPass);

// 0 when the current pass set-up can be kept for a draw with this property block, else the
// batch-break reason: 1 other instancing bits, 12 another sheet without instancing, 13 a sheet
// the instancing buffer cannot take.
int32_t CheckPropertyBlockBreak(RenderNodeBatcher& batcher, const RenderNodeSheetRef* propertyBlock, uint32_t nodeWord);

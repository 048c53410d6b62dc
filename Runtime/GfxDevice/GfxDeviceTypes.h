#pragma once
// Types every graphics device shares: renderer codes, threading modes, resource ids, the render
// state descriptions and the vertex channel layout. The state descriptions are compared and
// hashed as raw bytes (state-object caches key on them), so each has a fixed size and explicit
// padding that callers leave zero.
#include <cstdint>
#include <cstring>

// The renderer type of a device.
enum GraphicsApiKind : int32_t
{
    ApiKindNone = 4,
    ApiKindGLES2 = 8,
    ApiKindGLES3 = 11,
    ApiKindMetal = 16,
    ApiKindDesktopGL = 17,
};

// How the engine talks to the real device: directly, or through a client that records a
// command stream (replayed inline or by a worker thread).
enum DeviceThreadingMode : int32_t
{
    ThreadingDirect = 0,
    ThreadingClientInline = 1,
    ThreadingClientWorker = 2,
    ThreadingClientWorkerJobs = 3,
    ThreadingClientWorkerDeviceJobs = 4,
    ThreadingDirectJobs = 5,
};

using TextureID = uint32_t;
using ComputeBufferID = uint32_t;

enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
    kPrimitiveTypeCount = 6,
};

enum CompareFunction : uint8_t
{
    kFuncDisabled = 0,
    kFuncNever = 1,
    kFuncLess = 2,
    kFuncEqual = 3,
    kFuncLEqual = 4,
    kFuncGreater = 5,
    kFuncNotEqual = 6,
    kFuncGEqual = 7,
    kFuncAlways = 8,
    kFuncCount = 9,
};

enum StencilOp : uint8_t
{
    kStencilOpKeep = 0,
    kStencilOpZero = 1,
    kStencilOpReplace = 2,
    kStencilOpIncrSat = 3,
    kStencilOpDecrSat = 4,
    kStencilOpInvert = 5,
    kStencilOpIncrWrap = 6,
    kStencilOpDecrWrap = 7,
    kStencilOpCount = 8,
};

enum BlendMode : uint8_t
{
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kBlendSrcColor = 3,
    kBlendOneMinusDstColor = 4,
    kBlendSrcAlpha = 5,
    kBlendOneMinusSrcColor = 6,
    kBlendDstAlpha = 7,
    kBlendOneMinusDstAlpha = 8,
    kBlendSrcAlphaSaturate = 9,
    kBlendOneMinusSrcAlpha = 10,
    kBlendModeCount = 11,
};

// 0-4 arithmetic, 5-20 logical operations, 21-35 advanced equations (colour and alpha equal).
enum BlendOp : uint8_t
{
    kBlendOpAdd = 0,
    kBlendOpSub = 1,
    kBlendOpRevSub = 2,
    kBlendOpMin = 3,
    kBlendOpMax = 4,
    kBlendOpLogicalClear = 5,
    kBlendOpLogicalSet = 6,
    kBlendOpLogicalCopy = 7,
    kBlendOpLogicalCopyInverted = 8,
    kBlendOpLogicalNoop = 9,
    kBlendOpLogicalInvert = 10,
    kBlendOpLogicalAnd = 11,
    kBlendOpLogicalNand = 12,
    kBlendOpLogicalOr = 13,
    kBlendOpLogicalNor = 14,
    kBlendOpLogicalXor = 15,
    kBlendOpLogicalEquiv = 16,
    kBlendOpLogicalAndReverse = 17,
    kBlendOpLogicalAndInverted = 18,
    kBlendOpLogicalOrReverse = 19,
    kBlendOpLogicalOrInverted = 20,
    kBlendOpMultiply = 21,
    kBlendOpScreen = 22,
    kBlendOpOverlay = 23,
    kBlendOpDarken = 24,
    kBlendOpLighten = 25,
    kBlendOpColorDodge = 26,
    kBlendOpColorBurn = 27,
    kBlendOpHardLight = 28,
    kBlendOpSoftLight = 29,
    kBlendOpDifference = 30,
    kBlendOpExclusion = 31,
    kBlendOpHSLHue = 32,
    kBlendOpHSLSaturation = 33,
    kBlendOpHSLColor = 34,
    kBlendOpHSLLuminosity = 35,
    kBlendOpCount = 36,
};

enum CullMode : int32_t
{
    kCullUnknown = -1,
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
};

enum ColorWriteMask : uint8_t
{
    kColorWriteA = 1,
    kColorWriteB = 2,
    kColorWriteG = 4,
    kColorWriteR = 8,
    kColorWriteAll = 15,
};

// Flags of ClearTargets.
enum GfxClearFlags : uint32_t
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7,
};

constexpr int kMaxSupportedRenderTargets = 8;

struct GfxRenderTargetBlend
{
    uint8_t writeMask = kColorWriteAll;
    uint8_t srcBlend = kBlendOne;
    uint8_t dstBlend = kBlendZero;
    uint8_t srcBlendAlpha = kBlendOne;
    uint8_t dstBlendAlpha = kBlendZero;
    uint8_t blendOp = kBlendOpAdd;
    uint8_t blendOpAlpha = kBlendOpAdd;
    uint8_t padding = 0;
};

// 68 bytes: eight per-target entries, then the separate-blending and alpha-to-mask bytes.
struct GfxBlendState
{
    GfxRenderTargetBlend renderTarget[kMaxSupportedRenderTargets];
    uint8_t separateMRTBlend = 0;
    uint8_t alphaToMask = 0;
    uint8_t padding[2] = {0, 0};
};

// 2 bytes.
struct GfxDepthState
{
    uint8_t depthWrite = 1;
    uint8_t depthFunc = kFuncLEqual;
};

// 12 bytes: front and back faces each {compare, pass, fail, depth-fail}.
struct GfxStencilState
{
    uint8_t stencilEnable = 0;
    uint8_t readMask = 0xFF;
    uint8_t writeMask = 0xFF;
    uint8_t stencilFuncFront = kFuncAlways;
    uint8_t stencilPassOpFront = kStencilOpKeep;
    uint8_t stencilFailOpFront = kStencilOpKeep;
    uint8_t stencilZFailOpFront = kStencilOpKeep;
    uint8_t stencilFuncBack = kFuncAlways;
    uint8_t stencilPassOpBack = kStencilOpKeep;
    uint8_t stencilFailOpBack = kStencilOpKeep;
    uint8_t stencilZFailOpBack = kStencilOpKeep;
    uint8_t padding = 0;
};

// 16 bytes.
struct GfxRasterState
{
    int32_t cullMode = kCullBack;
    int32_t depthBias = 0;
    float slopeScaledDepthBias = 0.0f;
    uint8_t depthClip = 1;
    uint8_t conservative = 0;
    uint8_t padding[2] = {0, 0};
};

static_assert(sizeof(GfxRenderTargetBlend) == 8);
static_assert(sizeof(GfxBlendState) == 68);
static_assert(sizeof(GfxDepthState) == 2);
static_assert(sizeof(GfxStencilState) == 12);
static_assert(sizeof(GfxRasterState) == 16);

// A device's state objects begin with the description they were made from, so a handle can be
// read back as its description.
struct DeviceBlendState { GfxBlendState sourceState; };
struct DeviceDepthState { GfxDepthState sourceState; };
struct DeviceStencilState { GfxStencilState sourceState; };
struct DeviceRasterState { GfxRasterState sourceState; };

template<typename State>
inline bool GfxStateEqual(const State& a, const State& b)
{
    return std::memcmp(&a, &b, sizeof(State)) == 0;
}

// Target bits of a buffer description.
enum GfxBufferTarget : uint32_t
{
    kGfxBufferTargetVertex = 1u << 0,
    kGfxBufferTargetIndex = 1u << 1,
    kGfxBufferTargetComputeFirst = 1u << 4,   // bits 4 to 8: the compute kinds
    kGfxBufferTargetComputeMask = 0x1F0u,
    kGfxBufferTargetWithCounterMin = 64u,     // a low byte of 64 or more: a compute buffer with a counter
    kGfxBufferTargetIndirectArguments = 1u << 8,  // the compute kind that can feed indirect draws and dispatches
};

enum GfxBufferMode : int32_t
{
    kGfxBufferModeImmutable = 0,
    kGfxBufferModeDynamic = 1,
    kGfxBufferModeCircular = 2,
    kGfxBufferModeStreamOut = 3,
    kGfxBufferModeSubUpdates = 4,
};

struct GfxBufferDesc
{
    uint64_t size = 0;
    uint32_t target = 0;
    int32_t usage = kGfxBufferModeImmutable;
    uint32_t stride = 0;
    ComputeBufferID bufferID = 0;
};

enum TextureDimension : int32_t
{
    kTexDimUnknown = -1,
    kTexDimNone = 0,
    kTexDimAny = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDim2DArray = 5,
    kTexDimCubeArray = 6,
};

// Vertex attribute channels of a mesh; bit i of a channel mask is channel i.
enum ShaderChannel : int32_t
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelTangent = 2,
    kShaderChannelColor = 3,
    kShaderChannelTexCoord0 = 4,
    kShaderChannelTexCoord1 = 5,
    kShaderChannelTexCoord2 = 6,
    kShaderChannelTexCoord3 = 7,
    kShaderChannelTexCoord4 = 8,
    kShaderChannelTexCoord5 = 9,
    kShaderChannelTexCoord6 = 10,
    kShaderChannelTexCoord7 = 11,
    kShaderChannelBlendWeights = 12,
    kShaderChannelBlendIndices = 13,
    kShaderChannelCount = 14,
};

enum VertexFormat : uint8_t
{
    kVertexFormatFloat = 0,
    kVertexFormatFloat16 = 1,
    kVertexFormatColor = 2,
    kVertexFormatUNorm8 = 3,
    kVertexFormatSNorm8 = 4,
    kVertexFormatUNorm16 = 5,
    kVertexFormatSNorm16 = 6,
    kVertexFormatUInt8 = 7,
    kVertexFormatSInt8 = 8,
    kVertexFormatUInt16 = 9,
    kVertexFormatSInt16 = 10,
    kVertexFormatUInt32 = 11,
    kVertexFormatSInt32 = 12,
    kVertexFormatCount = 13,
};

// Bytes of one component of each vertex format.
constexpr uint8_t kVertexFormatComponentSize[kVertexFormatCount] = {4, 2, 1, 1, 1, 2, 2, 1, 1, 2, 2, 4, 4};

// One channel of a vertex layout; a channel whose four bytes are zero is absent.
struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0; // low 4 bits; the high 4 bits are carried along

    bool IsValid() const { return (stream | offset | format | dimension) != 0; }
    uint8_t GetDimension() const { return dimension & 0xF; }
};
static_assert(sizeof(ChannelInfo) == 4);

struct VertexChannelsInfo
{
    ChannelInfo channels[kShaderChannelCount];
};

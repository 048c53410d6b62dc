/*
 * Derives a horizontal billboard orientation from the camera matrix and publishes it through three
 * builtin shader vectors and one keyword. BeginBillboardState snapshots the current values,
 * SetBillboardCameraParameters overwrites them and marks the state, and EndBillboardState restores
 * the snapshot only if that mark is set. The keyword and the vertex format are both registered
 * before first use, by a start-up hook and a static initialiser.
 */
#include "Runtime/Graphics/BillboardCameraParameters.h"

#include <cmath>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
constexpr float kTwoPi = 6.2831855f;

// Indices into the builtin vector array. A slot stays -1 unless the lookup sets it; Read then
// yields zeros and Write does nothing.
struct BillboardSlots
{
    int32_t normal = -1;
    int32_t tangent = -1;
    int32_t cameraParams = -1;
};

// Looked up per use: the tables are rebuilt when the engine restarts.
BillboardSlots Slots()
{
    BillboardSlots slots;
    FindBuiltinVector("orvan_BillboardNormal", &slots.normal);
    FindBuiltinVector("orvan_BillboardTangent", &slots.tangent);
    FindBuiltinVector("orvan_BillboardCameraParams", &slots.cameraParams);
    return slots;
}

uint32_t FaceCameraKeyword()
{
    return RegisterShaderKeyword("BILLBOARD_FACE_CAMERA_POS", kShaderKeywordEngineFeature);
}

Vector4f Read(const BuiltinShaderParams& builtins, int32_t slot)
{
    return slot >= 0 ? builtins.vectors[slot] : Vector4f(0, 0, 0, 0);
}

void Write(BuiltinShaderParams& builtins, int32_t slot, const Vector4f& value)
{
    if (slot < 0)
        return;
    builtins.vectors[slot] = value;
    // Reached only when a value was stored, so a missing slot does not flag the parameters as
    // changed.
    builtins.changed = 1;
}

// A zero vector comes back as it is, which avoids dividing by zero.
Vector3f Normalized(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? Vector3f(v.x / length, v.y / length, v.z / length) : v;
}

// Packs the three channels back to back in stream 0: each offset is the sum of the byte sizes
// before it. The offset is stored in eight bits, so the channels have to start below byte 256.
StaticVertexFormat& MakeBillboardVertexFormat()
{
    static StaticVertexFormat format;
    VertexChannelsInfo layout{};
    uint32_t offset = 0;
    for (int channel : {int(kShaderChannelVertex), int(kShaderChannelTexCoord0), int(kShaderChannelTexCoord0) + 1})
    {
        VertexChannelFormat f = DefaultVertexChannelsLayout().channels[channel];
        if (channel == kShaderChannelTexCoord0)
            f.dimension = 4;
        layout.channels[channel] = {0, uint8_t(offset), f.format, f.dimension};
        offset += ChannelByteSize(layout.channels[channel]);
    }
    RegisterStaticVertexFormat(format, layout);
    return format;
}

// At start-up, after the keyword registry, so that shaders naming the keyword find it with its type.
void RegisterBillboardKeyword(void*)
{
    FaceCameraKeyword();
}
RuntimeInitRegistration s_BillboardKeywordInit(&RegisterBillboardKeyword, nullptr, kRuntimeInitOrderAfterDefault);

// Registered during static initialisation, as the engine's other static formats.
[[maybe_unused]] StaticVertexFormat& s_BillboardVertexFormat = MakeBillboardVertexFormat();
}

// Must run before the parameters are set, because SetBillboardCameraParameters returns early while
// the two pointers are null. Both referenced objects have to outlive the state.
void BeginBillboardState(BillboardState& state, ShaderKeywordSet& keywords, BuiltinShaderParams& builtins)
{
    const BillboardSlots slots = Slots();
    state.keywords = &keywords;
    state.builtins = &builtins;
    state.savedNormal = Read(builtins, slots.normal);
    state.savedTangent = Read(builtins, slots.tangent);
    state.savedCameraParams = Read(builtins, slots.cameraParams);
    state.savedKeyword = keywords.IsEnabled(FaceCameraKeyword());
    state.changed = false;
}

void SetBillboardCameraParameters(BillboardState& state, bool faceCameraPosition, const Matrix4x4f& cameraMatrix, const Vector3f& cameraPosition)
{
    if (state.keywords == nullptr || state.builtins == nullptr)
        return;
    ComputeBillboardCameraParameters(*state.keywords, *state.builtins, faceCameraPosition, cameraMatrix, cameraPosition);
    state.changed = true;
}

float ComputeBillboardCameraParameters(ShaderKeywordSet& keywords, BuiltinShaderParams& builtins, bool faceCameraPosition,
    const Matrix4x4f& cameraMatrix, const Vector3f& cameraPosition)
{
    const uint32_t keyword = FaceCameraKeyword();
    if (faceCameraPosition)
        keywords.Enable(keyword);
    else
        keywords.Disable(keyword);
    const Vector3f up(0, 1, 0);
    // Third row of the matrix, the camera's z axis in world space when a world-to-camera matrix is
    // passed.
    const Vector3f forward(cameraMatrix.Get(2, 0), cameraMatrix.Get(2, 1), cameraMatrix.Get(2, 2));
    // The cross product with the up axis has no y part, so the quad stays upright however the
    // camera pitches. With an identity matrix, forward is (0, 0, 1), the normal (-1, 0, 0), the
    // tangent (0, 0, 1) and the angle atan2(1, 0), a quarter turn.
    Vector3f normal = Cross(forward, up);
    // Looking straight up or down: the camera's right axis.
    if (normal.x * normal.x + normal.y * normal.y + normal.z * normal.z <= 1e-6f)
        normal = Vector3f(cameraMatrix.Get(0, 0), cameraMatrix.Get(0, 1), cameraMatrix.Get(0, 2));
    else
        normal = Normalized(normal);
    const Vector3f tangent = Normalized(Cross(up, normal));
    float angle = std::atan2(-normal.x, normal.z);
    // atan2 gives -pi to pi; negative results move up a full turn, so a normal of (1, 0, 0) gives
    // 3 pi / 2 instead of -pi / 2.
    if (angle < 0.0f)
        angle += kTwoPi;
    const BillboardSlots slots = Slots();
    Write(builtins, slots.normal, Vector4f(normal.x, normal.y, normal.z, 0.0f));
    Write(builtins, slots.tangent, Vector4f(tangent.x, tangent.y, tangent.z, 0.0f));
    Write(builtins, slots.cameraParams, Vector4f(cameraPosition.x, cameraPosition.y, cameraPosition.z, angle));
    return angle;
}

// Setting the parameters several times between begin and end still restores the values from before
// the first set, as only BeginBillboardState takes the snapshot.
void EndBillboardState(BillboardState& state)
{
    if (!state.changed || state.keywords == nullptr || state.builtins == nullptr)
        return;
    const uint32_t keyword = FaceCameraKeyword();
    if (state.savedKeyword)
        state.keywords->Enable(keyword);
    else
        state.keywords->Disable(keyword);
    const BillboardSlots slots = Slots();
    Write(*state.builtins, slots.normal, state.savedNormal);
    Write(*state.builtins, slots.tangent, state.savedTangent);
    Write(*state.builtins, slots.cameraParams, state.savedCameraParams);
    // A second call then does nothing and cannot overwrite values written later.
    state.changed = false;
}

StaticVertexFormat& GetBillboardVertexFormat()
{
    return s_BillboardVertexFormat;
}

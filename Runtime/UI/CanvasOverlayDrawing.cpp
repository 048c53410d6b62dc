// Screen-space overlay canvases, drawn per display after every camera: one clear of the target,
// a viewport and screen parameters of the display's size, then each canvas's batches in order with
// its nested canvases at their markers.
#include <cmath>

#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/SceneCullingMask.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/XRDevice.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasDrawing.h"
#include "Runtime/UI/CanvasManager.h"

namespace UI
{
namespace
{
// Bit 63 alone. RenderOverlayCanvases compares for equality, so a canvas whose GameObject carries
// further mask bits is skipped just like one without this bit.
constexpr uint64_t kDefaultSceneCullingMask = uint64_t(1) << 63;
const char* const kClipRectKeyword = "ORVAN_UI_CLIP_RECT";

void WriteScreenParameters(GfxDevice& device, float width, float height)
{
    int32_t index = -1;
    // The index points into the device's vector table, so it is checked against both ends before
    // the write. For 1920 by 1080 the value is (1920, 1080, 1 + 1/1920, 1 + 1/1080); a side of
    // zero leaves its term at 1 instead of dividing by zero.
    if (FindBuiltinVector("_ScreenParams", &index) && index >= 0 && index < BuiltinShaderParams::kVectorCount)
        device.GetBuiltinParams().vectors[index] =
            Vector4f(width, height, 1.0f + (width != 0.0f ? 1.0f / width : 0.0f), 1.0f + (height != 0.0f ? 1.0f / height : 0.0f));
}

// Runs once per display, ahead of its first overlay canvas. The canvas drawing below does not set
// the viewport, screen parameters or depth-test mode again, so it depends on this having run.
void SetupOverlayRendering(GfxDevice& device, int display)
{
    device.ClearTargets(4, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    float width = 0.0f, height = 0.0f;
    DisplayRenderSize(display, width, height);
    device.SetViewportRect(RoundRectToPixels(Rectf(0, 0, width, height)));
    WriteScreenParameters(device, width, height);
    SetGlobalCanvasZTestMode(kCanvasZTestAlways);
}

void DrawOverlayBatch(Canvas& canvas, const CanvasBatch& batch, GfxDevice& device)
{
    CanvasBatchSet& set = canvas.GetBatchSet();
    Material* material = dynamic_cast<Material*>(InstanceIdToObject(batch.materialId));
    ShaderPassContext* context = GetSharedPassContext();
    // A batch without a material or vertex buffer is dropped silently, before the keyword or any
    // device state is touched.
    if (material == nullptr || context == nullptr || set.geometry == nullptr || set.geometry->vertexBuffer == nullptr)
        return;
    // Lives for the whole pass loop, so every pass is applied with the keyword state this batch
    // needs; on return the destructor puts the material's former state back.
    ScopedClipRectKeyword keyword(*material, BatchUsesClipRect(set, batch));
    // Layout and stride must come from the same flags, the root canvas's, which
    // UpdateCanvasBatches also hands to the geometry jobs. A nested canvas's own flags could place
    // the channels at other offsets than the vertices have.
    VertexDeclaration* declaration = device.LookupVertexLayout(CanvasVertexLayout(canvas.GetRootCanvas()->GetAdditionalShaderChannelsFlag()));
    GfxBuffer* vertexBuffer = set.geometry->vertexBuffer;
    const int stride = int(CanvasVertexStride(canvas.GetRootCanvas()->GetAdditionalShaderChannelsFlag()));
    for (int32_t pass = 0; pass < material->GetPassCount(); ++pass)
    {
        // A pass that yields -1 is left out; the remaining passes still draw.
        if (ApplyMaterialPass(material, pass, context, 0) == -1)
            continue;
        // With firstDrawCall 4 and drawCallCount 3, calls 4, 5 and 6 are drawn, and again for
        // every further pass.
        for (int32_t c = batch.firstDrawCall; c < batch.firstDrawCall + batch.drawCallCount; ++c)
        {
            const CanvasDrawCall& call = set.drawCalls[size_t(c)];
            // Applied after the pass and per call, so the call's own properties are the last ones
            // set before its geometry is drawn.
            if (call.propertySheet != nullptr)
                device.ApplyPropertySheet(call.propertySheet);
            device.DrawGeometry(set.geometry->indexBuffer, 2, &vertexBuffer, &stride, 1, &call.range, 1, declaration);
        }
    }
}
}

// One draw call with a non-zero value is enough to turn the keyword on for the whole batch. Calls
// without a sheet, or whose sheet lacks the property, count as unclipped.
bool BatchUsesClipRect(const CanvasBatchSet& set, const CanvasBatch& batch)
{
    const FastPropertyName useClip = GetCanvasPropertyNames().useClipRect;
    for (int32_t c = batch.firstDrawCall; c < batch.firstDrawCall + batch.drawCallCount; ++c)
    {
        const ShaderPropertySheet* sheet = set.drawCalls[size_t(c)].propertySheet;
        if (sheet == nullptr)
            continue;
        const int position = sheet->FindProperty(useClip, kShaderPropFloat);
        if (position >= 0 && sheet->GetFloat(position) != 0.0f)
            return true;
    }
    return false;
}

void SetGlobalCanvasZTestMode(float mode)
{
    // Resolved on the first call and then kept, so later calls skip the name lookup. Without a
    // shared pass context the mode is dropped, not remembered for later.
    static FastPropertyName s_Name;
    if (!s_Name.IsValid())
        InitFastPropertyName(s_Name, "orvan_GUIZTestMode");
    if (ShaderPassContext* context = GetSharedPassContext())
        context->properties.SetFloat(s_Name, mode);
}

ScopedClipRectKeyword::ScopedClipRectKeyword(Material& material, bool clipping) : m_Material(material)
{
    // Recorded before any change, since the destructor returns to this state. The material is held
    // by reference and has to outlive this object.
    m_WasEnabled = material.IsKeywordEnabled(kClipRectKeyword);
    if (clipping && !m_WasEnabled)
        material.EnableKeyword(kClipRectKeyword);
    else if (!clipping && m_WasEnabled)
        material.DisableKeyword(kClipRectKeyword);
}

ScopedClipRectKeyword::~ScopedClipRectKeyword()
{
    // Asks for the present state instead of assuming the constructor's, so a change made in
    // between is undone too, and a keyword already back in its former state is not touched.
    const bool now = m_Material.IsKeywordEnabled(kClipRectKeyword);
    if (now != m_WasEnabled)
    {
        if (m_WasEnabled)
            m_Material.EnableKeyword(kClipRectKeyword);
        else
            m_Material.DisableKeyword(kClipRectKeyword);
    }
}

// The offset is a running byte count over one interleaved vertex. Without flags, position (12),
// color (4) and the first texture coordinates (8) end at 24. With normal and tangent, color starts
// at 12 + 12 + 16 = 40 and the vertex ends at 52. All channels together reach 76, which fits the
// uint8_t.
VertexChannelsInfo CanvasVertexLayout(int32_t channelFlags)
{
    VertexChannelsInfo layout{};
    uint8_t offset = 0;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, offset, kVertexFormatFloat, 3};
    offset += 12;
    if (channelFlags & kCanvasChannelNormal)
    {
        layout.channels[kShaderChannelNormal] = ChannelInfo{0, offset, kVertexFormatFloat, 3};
        offset += 12;
    }
    if (channelFlags & kCanvasChannelTangent)
    {
        layout.channels[kShaderChannelTangent] = ChannelInfo{0, offset, kVertexFormatFloat, 4};
        offset += 16;
    }
    layout.channels[kShaderChannelColor] = ChannelInfo{0, offset, kVertexFormatUNorm8, 4};
    offset += 4;
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, offset, kVertexFormatFloat, 2};
    offset += 8;
    const int32_t extra[3] = {kCanvasChannelTexCoord1, kCanvasChannelTexCoord2, kCanvasChannelTexCoord3};
    for (int u = 0; u < 3; ++u)
        if (channelFlags & extra[u])
        {
            // Relies on the three texture coordinate channels having consecutive numbers. Absent
            // ones leave no gap: with only kCanvasChannelTexCoord3 set, it starts at 24, right
            // behind the first set.
            layout.channels[kShaderChannelTexCoord1 + u] = ChannelInfo{0, offset, kVertexFormatFloat, 2};
            offset += 8;
        }
    return layout;
}

void DrawOverlayCanvas(Canvas& canvas)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDeviceInstance();
    CanvasBatchSet& set = canvas.GetBatchSet();
    // Jobs fill the batches, so nothing in the set may be read before this wait.
    WaitCanvasBatches(set);
    const dynamic_array<Canvas*>& nested = canvas.GetNestedCanvases();
    size_t nextNested = 0;
    // Without batches there are no markers to place the nested canvases, so they draw in list
    // order.
    if (set.batches.empty())
    {
        for (Canvas* child : nested)
            DrawOverlayCanvas(*child);
        return;
    }
    DeviceMatricesState saved;
    SaveDeviceMatrices(saved, device);
    Matrix4x4f identity;
    identity.SetIdentity();
    for (const CanvasBatch& batch : set.batches)
    {
        if (batch.isNestedCanvas)
        {
            // Markers and nested canvases are paired by position: the first marker draws
            // nested[0], the second nested[1]. A marker beyond the end of the list draws nothing.
            if (nextNested < nested.size())
                DrawOverlayCanvas(*nested[nextNested++]);
            continue;
        }
        // The overlay projection already contains the root's local-to-world matrix, so view and
        // world stay identity; a world matrix here would apply the placement twice.
        device.LoadProjectionMatrix(canvas.GetOverlayProjection());
        device.LoadViewMatrix(identity);
        device.LoadWorldMatrix(identity);
        DrawOverlayBatch(canvas, batch, device);
    }
    RestoreDeviceMatrices(saved);
}

namespace
{
// An overlay draws while a head-mounted display shows something else: say so once.
void WarnOverlayCanvasInVR(CanvasManager& manager, Canvas& canvas)
{
    const IXRDevice* xr = GetXRDevice();
    if (xr == nullptr || !xr->IsVRActive() || manager.IsOverlayVrWarningShown())
        return;
    GameObject* gameObject = canvas.GetGameObjectPtr();
    const char* name = gameObject != nullptr ? gameObject->GetName() : "";
    const core::string message = name[0] != '\0'
        ? FormatString("A Canvas named \"%s\" with a render mode of ScreenSpaceOverlay is being used while VR is also enabled. This Canvas "
                       "will continue to incur a rendering cost, but will not be visible while in VR. Is this intentional?", name)
        : core::string("A Canvas with a render mode of ScreenSpaceOverlay is being used while VR is also enabled. This Canvas will continue "
                       "to incur a rendering cost, but will not be visible while in VR. Is this intentional?");
    WarningStringObject(message.c_str(), gameObject != nullptr ? gameObject->GetInstanceID() : 0);
    // The flag belongs to the manager, not the canvas: after the first warning all other overlay
    // canvases stay silent until ResetOverlayVrWarning clears it.
    manager.SetOverlayVrWarningShown(true);
}
}

void RenderOverlayCanvases(int display)
{
    CanvasManager* manager = GetCanvasManagerPtr();
    if (manager == nullptr || !IsGfxDeviceCreated())
        return;
    bool setUp = false;
    dynamic_array<Canvas*> canvases(manager->GetCanvases());
    for (Canvas* canvas : canvases)
    {
        if (canvas->GetEffectiveRenderMode() != kCanvasScreenSpaceOverlay || canvas->GetRootCanvas()->GetTargetDisplay() != display)
            continue;
        // Setup waits for the first canvas that matches the display, so a display without overlay
        // canvases is not cleared.
        if (!setUp)
        {
            SetupOverlayRendering(GetGfxDeviceInstance(), display);
            setUp = true;
        }
        GameObject* gameObject = canvas->GetGameObjectPtr();
        if (gameObject != nullptr && SceneCullingMaskOf(*gameObject) != kDefaultSceneCullingMask)
            continue;
        WarnOverlayCanvasInVR(*manager, *canvas);
        DrawOverlayCanvas(*canvas);
    }
}
}

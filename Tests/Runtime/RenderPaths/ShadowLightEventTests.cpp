/*
 * Checks what happens around a light's shadow passes: which command buffers run and when, which
 * constants are written, and which caller state comes back. Buffers attached to a light leave
 * recognisable viewport calls on a recording device, and the tests compare that trace with an
 * expected sequence. Other tests read the device's builtin parameters, keywords and stereo mode
 * before, during and after the passes. The fixture owns the device scope and every marker buffer,
 * so lights inside a test may come and go while the buffers live until teardown.
 */
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BillboardCameraParameters.h"
#include "Runtime/Graphics/CommandBuffer/CommandKinds.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/XRDevice.h"
#include "Runtime/RenderPaths/ShadowMapRendering.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Cameras/ShadowMapDeviceScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Marker buffers: one per light event and pass bit (faces 0-5, cascades 6-9, spot 10), each setting a
// viewport whose x is 1000 + event * 100 + bit, so the device's calls show which ran and in what order.
constexpr int kPassBits = 11;
// The base keeps markers apart from the viewports of the maps themselves, which are at most 16
// wide here. The step of 100 per event leaves room for the 11 bits, so event 4 with bit 7 is 1407
// and cannot be confused with another pair.
constexpr int kMarkerBase = 1000;

// A test calls AddMarkers on a light, renders or runs an event, then reads MarkersRun. The call
// log keeps growing until ClearCalls, so a test that compares more than one trace has to clear it
// in between.
class ShadowLightEvents : public orvan::test::TransformObjectTest
{
protected:
    // Each buffer is released once, for the reference obtained when it was created, and before the
    // base class tears down what it set up.
    void TearDown() override
    {
        for (RenderingCommandBuffer* buffer : m_Buffers)
            buffer->Release();
        orvan::test::TransformObjectTest::TearDown();
    }

    // The test holds its own reference: the light's lists take one only where the camera services are installed.
    void AddMarkers(LightSharedSettings& light)
    {
        for (int event = 0; event < kLightEventCount; ++event)
            for (int bit = 0; bit < kPassBits; ++bit)
            {
                RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemRenderer);
                const float viewport[4] = {float(kMarkerBase + event * 100 + bit), 0, 1, 1};
                buffer->AppendCommand(CommandKind::SetViewport, viewport, sizeof(viewport));
                // Each buffer is limited to exactly one pass bit, so a marker in the trace names
                // the pass that let it through.
                AddLightCommandBuffer(light, event, buffer, int32_t(1) << bit);
                m_Buffers.push_back(buffer);
            }
    }

    // Returns the markers in call order with the base removed, so 1407 comes back as 407.
    // Viewports below the base belong to the passes and are dropped.
    std::vector<int> MarkersRun() const
    {
        std::vector<int> markers;
        const std::string prefix = "SetViewportRect(";
        for (const std::string& call : m_Device.Calls())
            if (call.rfind(prefix, 0) == 0)
            {
                // The text after the bracket starts with x, and atoi stops at the first character
                // that is not part of a whole number, so the other arguments need no parsing.
                const int x = std::atoi(call.c_str() + prefix.size());
                if (x >= kMarkerBase)
                    markers.push_back(x - kMarkerBase);
            }
        return markers;
    }

    Vector4f Builtin(const char* name) const
    {
        int32_t index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, &index)) << name;
        // An unknown name has already failed the test; the -1 vector merely avoids indexing with
        // -1 so that the remaining checks can run.
        return index >= 0 ? m_Device.GetBuiltinParams().vectors[index] : Vector4f(-1, -1, -1, -1);
    }

    void SetBuiltin(const char* name, const Vector4f& value)
    {
        int32_t index = -1;
        ASSERT_TRUE(FindBuiltinVector(name, &index)) << name;
        m_Device.GetBuiltinParams().vectors[index] = value;
    }
    static uint32_t FaceCameraKeyword() { return RegisterShaderKeyword("BILLBOARD_FACE_CAMERA_POS", kShaderKeywordEngineFeature); }

    // The two references below bind to members of this scope, and members are initialised in
    // declaration order, so the scope has to stay above them.
    orvan::test::ShadowMapDeviceScope m_Scope;
    orvan::test::RecordingGfxDevice& m_Device = m_Scope.device;
    RenderBufferManager& m_Pool = m_Scope.pool;
    std::vector<RenderingCommandBuffer*> m_Buffers;
};

// Both ends are included: Range(0, 6, 9) is 6, 7, 8, 9 and Range(4, 6, 6) is just 406. The numbers
// leave out the marker base, as MarkersRun does.
std::vector<int> Range(int event, int firstBit, int lastBit)
{
    std::vector<int> markers;
    for (int bit = firstBit; bit <= lastBit; ++bit)
        markers.push_back(event * 100 + bit);
    return markers;
}

// Joins two traces in order, so an expected list reads from left to right as a sequence in time.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Events 0 and 1 run once, before and after the whole map, for all of the light's pass bits
// together. Events 4 and 5 run around each single pass with that pass's bit alone.
TEST_F(ShadowLightEvents, EachLightKindRunsItsBuffersByPassBitAndWritesItsConstants)
{
    struct Case
    {
        const char* name;
        int32_t lightType;
        int32_t cascades;  // directional: cascades built; the second of two left invalid when 1
        std::vector<int> markers;
    };
    // The faces are interleaved, 4 then 5 for face 0 before anything of face 1. Two plain ranges
    // would describe all the before events followed by all the after events.
    const std::vector<int> pointFaces = Range(4, 0, 0) + Range(5, 0, 0) + Range(4, 1, 1) + Range(5, 1, 1) + Range(4, 2, 2) + Range(5, 2, 2) +
                                        Range(4, 3, 3) + Range(5, 3, 3) + Range(4, 4, 4) + Range(5, 4, 4) + Range(4, 5, 5) + Range(5, 5, 5);
    // A directional light's outer events cover bits 6 to 9 even when fewer cascades are drawn. An
    // invalid cascade is skipped along with its own events, so the third case has no 407 or 507.
    const Case cases[] = {
        {"spot", kLightSpot, 0, Range(0, 10, 10) + Range(4, 10, 10) + Range(5, 10, 10) + Range(1, 10, 10)},
        {"directional, two cascades", kLightDirectional, 2, Range(0, 6, 9) + Range(4, 6, 6) + Range(5, 6, 6) + Range(4, 7, 7) + Range(5, 7, 7) + Range(1, 6, 9)},
        {"directional, an invalid second cascade", kLightDirectional, 1, Range(0, 6, 9) + Range(4, 6, 6) + Range(5, 6, 6) + Range(1, 6, 9)},
        {"point", kLightPoint, 0, Range(0, 0, 5) + pointFaces + Range(1, 0, 5)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this the trace would still hold the markers of the case before.
        m_Device.ClearCalls();
        LightSharedSettings light;
        light.type = c.lightType;
        light.range = 10.0f;
        light.shadows.type = 1;
        light.shadows.bias = 0.05f;
        light.lightToWorld.SetTranslate(Vector3f(1, 2, 3));
        light.worldToLight.SetTranslate(Vector3f(-1, -2, -3));
        AddMarkers(light);

        ShadowMapJobHeader* header = CreateShadowMapJobHeader(light);
        ASSERT_NE(header, nullptr);
        header->width = 16;
        // Two cascades lie side by side as 8 x 8 tiles in a 16 x 8 map; the other cases use 16 x
        // 16.
        header->height = c.cascades == 2 ? 8 : 16;
        header->format = kShadowMapFormatDepth;
        header->lightType = c.lightType;
        header->isCubeMap = false;
        header->lightPosition = Vector3f(1, 2, 3);
        header->lightDirection = Vector3f(0, 0, 1);
        header->lightRange = 10.0f;
        header->lightBias = 0.05f;
        header->cascadeCount = std::max(c.cascades, 1);
        // Evaluates to 2 for both directional cases and 0 for spot and point. In the case with one
        // cascade the second still counts as built, so it is the valid flag below that keeps it
        // from being drawn.
        header->cascadesBuilt = 2 * (c.cascades > 0);
        header->atlasColumns = 2;
        header->tileWidth = header->tileHeight = 8;
        for (int k = 0; k < 4; ++k)
        {
            header->cascades[k].valid = k < c.cascades;
            header->cascades[k].projection.SetIdentity();
            header->cascades[k].worldToLight.SetIdentity();
        }
        ShaderPassContext passContext;
        // A caller drawing with its own stencil state (the deferred lights) keeps it around the buffers.
        passContext.applyStencilState = false;
        // Each pass sets the billboard constants for its own camera and puts back the caller's.
        const Vector4f callerParams(7, 8, 9, 1);
        SetBuiltin("orvan_BillboardCameraParams", callerParams);
        RenderTexture* map = RenderShadowMap(*header, passContext, 0);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(MarkersRun(), c.markers);
        EXPECT_EQ(Builtin("orvan_BillboardCameraParams"), callerParams);
        EXPECT_FALSE(passContext.keywords.IsEnabled(FaceCameraKeyword()));
        EXPECT_FALSE(passContext.applyStencilState);
        m_Pool.ReleaseTemporary(map);
        ReleaseShadowMapJobHeader(header);

        // Clip depth runs from -1 to 1 under GL conventions, twice the span of 0 to 1, so the same
        // bias needs twice the value.
        const float glScale = GetGraphicsCaps().glConventions ? 2.0f : 1.0f;
        if (c.lightType == kLightPoint)
        {
            // Near: the larger of the light's near plane and range / 100 up to 0.1; far: range x 1.01.
            const float n = 0.2f, f = 10.1f;
            // The w component is 1 / range, here 1 / 10.
            EXPECT_EQ(Builtin("_LightPositionRange"), Vector4f(1, 2, 3, 0.1f));
            const Vector4f projection = Builtin("_LightProjectionParams");
            // With n = 0.2 and f = 10.1 the first term is 10.1 / -9.9, about -1.020, and the
            // second is 2.02 / -9.9, about -0.204. The light's near plane of 0.2 is used because
            // range / 100 is only 0.1.
            EXPECT_FLOAT_EQ(projection.x, f / (n - f));
            EXPECT_FLOAT_EQ(projection.y, n * f / (n - f));
            EXPECT_FLOAT_EQ(projection.z, 0.05f);
            EXPECT_FLOAT_EQ(projection.w, 0.97f);
            EXPECT_EQ(Builtin("orvan_LightShadowBias"), Vector4f(0.05f * glScale, 0, 0, 0));
            EXPECT_EQ(Builtin("_WorldSpaceLightPos0"), Vector4f(1, 2, 3, 1));
        }
        else if (c.lightType == kLightSpot)
        {
            // Reversed depth turns the direction of the bias round for a spot light. The point
            // light's bias above keeps its sign on every device.
            const float sign = GetGraphicsCaps().usesReversedZ ? -1.0f : 1.0f;
            EXPECT_EQ(Builtin("orvan_LightShadowBias"), Vector4f(0.05f * glScale * sign, 0, 0, 0));
            EXPECT_EQ(Builtin("_WorldSpaceLightPos0"), Vector4f(1, 2, 3, 1));
        }
        else
        {
            // The directional vector points back towards the light, so (0, 0, 1) becomes (0, 0,
            // -1), and w = 0 marks a direction. Spot and point lights store a position with w = 1.
            EXPECT_EQ(Builtin("_WorldSpaceLightPos0"), Vector4f(0, 0, -1, 0));
            EXPECT_FLOAT_EQ(Builtin("orvan_LightShadowBias").y, 1.0f);
        }
        // The light goes out of scope with this pass of the loop, so its lists are emptied first.
        // The buffers themselves stay alive until teardown.
        ClearLightCommandBuffers(light);
    }
}

// The masks are kept in lists parallel to the buffers, so a copy has to carry both in the same
// order or a buffer would run for the wrong pass.
TEST_F(ShadowLightEvents, ACopiedLightKeepsEachBuffersPassMask)
{
    LightSharedSettings light;
    AddMarkers(light);
    LightSharedSettings copy;
    CopyLightSharedSettings(copy, light);
    for (int event = 0; event < kLightEventCount; ++event)
    {
        ASSERT_EQ(copy.commandBufferMasks[event].size(), size_t(kPassBits));
        for (int bit = 0; bit < kPassBits; ++bit)
            EXPECT_EQ(copy.commandBufferMasks[event][size_t(bit)], int32_t(1) << bit);
    }
    m_Device.ClearCalls();
    ShaderPassContext passContext;
    // A mask of -1 has every bit set and lets all eleven buffers of event 2 through in the order
    // they were added. The mask 1 << 3 picks only the fourth buffer of event 3.
    RunLightCommandBuffers(copy, kLightEventBeforeScreenSpaceMask, -1, passContext);
    RunLightCommandBuffers(copy, kLightEventAfterScreenSpaceMask, 1 << 3, passContext);
    EXPECT_EQ(MarkersRun(), Range(2, 0, 10) + Range(3, 3, 3));
    // The original and the copy hold separate lists, so each is cleared on its own; the check
    // below shows that the masks go along with the buffers.
    ClearLightCommandBuffers(light);
    ClearLightCommandBuffers(copy);
    EXPECT_TRUE(copy.commandBufferMasks[0].empty());
}

TEST_F(ShadowLightEvents, APointFaceBillboardsFaceTheLightAndOtherPassesFollowTheirView)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -4));
    for (const int32_t lightType : {kLightPoint, kLightSpot, kLightDirectional})
    {
        SCOPED_TRACE(lightType);
        ShaderPassContext passContext;
        BillboardState state;
        // The state works directly on these keywords and parameters, so the end call below must
        // come while both still exist.
        BeginBillboardState(state, passContext.keywords, m_Device.GetBuiltinParams());
        SetShadowPassBillboard(state, lightType, view, Vector3f(1, 2, 3));
        const Vector4f params = Builtin("orvan_BillboardCameraParams");
        const bool point = lightType == kLightPoint;
        // Only a point light turns the keyword on and passes its position, (1, 2, 3). The other
        // two leave the keyword off and the first three components at zero for this view.
        EXPECT_EQ(passContext.keywords.IsEnabled(FaceCameraKeyword()), point);
        EXPECT_EQ(Vector3f(params.x, params.y, params.z), point ? Vector3f(1, 2, 3) : Vector3f(0, 0, 0));
        EndBillboardState(state);
        EXPECT_FALSE(passContext.keywords.IsEnabled(FaceCameraKeyword()));
    }
}

// Each single-pass stereo mode is off with its keyword while shadow passes draw, and back after.
TEST_F(ShadowLightEvents, ASinglePassStereoModeIsOffWithItsKeywordForTheShadowPasses)
{
    // Each mode has a keyword of its own, and a shader drawn with one but not the other would
    // disagree with the device, so the two are switched together.
    const std::pair<int, uint32_t> modes[] = {{1, 27}, {2, 29}, {3, 30}};
    for (const auto& [mode, keyword] : modes)
    {
        SCOPED_TRACE(mode);
        EXPECT_EQ(SinglePassStereoKeyword(mode), keyword);
        m_Device.SwitchStereoMode(mode);
        ShaderKeywordSet keywords;
        keywords.Reset();
        keywords.Enable(keyword);
        {
            SinglePassStereoSuspension suspension(m_Device, keywords);
            EXPECT_EQ(m_Device.GetSinglePassStereoMode(), 0);
            EXPECT_FALSE(keywords.IsEnabled(keyword));
            // Restoring early must bring back the mode before the scope ends.
            suspension.Restore();
            EXPECT_EQ(m_Device.GetSinglePassStereoMode(), mode);
            // Mode 0 is set by hand so that the destructor can be told apart: if it restored a
            // second time, the old mode would be back and the check after the block would fail.
            m_Device.SwitchStereoMode(0);
        }
        // A second restore (the scope's end) changes nothing.
        EXPECT_EQ(m_Device.GetSinglePassStereoMode(), 0);
        EXPECT_TRUE(keywords.IsEnabled(keyword));
    }
    // Without a stereo mode nothing is touched.
    ShaderKeywordSet keywords;
    keywords.Reset();
    // The keyword is on while the device has no stereo mode. It must survive, because the device's
    // mode decides whether there is anything to suspend.
    keywords.Enable(27);
    {
        SinglePassStereoSuspension suspension(m_Device, keywords);
        EXPECT_TRUE(keywords.IsEnabled(27));
    }

    // Around a whole map: the caller's mode and keyword are back.
    LightSharedSettings light;
    ShadowMapJobHeader* header = orvan::test::MakeSpotDepthMapHeader(light);
    ShaderPassContext passContext;
    // Sets mode 2 together with its keyword 29, as a caller in the middle of a stereo render would
    // have them.
    passContext.keywords.Enable(29);
    m_Device.SwitchStereoMode(2);
    RenderTexture* map = RenderShadowMap(*header, passContext, 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(m_Device.GetSinglePassStereoMode(), 2);
    EXPECT_TRUE(passContext.keywords.IsEnabled(29));
    // The fixture's device goes back to mode 0 before the map and the header are released.
    m_Device.SwitchStereoMode(0);
    m_Pool.ReleaseTemporary(map);
    ReleaseShadowMapJobHeader(header);
}

// Stands for an active headset that asks for depth format 1, the 16-bit one.
struct NarrowDepthXR final : IXRDevice
{
    bool IsVRActive() const override { return true; }
    int32_t GetShadowMapDepthFormat() const override { return 1; }
};

// A device renderer that may take the wider depth buffer gets it as the tier asks, unless the XR
// device asks for the 16-bit one; every other renderer gets 16-bit.
TEST_F(ShadowLightEvents, TheMapsDepthBufferFollowsTheRendererAndTheXRDevice)
{
    struct WideDepthDevice final : orvan::test::RecordingGfxDevice
    {
        explicit WideDepthDevice(int32_t renderer) { m_Renderer = GraphicsApiKind(renderer); }
    };
    NarrowDepthXR xr;
    struct Case
    {
        int32_t renderer;
        bool xr;
        int32_t depth;
    };
    // The header asks for format 2 each time, so a result of 1 means the request was overruled: by
    // the XR device in the second case and by the renderer in the last two.
    const Case cases[] = {{2, false, 2}, {2, true, 1}, {18, false, 2}, {int32_t(ApiKindGLES3), false, 1}, {int32_t(ApiKindMetal), false, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        WideDepthDevice device(c.renderer);
        // This device lives for one pass of the loop, so the global pointer has to return to the
        // fixture's device before the pass ends.
        SetGfxDeviceInstance(&device);
        SetXRDevice(c.xr ? &xr : nullptr);
        LightSharedSettings light;
        ShadowMapJobHeader* header = orvan::test::MakeSpotDepthMapHeader(light);
        header->depthFormat = 2;
        ShaderPassContext passContext;
        RenderTexture* map = RenderShadowMap(*header, passContext, 0);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->GetDesc().depthFormat, c.depth);
        m_Pool.ReleaseTemporary(map);
        // The pool is emptied while the device that made the map is still installed, and the next
        // case cannot be given a map left over from this one.
        m_Pool.Cleanup();
        ReleaseShadowMapJobHeader(header);
        SetXRDevice(nullptr);
        SetGfxDeviceInstance(&m_Device);
    }
}
}

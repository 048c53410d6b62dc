// The GL and Graphics internal calls through the managed wrappers, and the texture pixel and
// creation calls: matrix stacks, primitive modes, the render-target refusals, pixel writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/DrawTextureArguments.h"
#include "Managed/Engine/CoreModule/GL.h"
#include "Managed/Engine/CoreModule/GUIElements.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Mono/Bindings/GraphicsBindings.h"
#include "Runtime/Mono/Bindings/TextureCreationBindings.h"
#include "Runtime/Mono/Bindings/TextureDataBindings.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/GUIElements.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
using ManagedGL = Managed::OrvanEngine::GL;
using ManagedTexture2D = Managed::OrvanEngine::Texture2D;

// Sees the primitive and channel mask immediate drawing starts with, and the render targets bound.
class ImmediateDevice final : public orvan::test::RecordingGfxDevice
{
public:
    // The overrides only append to the vectors or bump the counter, so a test reads what reached
    // the device after the call has returned. Nothing here resets them; a test that loops over
    // cases clears them itself.
    void ImmBegin(GfxPrimitiveType kind, uint32_t channelMask) override { begins.push_back({int(kind), channelMask}); }
    void ImmEnd() override { ++ends; }
    // The setup is copied, so its counts and actions can still be read once the caller's own setup
    // is gone.
    void SetRenderTargets(const RenderTargetSetup& setup) override { bound.push_back(setup); }
    std::vector<std::pair<int, uint32_t>> begins;
    int ends = 0;
    std::vector<RenderTargetSetup> bound;
};

// Puts a recording device in the process-wide device slot for one test. The matrix stacks and the
// immediate channel mask are global too, so they are reset on the way in and on the way out;
// otherwise a test that leaves pushes behind would change the depth the next one starts from.
class GraphicsBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // Kept so that TearDown can put it back: the recording device is a member of the fixture
        // and dies with it, and the slot must not go on pointing there.
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        ResetGLMatrixStacks();
        SetImmediatePassChannels(0);
    }
    void TearDown() override
    {
        ResetGLMatrixStacks();
        SetImmediatePassChannels(0);
        // The base teardown runs before the device is swapped back, so whatever it releases still
        // meets the recording device.
        BindingTest::TearDown();
        SetGfxDeviceInstance(previous);
    }

    // An identity with x in row 0, column 3, so that one float tells the matrices of a test apart:
    // the fifteenth pushed reads 15 there.
    static Matrix4x4f Translation(float x)
    {
        Matrix4x4f matrix;
        matrix.SetIdentity();
        matrix.Get(0, 3) = x;
        return matrix;
    }

    ImmediateDevice device;
    GfxDevice* previous = nullptr;
};

TEST_F(GraphicsBindingTest, FifteenPushesFitTheSixteenthIsRefusedAndPopsRestoreInOrder)
{
    orvan::test::LogCapture log;
    // Without a push, a pop reports the empty stack and applies the identity of the first slot.
    device.LoadWorldMatrix(Translation(9.0f));
    ManagedGL::PopMatrix();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Matrix stack empty"});
    Matrix4x4f identity;
    identity.SetIdentity();
    // The comparison is by bytes, so a -0.0 where the identity has 0.0 would fail although the two
    // floats compare equal.
    EXPECT_EQ(std::memcmp(&device.QueryWorldMatrix(), &identity, sizeof(identity)), 0);
    EXPECT_EQ(std::memcmp(&device.QueryProjectionMatrix(), &identity, sizeof(identity)), 0);
    log.Clear();
    for (int i = 1; i <= 15; ++i)
    {
        device.LoadWorldMatrix(Translation(float(i)));
        ManagedGL::PushMatrix();
    }
    EXPECT_EQ(log.Count(), 0u);
    device.LoadWorldMatrix(Translation(16.0f));
    ManagedGL::PushMatrix();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Matrix stack full depth reached"});
    // The depth counts the bottom slot: fifteen pushes from a reset stack give 16, and at that
    // depth the next push is refused.
    EXPECT_EQ(GetGLWorldMatrixStack().GetDepth(), 16);
    // The refused push stored nothing: the first pop goes back to the fifteenth matrix.
    ManagedGL::PopMatrix();
    EXPECT_EQ(device.QueryWorldMatrix().Get(0, 3), 15.0f);
    log.Clear();
    // The pop above left depth 15. Fourteen of these pops bring back matrices 14 down to 1 and
    // leave depth 1; the fifteenth finds the stack empty, which is why exactly one message is
    // expected.
    for (int i = 0; i < 15; ++i)
        ManagedGL::PopMatrix();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Matrix stack empty"});
    // The bottom slot holds the first matrix pushed.
    EXPECT_EQ(device.QueryWorldMatrix().Get(0, 3), 1.0f);
}

TEST_F(GraphicsBindingTest, BeginMapsTheFiveModesAndRaisesForTheRest)
{
    // Differs from the 0 that SetUp leaves, so the check in the loop shows that Begin hands the
    // current pass channels to the device.
    SetImmediatePassChannels(0x13);
    // Each pair is the mode a script passes and the device primitive it must become; the numbers
    // do not agree, so mode 4 has to arrive as primitive 0 and mode 7 as primitive 2.
    const struct
    {
        int32_t mode;
        int primitive;
    } accepted[] = {{1, 3}, {2, 4}, {4, 0}, {5, 1}, {7, 2}};
    for (const auto& c : accepted)
    {
        device.begins.clear();
        EXPECT_EQ(Raised([&] { ManagedGL::Begin(c.mode); }), "nothing") << c.mode;
        // An ASSERT, because the next two lines index the first element and would read an empty
        // vector if Begin had not reached the device.
        ASSERT_EQ(device.begins.size(), 1u) << c.mode;
        EXPECT_EQ(device.begins[0].first, c.primitive) << c.mode;
        EXPECT_EQ(device.begins[0].second, 0x13u) << c.mode;
    }
    device.begins.clear();
    for (int32_t mode : {0, 3, 6, 8, -1})
        EXPECT_EQ(Raised([&] { ManagedGL::Begin(mode); }), "ArgumentException: Invalid mode for GL.Begin: " + std::to_string(mode));
    // The exception comes before the device call, so a refused mode leaves no primitive begun.
    EXPECT_TRUE(device.begins.empty());
    // Five Begins were accepted above without an End between them; one End still reaches the
    // device exactly once.
    ManagedGL::End();
    EXPECT_EQ(device.ends, 1);
}

TEST_F(GraphicsBindingTest, LoadOrthoSetsTheUnitProjectionAndIdentityView)
{
    // Starts the view with a 3 in the checked element, so reading 0 afterwards proves that
    // LoadOrtho replaced the view and did not merely leave an identity alone.
    device.LoadViewMatrix(Translation(3.0f));
    ManagedGL::LoadOrtho();
    Matrix4x4f expected;
    // x and y run from 0 to 1 and depth from -1 to 100. The result is compared by bytes, so
    // LoadOrtho has to arrive at the same rounding, not just at close values.
    expected.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    EXPECT_EQ(std::memcmp(&device.QueryProjectionMatrix(), &expected, sizeof(expected)), 0);
    EXPECT_EQ(device.QueryViewMatrix().Get(0, 3), 0.0f);
}

// Surfaces for the render-target checks: screen or texture, memoryless or not, with actions.
RenderSurfaceBase Surface(bool screen, bool memoryless = false, uint8_t load = 0, uint8_t store = 0, bool colour = true)
{
    RenderSurfaceBase surface{};
    surface.colorSurface = colour ? 1 : 0;
    surface.width = surface.height = surface.scaledWidth = surface.scaledHeight = 4;
    surface.backBuffer = screen ? 1 : 0;
    surface.flags = memoryless ? kSurfaceCreateMemoryless : 0u;
    surface.loadAction = load;
    surface.storeAction = store;
    return surface;
}

TEST_F(GraphicsBindingTest, SetRenderTargetRefusesBadSetsWithTheirReasons)
{
    RenderSurfaceBase texture = Surface(false), screen = Surface(true), other = Surface(false);
    // The colour surface carries load 2 and store 0, the depth surface load 0 and store 3; both
    // pairs are refused on a memoryless surface.
    RenderSurfaceBase memorylessColour = Surface(false, true, 2, 0), memorylessDepth = Surface(false, true, 0, 3);
    // A valid depth from a texture, so that in the cases using it the colours alone are at fault.
    const ScriptingRenderBuffer textureDepth{1, 0, &other};
    // A null surface pointer is what makes a buffer bad; the table uses this one once as the depth
    // and once as the second colour.
    const ScriptingRenderBuffer noSurface{0, 0, nullptr};
    const struct
    {
        const char* name;
        std::vector<ScriptingRenderBuffer> colours;
        ScriptingRenderBuffer depth;
        std::string raised;
    } cases[] = {
        {"empty", {}, textureDepth, "ArgumentException: Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array."},
        {"bad depth", {{1, 0, &texture}}, noSurface, "ArgumentException: Graphics.SetRenderTarget called with bad depth RenderBuffer."},
        {"bad colour", {{1, 0, &texture}, noSurface}, textureDepth, "ArgumentException: Graphics.SetRenderTarget called with bad color RenderBuffer."},
        {"mixed colours", {{1, 0, &texture}, {0, 0, &screen}}, textureDepth,
            "ArgumentException: Graphics.SetRenderTarget called with the color RenderBuffer array having both from-RT and from-Screen RenderBuffers."},
        {"screen colour", {{0, 0, &screen}}, textureDepth,
            "ArgumentException: Graphics.SetRenderTarget called with color RenderBuffer from screen and depth RenderBuffer from RenderTexture"},
        {"screen depth", {{1, 0, &texture}}, {0, 0, &screen},
            "ArgumentException: Graphics.SetRenderTarget called with depth RenderBuffer from screen and color RenderBuffer from RenderTexture"},
        {"memoryless colour", {{1, 0, &texture}, {2, 0, &memorylessColour}}, textureDepth,
            "ArgumentException: Memoryless color RenderBuffer with index 1 can't be used with load/store action."},
        {"memoryless depth", {{1, 0, &texture}}, {3, 0, &memorylessDepth}, "ArgumentException: Memoryless depth RenderBuffer can't be used with load/store action."},
    };
    // The index in the memoryless colour message counts from zero: the refused buffer is the
    // second of two, so the text says 1.
    for (const auto& c : cases)
    {
        device.bound.clear();
        // The three numbers after the depth are mip level, cube face and depth slice, in the order
        // the next test reads them back.
        EXPECT_EQ(Raised([&] { SetScriptRenderTargets(int32_t(c.colours.size()), c.colours.data(), c.depth, 0, -1, 0); }), c.raised) << c.name;
        // Every check runs before the device is touched, so a refused call leaves the targets
        // bound earlier in place.
        EXPECT_TRUE(device.bound.empty()) << c.name;
    }
}

TEST_F(GraphicsBindingTest, OnlyTheFirstEightColourBuffersAreCheckedAndBound)
{
    // Given its final size before the addresses are taken: growing the vector later could move the
    // surfaces and leave the buffers pointing at freed memory.
    std::vector<RenderSurfaceBase> surfaces(8, Surface(false, false, 1, 0));
    RenderSurfaceBase depth = Surface(false, false, 2, 3, false);
    std::vector<ScriptingRenderBuffer> colours;
    for (RenderSurfaceBase& surface : surfaces)
        colours.push_back({1, 0, &surface});
    // The ninth buffer has no surface and would raise the bad colour error if it were looked at.
    // That the call raises nothing shows that checking, like binding, stops after eight.
    colours.push_back({0, 0, nullptr});
    orvan::test::LogCapture log;
    EXPECT_EQ(Raised([&] { SetScriptRenderTargets(int32_t(colours.size()), colours.data(), {1, 0, &depth}, 2, 3, 4); }), "nothing");
    ASSERT_EQ(device.bound.size(), 1u);
    const RenderTargetSetup& setup = device.bound[0];
    EXPECT_EQ(setup.colorCount, 8);
    EXPECT_EQ(setup.colorLoadAction[7], 1);
    EXPECT_EQ(setup.depthLoadAction, 2);
    EXPECT_EQ(setup.depthStoreAction, 3);
    EXPECT_EQ(setup.mipLevel, 2);
    EXPECT_EQ(setup.cubeFace, 3);
    EXPECT_EQ(setup.depthSlice, 4);
    // The pending actions were taken out of the surfaces.
    EXPECT_EQ(surfaces[0].loadAction, 0);
    // Depth went in with store action 3, which now stands in the recorded setup, and the surface
    // is back at 0. Binding the same surface again would therefore not repeat the action.
    EXPECT_EQ(depth.storeAction, 0);
}

TEST_F(GraphicsBindingTest, PixelWritesConvertColoursAndRefuseShortArrays)
{
    Texture2D* texture = CreateObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
    // 4 x 4 pixels of 4 bytes make 64. Cleared first, so that a pixel outside the written
    // rectangle can be recognised by its 0.
    std::memset(texture->GetTexData()->pixels.data(), 0, 64);
    const float colours[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    orvan::test::LogCapture log;
    ASSERT_TRUE(WriteTexturePixels(*texture, 2, 1, 2, 2, &colours[0][0], 4, 0, 0));
    // A pixel starts at y * 16 + x * 4, so (2, 1) is at byte 24 and two pixels reach up to byte
    // 32.
    const uint8_t* pixels = texture->GetTexData()->pixels.data();
    // Rows of 16 bytes: (2, 1) red, (3, 1) green, (2, 2) blue, (3, 2) white.
    EXPECT_EQ(std::vector<uint8_t>(pixels + 24, pixels + 32), (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}));
    // The second row of the rectangle is one texture row further on: 2 * 16 + 2 * 4 = 40. The
    // source array is packed by the rectangle's width, so its third colour lands here.
    EXPECT_EQ(std::vector<uint8_t>(pixels + 40, pixels + 48), (std::vector<uint8_t>{0, 0, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(log.Count(), 0u);
    // Three colours for a 2 x 2 rectangle would read past the array.
    EXPECT_FALSE(WriteTexturePixels(*texture, 0, 0, 2, 2, &colours[0][0], 3, 0, 0));
    // Four colours are needed and three were given. The refusal is a logged message and a false
    // result, not an exception as with the render targets.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Array size must be at least width*height"});
    DeleteObject(texture);
}

TEST_F(GraphicsBindingTest, ARefusedCreationLeavesNoTextureBehind)
{
    std::vector<Object*> before;
    CollectLiveObjectsOfType(Texture2D::GetClassTypeStatic(), before, true);
    // The wrapper has no native texture yet; a successful creation ties one to it, which
    // GetCachedPtr shows further down.
    zorbel::Ref<ManagedTexture2D> wrapper = zorbel::Allocate<ManagedTexture2D>();
    {
        orvan::test::LogCapture log;
        // A negative size is refused by the texture's initialisation.
        EXPECT_FALSE(Texture2D_Internal_CreateImpl(reinterpret_cast<ScriptingObjectRef>(wrapper.Object()), -4, 4, kFormatRGBA8_SRGB, 0, 0));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Texture has out of range width / height"});
    }
    EXPECT_FALSE(Texture2D_Internal_CreateImpl(nullptr, 4, 4, kFormatRGBA8_SRGB, 0, 0));
    std::vector<Object*> after;
    CollectLiveObjectsOfType(Texture2D::GetClassTypeStatic(), after, true);
    // A native texture made by either refused call and not deleted again would raise this count.
    EXPECT_EQ(after.size(), before.size());

    // The wrapper of the refused call is used again, so a failed creation must leave it fit for
    // another. Width and height differ, so mixing them up would show in the width.
    ASSERT_TRUE(Texture2D_Internal_CreateImpl(reinterpret_cast<ScriptingObjectRef>(wrapper.Object()), 4, 2, kFormatRGBA8_SRGB, 0, 0));
    Texture2D* made = dynamic_cast<Texture2D*>(GetCachedPtr(reinterpret_cast<ScriptingObjectRef>(wrapper.Object())));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetDataWidth(), 4);
    EXPECT_EQ(made->GetStoredColorSpace(), 1);
    // Only now is there a native texture behind the wrapper, so only now does it go to the
    // fixture's tracking.
    Track(wrapper);
}
}

namespace
{
TEST_F(GraphicsBindingTest, AGUILayerWithoutACameraHitsNothingAndADestroyedOneRaises)
{
    ::GUILayer* layer = CreateObject<::GUILayer>();
    ASSERT_NE(layer, nullptr);
    auto managed = zorbel::As<Managed::OrvanEngine::GUILayer>(zorbel::Ref<Managed::System::Object>(WrapperForObject(layer)));
    ASSERT_TRUE(managed);
    EXPECT_TRUE(zorbel::IsNull(managed->HitTest(Managed::OrvanEngine::Vector3{10, 20, 5})));
    EXPECT_TRUE(zorbel::IsNull(managed->HitTest(Managed::OrvanEngine::Vector2{10, 20})));
    DeleteObject(layer);
    // The managed object outlives the native layer, so the call has to notice the deletion and
    // raise before it uses the layer.
    EXPECT_EQ(Raised([&] { managed->HitTest(Managed::OrvanEngine::Vector2{1, 1}); }), "NullReferenceException: ");
}
}

namespace
{
// Without a GUI-texture shader there is no built-in material: the texture is drawn only through the caller's.
TEST_F(GraphicsBindingTest, TheInstancingLimitIsAskedOnceAndKept)
{
    // -1 marks the limit as not asked yet. The field is static and may have been filled by an
    // earlier test, so it is set here instead of assumed.
    Managed::OrvanEngine::Graphics::kMaxDrawMeshInstanceCount = -1;
    EXPECT_EQ(Managed::OrvanEngine::Graphics::MaxDrawMeshInstanceCount(), 1023);
    // Kept: a changed field is what later reads see, the engine is not asked again.
    Managed::OrvanEngine::Graphics::kMaxDrawMeshInstanceCount = 7;
    EXPECT_EQ(Managed::OrvanEngine::Graphics::MaxDrawMeshInstanceCount(), 7);
    // Back to not asked, or the made-up 7 would be the limit for whatever runs later in the
    // process.
    Managed::OrvanEngine::Graphics::kMaxDrawMeshInstanceCount = -1;
}

TEST_F(GraphicsBindingTest, DrawTextureResolvesTheRecordsObjectsAndHandsItBack)
{
    Texture2D* texture = CreateObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
    auto managedTexture = zorbel::As<Managed::OrvanEngine::Texture>(zorbel::Ref<Managed::System::Object>(WrapperForObject(texture)));
    ASSERT_TRUE(managedTexture);

    Managed::OrvanEngine::Internal_DrawTextureArguments args{};
    args.screenRect = Managed::OrvanEngine::Rect{1, 2, 3, 4};
    args.sourceRect = Managed::OrvanEngine::Rect{0, 0, 1, 1};
    args.pass = 0;
    {
        orvan::test::LogCapture log;
        // Texture and material are both null here and only the texture is reported, so that check
        // comes first and ends the call.
        Managed::OrvanEngine::Graphics::Internal_DrawTexture(args);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"DrawGUITexture: texture is null"});
    }
    args.texture = managedTexture;
    {
        orvan::test::LogCapture log;
        Managed::OrvanEngine::Graphics::Internal_DrawTexture(args);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"DrawGUITexture: material is null"});
    }
    // The record comes back as it went: the same wrapper, the same rectangles, no material made up.
    EXPECT_EQ(args.texture.Object(), managedTexture.Object());
    EXPECT_TRUE(zorbel::IsNull(args.material));
    EXPECT_EQ(args.screenRect.m_Width, 3.0f);
    EXPECT_EQ(args.sourceRect.m_Height, 1.0f);

    // A destroyed texture is none.
    DeleteObject(texture);
    {
        orvan::test::LogCapture log;
        Managed::OrvanEngine::Graphics::Internal_DrawTexture(args);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"DrawGUITexture: texture is null"});
    }
    // The call writes the record back with what it resolved. The wrapper, returned unchanged while
    // its texture lived, is now replaced by null, although managedTexture still holds it.
    EXPECT_TRUE(zorbel::IsNull(args.texture));
}
}

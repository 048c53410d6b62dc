/*
 * Checks that managed sprite accessors return what the native sprite, its render data and its
 * texture hold, and that atlas requests and registrations reach managed listeners. The sprite
 * fixture installs a null graphics device, then builds a 4 by 4 texture and a native sprite over
 * it. Tests change the native side directly and read it back through a managed wrapper. The atlas
 * tests need no sprite; they work on static delegates, which their fixture clears after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/SpriteAtlases.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"

namespace
{
using ManagedSprite = Managed::OrvanEngine::Sprite;
using zorbel::Ref;

class SpriteBindingTest : public BindingTest
{
protected:
    // The null device is installed before the texture is created, so the texture never touches the
    // device that was current before. The sprite covers the whole texture with its pivot in the
    // middle.
    void SetUp() override
    {
        BindingTest::SetUp();
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        texture = CreateObject<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
        sprite = CreateObject<Sprite>(kMemResource);
        sprite->m_Rect = Rectf(0, 0, 4, 4);
        sprite->m_Pivot = Vector2f(0.5f, 0.5f);
    }
    // The sprite goes before the texture its render data may refer to. The earlier device comes
    // back last, so all of this cleanup still runs on the null device.
    void TearDown() override
    {
        DeleteObject(sprite);
        DeleteObject(texture);
        BindingTest::TearDown();
        SetGfxDeviceInstance(previous);
    }

    // A unit quad around the origin over the whole texture.
    void MakeQuad()
    {
        // Acquiring the mesh here is paired with the Release at the end; the render data keeps the
        // mesh for the later reads.
        SpriteRenderData& data = sprite->GetRenderData();
        data.texture = texture->GetInstanceID();
        data.textureRect = Rectf(0, 0, 4, 4);
        // Scale and offset in pixels, first for x and then for y. A corner at x = -0.5 gives -0.5
        // * 4 + 2 = 0 and one at 0.5 gives 4, the two edges of the texture.
        data.uvTransform = Vector4f(4, 2, 4, 2);
        SharedMeshData* mesh = data.AcquireMesh();
        // The texture coordinate channel is reserved but not filled, because the coordinates are
        // generated when they are first asked for.
        mesh->vertexData.Resize(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), 0, DefaultVertexStreamsLayout(),
            DefaultVertexChannelsLayout());
        const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        StrideIterator<float> p = mesh->vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
        // Positions have three floats each, but the corners supply only x and y, hence 8 bytes per
        // vertex.
        for (size_t v = 0; v < 4; ++v)
            std::memcpy(&p[v], corners[v], 8);
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        // The index buffer is sized in bytes: six 16-bit indices take 12. They form two triangles
        // that share the diagonal from corner 0 to corner 2.
        mesh->m_IndexBuffer.resize_uninitialized(12);
        std::memcpy(mesh->m_IndexBuffer.data(), indices, 12);
        mesh->Release();
    }

    Ref<ManagedSprite> Wrapper() { return zorbel::As<ManagedSprite>(Ref<Managed::System::Object>(WrapperForObject(sprite))); }

    // Flattens the vectors to x, y, x, y and so on, so a whole array can be compared with one
    // plain list.
    static std::vector<float> Floats(const Ref<Managed::System::Array<Managed::OrvanEngine::Vector2>>& array)
    {
        std::vector<float> out;
        for (int32_t i = 0; i < array->Length(); ++i)
            out.insert(out.end(), {(*array)[i].x, (*array)[i].y});
        return out;
    }

    // Held by value, so it lives as long as the fixture; TearDown puts the earlier device back
    // before this one is destroyed.
    NullGfxDevice device;
    GfxDevice* previous = nullptr;
    Texture2D* texture = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(SpriteBindingTest, AccessorsCopyPositionsIndicesAndGeneratedUVs)
{
    MakeQuad();
    Ref<ManagedSprite> managed = Wrapper();
    ASSERT_TRUE(managed != nullptr);
    EXPECT_EQ(Floats(managed->get_vertices()), (std::vector<float>{-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f}));
    Ref<Managed::System::Array<uint16_t>> triangles = managed->get_triangles();
    std::vector<uint16_t> indices;
    for (int32_t i = 0; i < triangles->Length(); ++i)
        indices.push_back((*triangles)[i]);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    // The coordinates come from the texture's size; the data is then ready to draw.
    EXPECT_EQ(Floats(managed->get_uv()), (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
    // Checked after get_uv on purpose, since reading the coordinates is what generates them.
    EXPECT_TRUE(sprite->GetRenderData().IsReadyToDraw());
}

// A texture padded for the device keeps its own size for the sprite's UVs, as renderers make them.
TEST_F(SpriteBindingTest, UVsOfAPaddedTextureComeFromItsDataSize)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t savedNpot = caps.npotSupport;
    // Turning off support for sizes that are not powers of two makes the 3 pixel width pad to 4.
    // The saved value returns right after InitTexture, so only this texture is affected.
    caps.npotSupport = 0;
    ASSERT_TRUE(texture->InitTexture(3, 4, kTexFormatRGBA32, 0, 1));
    caps.npotSupport = savedNpot;
    ASSERT_EQ(texture->GetWidth(), 4);
    MakeQuad();
    SpriteRenderData& data = sprite->GetRenderData();
    // These replace the 4 by 4 values MakeQuad has just set, so they must come after it.
    data.textureRect = Rectf(0, 0, 3, 4);
    data.uvTransform = Vector4f(3, 1.5f, 4, 2);
    sprite->m_Rect = Rectf(0, 0, 3, 4);
    // The right edge lies at 0.5 * 3 + 1.5 = 3 pixels. Divided by the data width 3 that is 1;
    // divided by the padded width 4 it would be 0.75.
    EXPECT_EQ(Floats(Wrapper()->get_uv()), (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
}

TEST_F(SpriteBindingTest, DataWithoutTheChannelsGivesEmptyArrays)
{
    // MakeQuad is not called, so there are no vertices or indices to copy, and the accessors must
    // return empty arrays, not null.
    Ref<ManagedSprite> managed = Wrapper();
    EXPECT_EQ(managed->get_vertices()->Length(), 0);
    EXPECT_EQ(managed->get_triangles()->Length(), 0);
    EXPECT_EQ(managed->get_uv()->Length(), 0);
}
}

namespace
{
TEST_F(SpriteBindingTest, PackingIsReadFromTheSettingsBits)
{
    Ref<ManagedSprite> managed = Wrapper();
    const struct
    {
        uint32_t settings;
        int32_t packed, mode;
    } cases[] = {{0u, 0, 0}, {kSpriteSettingPacked, 1, 0}, {kSpriteSettingPacked | kSpriteSettingPackingMode | kSpriteSettingUVsFinal, 1, 1},
        {kSpriteSettingPackingMode, 0, 1}};
    for (const auto& c : cases)
    {
        // Replaces the whole settings word, so no bit carries over from the previous case. One
        // wrapper serves all cases because it reads the native data on each call.
        sprite->GetRenderData().settingsRaw = c.settings;
        EXPECT_EQ(managed->GetPacked(), c.packed) << c.settings;
        EXPECT_EQ(managed->GetPackingMode(), c.mode) << c.settings;
    }
}
}

namespace
{
TEST_F(SpriteBindingTest, OnlyASpritePackedTightlyHidesItsTextureRectangle)
{
    sprite->GetRenderData().textureRect = Rectf(1, 2, 3, 4);
    const struct
    {
        uint32_t settings;
        bool hidden;
    } cases[] = {
        {0, false},
        {kSpriteSettingPacked, true},
        {kSpriteSettingPacked | kSpriteSettingPackingMode, false},
        {kSpriteSettingPackingMode, false},
    };
    for (const auto& c : cases)
    {
        sprite->GetRenderData().settingsRaw = c.settings;
        const Managed::OrvanEngine::Rect rect = Wrapper()->get_textureRect();
        // A hidden rectangle comes back as all zeros, without an exception.
        const std::vector<float> expected = c.hidden ? std::vector<float>{0, 0, 0, 0} : std::vector<float>{1, 2, 3, 4};
        EXPECT_EQ((std::vector<float>{rect.m_XMin, rect.m_YMin, rect.m_Width, rect.m_Height}), expected) << c.settings;
    }
}

TEST_F(SpriteBindingTest, SizesArePixelsAndTheMinimumSizeSumsTheBorderPairs)
{
    sprite->m_Rect = Rectf(0, 0, 64, 32);
    sprite->m_Border = Vector4f(2, 3, 4, 5);
    sprite->m_PixelsToUnits = 32;
    Ref<ManagedSprite> managed = Wrapper();
    const Managed::OrvanEngine::Vector2 pivot = managed->get_pivot();
    // The pivot is stored as a fraction but returned in pixels: 0.5 * 64 = 32 and 0.5 * 32 = 16.
    EXPECT_EQ((std::vector<float>{pivot.x, pivot.y}), (std::vector<float>{32, 16}));
    const Managed::OrvanEngine::Vector2 minimum = Managed::OrvanEngine::SpriteDataUtility::GetMinSize(managed);
    // Opposite borders are added: x + z = 2 + 4 = 6 for the width, y + w = 3 + 5 = 8 for the
    // height.
    EXPECT_EQ((std::vector<float>{minimum.x, minimum.y}), (std::vector<float>{6, 8}));
    const Managed::OrvanEngine::Rect rect = managed->get_rect();
    EXPECT_EQ(rect.m_Width, 64);
    EXPECT_EQ(managed->get_pixelsPerUnit(), 32);
    // Compares only the start of the text, so the rest of the message may vary.
    EXPECT_EQ(Raised([] { Managed::OrvanEngine::SpriteDataUtility::GetMinSize(Ref<ManagedSprite>()); }).rfind("NullReferenceException", 0), 0u);
}

TEST_F(SpriteBindingTest, UVsComeFromTheSpritesOwnTexture)
{
    MakeQuad();
    // An inner rectangle, so the result differs from that of a sprite filling its texture. The
    // expected value comes from the native method, which makes this a check of the binding and not
    // of the arithmetic.
    sprite->GetRenderData().textureRect = Rectf(1, 1, 2, 2);
    Ref<ManagedSprite> managed = Wrapper();
    const Managed::OrvanEngine::Vector4 outer = Managed::OrvanEngine::SpriteDataUtility::GetOuterUV(managed);
    const Vector4f expected = sprite->GetOuterUVs();
    EXPECT_EQ((std::vector<float>{outer.x, outer.y, outer.z, outer.w}), (std::vector<float>{expected.x, expected.y, expected.z, expected.w}));
    EXPECT_EQ(managed->get_associatedAlphaSplitTexture(), nullptr);
}
}

namespace
{
using Managed::OrvanEngine::U2D::SpriteAtlas;
using Managed::OrvanEngine::U2D::SpriteAtlasManager;

class SpriteAtlasManagerTest : public BindingTest
{
protected:
    // The delegates are static and would otherwise carry one test's listeners, which point at that
    // test's local variables, into the next test.
    void TearDown() override
    {
        SpriteAtlasManager::atlasRequested = nullptr;
        SpriteAtlasManager::onAtlasRegistered = nullptr;
        BindingTest::TearDown();
    }
};

TEST_F(SpriteAtlasManagerTest, ARequestNobodyListensToIsRefusedAndListenersShareOneCallback)
{
    // Taken before the request, so the test passes whether or not an earlier one already created
    // the shared callback.
    const Ref<SpriteAtlasManager::AtlasCallback> before = SpriteAtlasManager::s_RegisterDelegate;
    EXPECT_FALSE(SpriteAtlasManager::RequestAtlas(Managed::System::String::FromUtf8("ui")));
    EXPECT_EQ(SpriteAtlasManager::s_RegisterDelegate.Object(), before.Object()) << "no callback is made for nobody";

    struct Heard
    {
        int32_t requests = 0;
        Managed::System::Object* callbacks[2] = {nullptr, nullptr};
    } heard;
    Heard* sink = &heard;
    SpriteAtlasManager::atlasRequested = SpriteAtlasManager::AtlasRequest::FromLambda(
        [sink](Ref<Managed::System::String>, Ref<SpriteAtlasManager::AtlasCallback> callback) {
            // The modulo keeps the write inside the two slots even if more requests arrive than
            // expected; the count itself still exposes the surplus.
            sink->callbacks[sink->requests++ % 2] = callback.Object();
        });
    // True although the listener never calls back.
    EXPECT_TRUE(SpriteAtlasManager::RequestAtlas(Managed::System::String::FromUtf8("ui")));
    EXPECT_TRUE(SpriteAtlasManager::RequestAtlas(Managed::System::String::FromUtf8("hud")));
    ASSERT_EQ(heard.requests, 2);
    ASSERT_NE(heard.callbacks[0], nullptr);
    // Both requests were handed the same callback object, so it is made once and reused.
    EXPECT_EQ(heard.callbacks[0], heard.callbacks[1]);
}

TEST_F(SpriteAtlasManagerTest, RegisteredAtlasesReachTheListenersStillSubscribed)
{
    int32_t calls = 0;
    int32_t* count = &calls;
    // One listener adds 1 and the other adds 10, so the total shows which of them ran and how
    // often.
    Ref<SpriteAtlasManager::AtlasCallback> first = SpriteAtlasManager::AtlasCallback::FromLambda([count](Ref<SpriteAtlas>) { ++*count; });
    Ref<SpriteAtlasManager::AtlasCallback> second = SpriteAtlasManager::AtlasCallback::FromLambda([count](Ref<SpriteAtlas>) { *count += 10; });
    // Posting with nobody subscribed must do nothing.
    SpriteAtlasManager::PostRegisteredAtlas(nullptr);
    SpriteAtlasManager::add_onAtlasRegistered(first);
    SpriteAtlasManager::add_onAtlasRegistered(second);
    SpriteAtlasManager::PostRegisteredAtlas(nullptr);
    // Both listeners ran once: 1 + 10.
    EXPECT_EQ(calls, 11);
    SpriteAtlasManager::remove_onAtlasRegistered(first);
    SpriteAtlasManager::PostRegisteredAtlas(nullptr);
    // Only the second listener is left, so the total goes from 11 to 21; had the first stayed, it
    // would be 22.
    EXPECT_EQ(calls, 21);
    SpriteAtlasManager::remove_onAtlasRegistered(second);
    // Removing the last listener leaves the delegate null, the same state as before anyone
    // subscribed.
    EXPECT_FALSE(SpriteAtlasManager::onAtlasRegistered);
}
}
